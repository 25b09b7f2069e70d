/*
 * Builds one key-to-text table per language from JSON files and answers lookups from the table of
 * the current language. Init loads each file into a fresh table, checking its members and types,
 * filling placeholders and shaping Arabic on the way, then compares the keys with the English
 * ones. Problems are logged and turn the result to false, but reading goes on, so one run can
 * report several. Get and TableAsJson give nothing until Init has run once, and Get picks the
 * table anew at each call, so changing currentLang takes effect at once.
 */
#include "i18n/Lang.h"

#include <algorithm>
#include <array>
#include <fstream>
#include <optional>
#include <set>
#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/platform/ArabicShaper.h"
#include "engine/platform/DataFolder.h"
#include "i18n/LangSettings.h"

using engine::Log;

Lang::Table Lang::en;
Lang::Table Lang::fr;
Lang::Table Lang::de;
Lang::Table Lang::es;
Lang::Table Lang::ar;
std::string Lang::currentLang = "en";
std::filesystem::path Lang::folder = engine::ContentPath() / "i18n";

namespace {

// Each code is also a file name without its extension and needs a branch in MutableTableOf, whose
// result Init dereferences directly.
constexpr std::array<std::string_view, 5> kCodes = {"en", "fr", "de", "es", "ar"};

// The first four sections hold item and trick names, which Arabic shows in Latin letters.
constexpr std::array<std::string_view, 5> kSections = {"characters", "boards", "hats", "tricks", "interface"};
// Counts the leading entries of kSections, so reordering or inserting sections there changes which
// texts are shaped.
constexpr size_t kNameSections = 4;

// Interface texts that Arabic shows as written: the landing grades use Latin-only fonts, and
// "untilNew" follows a number that must not be reordered.
const std::set<std::string, std::less<>> kArabicAsWritten = {"OK", "GOOD", "PERFECT", "untilNew"};

// Set at the end of Init even when problems were logged: lookups then work on what could be read.
bool initialised = false;

std::string FillSettings(std::string text) {
    const std::string_view placeholder = LangSettings::kPartnerSitePlaceholder;
    for (size_t at = text.find(placeholder); at != std::string::npos; at = text.find(placeholder, at)) {
        const std::string site = LangSettings::PartnerSiteForDisplay();
        text.replace(at, placeholder.size(), site);
        // The search resumes after the inserted site, so the replacement is not scanned again and
        // the loop ends whatever the site contains.
        at += site.size();
    }
    return text;
}

// The file's JSON object; no value after logging why there is none.
std::optional<nlohmann::json> ReadObject(const std::filesystem::path& file, std::string_view code) {
    const std::string name = file.string();
    std::ifstream in(file);
    if (!in) {
        Log::Error("Lang: cannot read " + name + " (the " + std::string(code) + " texts)");
        return std::nullopt;
    }
    nlohmann::json doc;
    try {
        doc = nlohmann::json::parse(in);
    } catch (const nlohmann::json::parse_error& e) {
        Log::Error("Lang: " + name + " is not valid JSON: " + e.what());
        return std::nullopt;
    }
    if (!doc.is_object()) {
        Log::Error("Lang: " + name + " must hold one JSON object");
        return std::nullopt;
    }
    return doc;
}

// The file names its own language and holds nothing but the known members.
bool CheckMembers(const nlohmann::json& doc, const std::string& name, std::string_view code) {
    bool ok = true;
    auto language = doc.find("language");
    // A "language" of another JSON type compares unequal and is reported the same way.
    if (language == doc.end() || *language != code) {
        Log::Error("Lang: " + name + ": \"language\" must be \"" + std::string(code) + "\"");
        ok = false;
    }
    for (auto it = doc.begin(); it != doc.end(); ++it) {
        const bool known = it.key() == "language" || it.key() == "notes" ||
                           std::find(kSections.begin(), kSections.end(), it.key()) != kSections.end();
        if (!known) {
            Log::Error("Lang: " + name + ": unknown member \"" + it.key() +
                       "\" (expected language, notes and " +
                       "the sections characters, boards, hats, tricks, interface)");
            ok = false;
        }
    }
    return ok;
}

// Adds the texts of section number `s` to `table`, shaped for display in Arabic where they are shown so.
bool ReadSection(const nlohmann::json& doc, size_t s, const std::string& name, std::string_view code,
                 Lang::Table& table) {
    const std::string section(kSections[s]);
    auto group = doc.find(section);
    if (group == doc.end() || !group->is_object()) {
        Log::Error("Lang: " + name + ": \"" + section + "\" must be an object of key to text");
        return false;
    }
    bool ok = true;
    for (auto it = group->begin(); it != group->end(); ++it) {
        const std::string& key = it.key();
        if (!it->is_string()) {
            Log::Error("Lang: " + name + ": \"" + section + "\".\"" + key +
                       "\" must be a text (a JSON string)");
            ok = false;
            continue;
        }
        // Filling comes before shaping so that the site is laid out together with the Arabic text
        // around it.
        std::string text = FillSettings(it->get<std::string>());
        // In section 4 (interface) the key "OK" stays as written, while an Arabic text whose key
        // is not in the set is shaped; sections 0 to 3 are not shaped at all.
        const bool asWritten = s < kNameSections || kArabicAsWritten.contains(key);
        if (code == "ar" && !asWritten) {
            text = engine::ArabicShaper::Shape(text, {.keepDiacritics = false, .arabicIndicDigits = true});
        }
        // The sections share one table, so a key used in two of them is reported here; emplace
        // leaves the first text in place.
        if (!table.emplace(key, std::move(text)).second) {
            Log::Error("Lang: " + name + ": key \"" + key + "\" appears twice");
            ok = false;
        }
    }
    return ok;
}

// Reads one language file into `table`; returns false after logging what was wrong with it.
bool LoadFile(const std::filesystem::path& file, std::string_view code, Lang::Table& table) {
    const std::optional<nlohmann::json> doc = ReadObject(file, code);
    if (!doc) return false;
    const std::string name = file.string();
    bool ok = CheckMembers(*doc, name, code);
    // ReadSection stands left of && so that it runs even after an earlier failure; the other way
    // round, one bad section would hide the problems of the rest.
    for (size_t s = 0; s < kSections.size(); ++s) ok = ReadSection(*doc, s, name, code, table) && ok;
    return ok;
}

// Every language must carry exactly the English keys, so that a lookup never depends on the language.
bool SameKeysAsEnglish(std::string_view code, const Lang::Table& table) {
    bool ok = true;
    // The first loop finds keys the language lacks, the second keys it has beyond English; equal
    // sizes alone would not prove equal keys.
    for (const auto& [key, text] : Lang::en) {
        if (!table.contains(key)) {
            Log::Error("Lang: the " + std::string(code) + " texts lack the key \"" + key + "\"");
            ok = false;
        }
    }
    for (const auto& [key, text] : table) {
        if (!Lang::en.contains(key)) {
            Log::Error("Lang: the " + std::string(code) + " texts have the key \"" + key +
                       "\", which English does not have");
            ok = false;
        }
    }
    return ok;
}

Lang::Table* MutableTableOf(std::string_view code) {
    if (code == "en") return &Lang::en;
    if (code == "fr") return &Lang::fr;
    if (code == "de") return &Lang::de;
    if (code == "es") return &Lang::es;
    if (code == "ar") return &Lang::ar;
    return nullptr;
}

}  // namespace

