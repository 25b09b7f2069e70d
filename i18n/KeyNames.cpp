/*
 * Looks a key up in a JSON table of words by language, then in its English part, and falls back on
 * the keyboard's display name when neither lists it. Written and Shown share that lookup and
 * differ in Arabic, where Shown also shapes the word and keeps the result for later calls.
 * JoinShown expects names that are already shaped and just settles their order.
 */
#include "i18n/KeyNames.h"

#include <fstream>
#include <map>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/platform/ArabicShaper.h"
#include "engine/platform/DataFolder.h"
#include "i18n/Lang.h"

namespace KeyNames {

namespace {

const nlohmann::json& Table() {
    static const nlohmann::json table = [] {
        std::ifstream in(engine::ContentPath() / "i18n" / "keys.json");
        // Parsing without exceptions turns a missing or broken file into a discarded value, which
        // is no object, so both end in the empty table below.
        nlohmann::json j = nlohmann::json::parse(in, nullptr, false);
        if (!j.is_object()) {
            engine::Log::Error("keys.json: unreadable; keys keep their English names");
            j = nlohmann::json::object();
        }
        return j;
    }();
    return table;
}

bool Arabic() {
    return Lang::currentLang == "ar";
}

// The file's word for the key in the current language (English where the language lacks it); empty for the
// keys it does not list.
std::string Listed(engine::Key key) {
    const bool ctrl = key == engine::Key::LeftCtrl || key == engine::Key::RightCtrl;
    const std::string name = ctrl ? "ctrl" : std::string(engine::Keyboard::Name(key));
    const nlohmann::json& t = Table();
    for (const std::string& lang : {Lang::currentLang, std::string("en")}) {
        const auto words = t.find(lang);
        if (words == t.end() || !words->is_object()) continue;
        const auto word = words->find(name);
        if (word != words->end() && word->is_string()) return word->get<std::string>();
    }
    return {};
}

}  // namespace

std::string Written(engine::Key key) {
    std::string word = Listed(key);
    return word.empty() ? engine::Keyboard::DisplayName(key) : word;
}

std::string Shown(engine::Key key) {
    const std::string word = Listed(key);
    if (word.empty()) return engine::Keyboard::DisplayName(key);
    if (!Arabic()) return word;
    // Prompts ask every frame: each word is shaped once.
    static std::map<std::string, std::string> shaped;
    // The cache goes by word, not key, so a change of language cannot bring back a stale entry.
    auto it = shaped.find(word);
    if (it == shaped.end())
        it = shaped.emplace(word, engine::ArabicShaper::Shape(word, {.keepDiacritics = false})).first;
    return it->second;
}

std::string JoinShown(const std::vector<std::string>& shown) {
    std::string text;
    const bool rtl = Arabic();
    for (std::size_t i = 0; i < shown.size(); ++i) {
        // With three names in Arabic the indexes run 2, 1, 0, which puts the first name last in
        // the string.
        const std::string& n = shown[rtl ? shown.size() - 1 - i : i];
        text += (text.empty() ? "" : " / ") + n;
    }
    return text;
}

}  // namespace KeyNames
