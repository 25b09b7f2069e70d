/*
 * Checks how keys are named for the player: the words in keys.json, the plain name from
 * KeyNames::Written, the form for display from Shown and the joined list from JoinShown. The tests
 * that ask KeyNames first set the static Lang::currentLang through LangScope, because the answers
 * follow the language set at the time of the call. The layout test also swaps the keyboard's
 * global keymap and has to put it back for the tests after it.
 */
#include "i18n/KeyNames.h"

#include <SDL.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/platform/ArabicShaper.h"
#include "engine/platform/DataFolder.h"
#include "i18n/Lang.h"

namespace {

using engine::Key;

// Sets the language for one block. The destructor goes back to "en" and not to the language found
// before, so an inner scope would leave an outer one in English.
struct LangScope {
    explicit LangScope(const std::string& code) { Lang::currentLang = code; }
    ~LangScope() { Lang::currentLang = "en"; }
};

std::string Shaped(const std::string& arabic) {
    return engine::ArabicShaper::Shape(arabic, {.keepDiacritics = false});
}

TEST(KeyNames, EveryLanguageNamesTheEnglishKeysAndEachIsAKeyTheGameReads) {
    std::ifstream in(engine::ContentPath() / "i18n" / "keys.json");
    const nlohmann::json all = nlohmann::json::parse(in);
    std::vector<std::string> english;
    // The JSON object hands out its keys in sorted order, so the comparison below ignores the
    // order in which the file lists them.
    for (const auto& [key, text] : all["en"].items()) english.push_back(key);
    EXPECT_EQ(english.size(), 15u);
    // "ctrl" stands for both Ctrl keys, so it is let through without asking Keyboard::FromName for
    // it.
    for (const std::string& key : english)
        EXPECT_TRUE(key == "ctrl" || engine::Keyboard::FromName(key)) << key;
    for (const char* code : {"fr", "de", "es", "ar"}) {
        std::vector<std::string> keys;
        for (const auto& [key, text] : all[code].items()) {
            keys.push_back(key);
            EXPECT_TRUE(text.is_string() && !text.get<std::string>().empty()) << code << " " << key;
        }
        EXPECT_EQ(keys, english) << code;
    }
}

// Special keys by the words of the player's language; letters, digits and F-keys as the layout gives them
// (F1 keeps its Latin digit in Arabic too); either Ctrl is one name.
TEST(KeyNames, SpecialKeysInTheGamesLanguage) {
    const struct {
        const char* lang;
        Key key;
        const char* written;
    } cases[] = {
        {"en", Key::Space, "Space"},
        {"en", Key::Enter, "Enter"},
        {"en", Key::RightCtrl, "Ctrl"},
        {"en", Key::Escape, "Escape"},
        {"en", Key::F5, "F5"},
        {"en", Key::J, "J"},
        {"de", Key::Space, "Leertaste"},
        {"de", Key::Enter, "Eingabe"},
        {"de", Key::LeftCtrl, "Strg"},
        {"de", Key::RightCtrl, "Strg"},
        {"de", Key::Escape, "Esc"},
        {"de", Key::Delete, "Entf"},
        {"de", Key::RightAlt, "Alt Gr"},
        {"de", Key::UpArrow, "Oben"},
        {"de", Key::F12, "F12"},
        {"de", Key::Digit7, "7"},
        {"fr", Key::Escape, "Échap"},
        {"fr", Key::Enter, "Entrée"},
        {"fr", Key::LeftShift, "Maj gauche"},
        {"fr", Key::Delete, "Suppr"},
        {"es", Key::Enter, "Intro"},
        {"es", Key::Space, "Espacio"},
        {"es", Key::Delete, "Supr"},
        {"es", Key::DownArrow, "Abajo"},
        {"ar", Key::Space, "مسافة"},
        {"ar", Key::Enter, "إدخال"},
        {"ar", Key::LeftArrow, "يسار"},
        {"ar", Key::Escape, "Esc"},
        {"ar", Key::F1, "F1"},
        {"ar", Key::J, "J"},
        {"it", Key::Space, "Space"},  // a language the game lacks reads English
    };
    for (const auto& c : cases) {
        LangScope lang(c.lang);
        const std::string what = std::string(c.lang) + " " + std::string(engine::Keyboard::Name(c.key));
        EXPECT_EQ(KeyNames::Written(c.key), c.written) << what;
        // Only the file's words are shaped: F1 keeps its Latin digit.
        const std::string written = c.written;
        // UTF-8 writes other scripts with bytes of 0x80 and up: "Esc" counts as Latin and is
        // expected unchanged in Arabic, "مسافة" does not and is expected shaped.
        const bool latin =
            std::all_of(written.begin(), written.end(), [](unsigned char ch) { return ch < 0x80; });
        EXPECT_EQ(KeyNames::Shown(c.key), std::string(c.lang) == "ar" && !latin ? Shaped(written) : written)
            << what;
    }
}

TEST(KeyNames, LettersFollowThePlayersLayoutInEveryLanguage) {
    // Puts y on the physical Z key, as a German layout does; other keys still get SDL's answer.
    engine::Keyboard::SetKeymap([](int scancode) {
        return scancode == SDL_SCANCODE_Z ? int('y')
                                          : int(SDL_GetKeyFromScancode(static_cast<SDL_Scancode>(scancode)));
    });
    for (const char* code : {"en", "de", "ar"}) {
        LangScope lang(code);
        EXPECT_EQ(KeyNames::Shown(Key::Z), "Y") << code;
    }
    // The keymap outlives the test, so without this reset later tests would still read Z as Y.
    engine::Keyboard::SetKeymap(nullptr);
}

TEST(KeyNames, SideBySideTheFirstIsReadFirst) {
    {
        LangScope lang("de");
        EXPECT_EQ(KeyNames::JoinShown({"Leertaste", "Eingabe"}), "Leertaste / Eingabe");
        EXPECT_EQ(KeyNames::JoinShown({"Esc"}), "Esc");
        EXPECT_EQ(KeyNames::JoinShown({}), "");
    }
    LangScope lang("ar");
    // Arabic is read from the right, so the list is laid out backwards: "a" ends up rightmost and
    // is read first.
    EXPECT_EQ(KeyNames::JoinShown({"a", "b", "c"}), "c / b / a");
}

}  // namespace