bool Lang::Init() {
    return Init(folder);
}

bool Lang::Init(const std::filesystem::path& from) {
    bool ok = true;
    for (std::string_view code : kCodes) {
        // The old table is replaced even when loading fails, by whatever was read, so no text from
        // an earlier Init survives.
        Table fresh;
        ok = LoadFile(from / (std::string(code) + ".json"), code, fresh) && ok;
        *MutableTableOf(code) = std::move(fresh);
    }
    // A file that could not be read at all has been reported already; listing its keys adds nothing.
    if (!en.empty()) {
        for (std::string_view code : kCodes) {
            const Table& table = *MutableTableOf(code);
            if (code != "en" && !table.empty()) ok = SameKeysAsEnglish(code, table) && ok;
        }
    }
    initialised = true;
    return ok;
}

bool Lang::Initialised() {
    return initialised;
}

const Lang::Table* Lang::TableOf(const std::string& code) {
    return MutableTableOf(code);
}

std::optional<std::string> Lang::Get(const std::string& key) {
    if (!initialised) {
        Log::Error("Lang: Get(\"" + key + "\") before Lang::Init(); build the tables first");
        return std::nullopt;
    }
    const Table* table = TableOf(currentLang);
    // An unknown currentLang reads English, and the message below names the table actually
    // searched.
    if (table == nullptr) table = &en;
    auto it = table->find(key);
    if (it == table->end()) {
        Log::Error("Lang: no text for the key \"" + key + "\" in the " + (table == &en ? "en" : currentLang) +
                   " table");
        return std::nullopt;
    }
    return it->second;
}

std::optional<std::string> Lang::TableAsJson(const std::string& code) {
    const Table* table = TableOf(code);
    if (table == nullptr || !initialised) return std::nullopt;
    nlohmann::json doc = nlohmann::json::object();
    for (const auto& [key, text] : *table) doc[key] = text;
    // Indented by two spaces, with non-ASCII characters written as they are rather than as numeric
    // escapes.
    return doc.dump(2, ' ', false);
}
