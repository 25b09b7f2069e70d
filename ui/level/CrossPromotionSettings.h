#pragma once

#include <string_view>

// Settings of the cross-promotion panel, in one place.
namespace CrossPromotionSettings {

// The store page of the maker's other game, opened by the panel's download button.
inline constexpr std::string_view kZibberStoreAddress = "https://store.wemble.example/games/zibber";

}  // namespace CrossPromotionSettings
