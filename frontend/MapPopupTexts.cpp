/*
 * Parses the popup texts from JSON once, on the first lookup, and answers later lookups from that
 * copy, with English standing in for a language the file lacks.
 */
#include "frontend/MapPopupTexts.h"

#include <fstream>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/platform/ArabicShaper.h"
#include "engine/platform/DataFolder.h"
#include "i18n/Lang.h"

namespace MapPopupTexts {

std::string Get(const std::string& key) {
    static const nlohmann::json all = [] {
        std::ifstream in(engine::ContentPath() / "i18n" / "mappopups.json");
        // With exceptions off, a missing or malformed file gives a discarded value, which the
        // object test catches.
        nlohmann::json j = nlohmann::json::parse(in, nullptr, false);
        if (!j.is_object()) engine::Log::Error("mappopups.json: unreadable; the map's popups show no texts");
        return j;
    }();
    // The fallback is per language: a key missing from a language that is present is not sought in
    // English.
    const std::string lang = all.is_object() && all.contains(Lang::currentLang) ? Lang::currentLang : "en";
    std::string text;
    if (all.is_object() && all.contains(lang) && all[lang].is_object() && all[lang].contains(key) &&
        all[lang][key].is_string())
        text = all[lang][key].get<std::string>();
    if (text.empty()) engine::Log::Error("mappopups.json: no text \"" + key + "\" in \"" + lang + "\"");
    return lang == "ar" ? engine::ArabicShaper::Shape(text, {.keepDiacritics = false}) : text;
}

}  // namespace MapPopupTexts
