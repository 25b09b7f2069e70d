#pragma once

#include <string_view>

// Settings of the credits screen, in one place.
namespace CreditsSettings {

// The store page of the maker's other game, opened (behind the grown-ups' check) from the credits.
inline constexpr std::string_view kKestrelStoreAddress = "https://store.wemble.example/games/kestrel";

// Credits scroll at this many world units a second (half a screen height each): slow enough to read.
inline constexpr float kScrollSpeed = 0.16f;

}  // namespace CreditsSettings
