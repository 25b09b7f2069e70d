#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>

// The five translation tables and the current language. Texts are data: one JSON file per language
// in the content folder "i18n" (see its README), read again by every Init.
class Lang {
public:
    using Table = std::map<std::string, std::string>;

    static Table en;
    static Table fr;
    static Table de;
    static Table es;
    static Table ar;  // already shaped for display where Arabic; callers never shape again
    // "en", "fr", "de", "es" or "ar"; any other value reads the English table.
    static std::string currentLang;

    // Where Init() reads the language files; the content folder's "i18n" unless changed.
    static std::filesystem::path folder;

    // Replaces the five tables by new ones read from `folder` (or `from`). Problems with the files
    // (unreadable, not JSON, a text that is not a string, a key missing from or added to a language
    // compared with English) are written to the log naming the file and key; what could be read is
    // kept. Returns true when there was nothing to report. Leaves currentLang alone.
    static bool Init();
    static bool Init(const std::filesystem::path& from);
    // Whether Init has run: start-up reads the tables once before the first scene asks for a text.
    static bool Initialised();

    // The text of `key` in the current language, exactly as stored. A key the table lacks (or a call
    // before the first Init) is logged as an error and gives no value; there is no fallback to
    // another language or to the key, so the caller skips the step that needed the text.
    static std::optional<std::string> Get(const std::string& key);

    // The table of a language code, or nullptr for any code other than the five.
    static const Table* TableOf(const std::string& code);

    // One language's table as a JSON object (key to text, as Get returns it), for `--texts CODE`.
    // No value for an unknown code or before the first Init.
    static std::optional<std::string> TableAsJson(const std::string& code);
};
