#pragma once

#include <string_view>

// Settings of the level map's popups and links, in one place. Every address passes the grown-ups' check
// before it opens, and only https addresses are ever opened.
namespace MapLinkSettings {

// This game's page in the store, where a grown-up can rate it.
inline constexpr std::string_view kRatingAddress = "https://store.wemble.example/games/cupcake-skate/reviews";

// The maker's page on the social network; visiting it gives the Christmas hat.
inline constexpr std::string_view kSocialPageAddress = "https://social.wemble.example/cupcakeskate";

// The rating request waits until the player has come this far (the first levels are for playing).
inline constexpr int kRatingFromLevel = 6;

// The hat the social page gives.
inline constexpr std::string_view kSocialHat = "christmas_hat";

}  // namespace MapLinkSettings
