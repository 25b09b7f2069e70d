#pragma once

#include <string_view>

// Settings of the advertising service, in one place. This build shows no adverts; the identifier is kept
// for the day a real service is wired behind the gateway.
namespace AdsSettings {

inline constexpr std::string_view kGameId = "0000000";
// The advertising service's test mode: no real adverts, no real reward.
inline constexpr bool kTestMode = true;

}  // namespace AdsSettings
