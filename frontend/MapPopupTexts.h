#pragma once

#include <string>

// The texts of the level map's popups that the translation tables do not hold (content/i18n/mappopups.json),
// in the current language; Arabic comes shaped for display. A missing text is logged and reads empty.
namespace MapPopupTexts {

std::string Get(const std::string& key);

}  // namespace MapPopupTexts
