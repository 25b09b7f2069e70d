#pragma once

#include <string_view>

// Settings of the analytics events, in one place.
namespace AnalyticsSettings {

// Where events are posted besides the journal in the data folder. Empty: nothing leaves the device. The
// events name no person and no device: levels, modes, cupcakes and the chosen items only.
inline constexpr std::string_view kAddress = "";

// The journal, one JSON line per event, in the data folder.
inline constexpr std::string_view kJournalFile = "analytics.jsonl";

}  // namespace AnalyticsSettings
