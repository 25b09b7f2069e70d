/*
 * Checks the game's text tables: that the languages share one set of keys, that Lang::Get picks
 * the right table, and that Arabic is shaped while the tables are built. The fixture calls
 * Lang::Init before every test, and the tests then read the static tables directly or through Get
 * with Lang::currentLang set. Language, tables and log capture are global state, so a test may
 * change them freely only because SetUp builds them anew. Errors are checked through the captured
 * log.
 */
#include "i18n/Lang.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/platform/ArabicShaper.h"
#include "i18n/LangSettings.h"

using engine::ArabicShaper;
using engine::Log;

namespace {

const std::vector<std::string> kCodes = {"en", "fr", "de", "es", "ar"};

class LangTest : public testing::Test {
protected:
    // Capture is switched on and emptied before Init, so that a failed Init can show its own
    // messages in the assertion.
    void SetUp() override {
        Lang::currentLang = "en";
        Log::SetQuiet(true);
        Log::SetCapture(true);
        Log::ClearCapture();
        ASSERT_TRUE(Lang::Init()) << Log::Captured();
    }
    void TearDown() override {
        Lang::currentLang = "en";
        Log::SetCapture(false);
    }

    // Leaves currentLang at the given code, so a later Lang::Get in the same test reads that
    // language. A missing text fails the test but returns "<missing>", so the remaining cases
    // still run.
    static std::string In(const std::string& code, const std::string& key) {
        Lang::currentLang = code;
        auto text = Lang::Get(key);
        EXPECT_TRUE(text.has_value()) << code << " " << key;
        return text.value_or("<missing>");
    }

    // The Arabic file as a translator wrote it, before shaping.
    static nlohmann::json RawArabic() {
        std::ifstream in(Lang::folder / "ar.json");
        return nlohmann::json::parse(in);
    }
};

// The options the Arabic interface texts are expected to be shaped with: diacritics dropped,
// digits turned into Arabic-Indic ones.
constexpr ArabicShaper::Options kTableShaping{.keepDiacritics = false, .arabicIndicDigits = true};

}  // namespace

TEST_F(LangTest, EveryLanguageHasExactlyTheEnglishKeys) {
    // The exact total makes an added or removed text show up here; the shaping test splits the
    // same 199 entries into its two counts.
    EXPECT_EQ(Lang::en.size(), 199u);
    for (const std::string& code : kCodes) {
        const Lang::Table* table = Lang::TableOf(code);
        // Stops the test on a null table, because the loop below dereferences it.
        ASSERT_NE(table, nullptr) << code;
        std::vector<std::string> keys, english;
        for (const auto& entry : *table) keys.push_back(entry.first);
        for (const auto& entry : Lang::en) english.push_back(entry.first);
        EXPECT_EQ(keys, english) << code;
    }
}

TEST_F(LangTest, LooksUpTheCurrentLanguageAndFallsBackToEnglishForOtherCodes) {
    struct Case {
        std::string lang, key, text;
    };
    // "it", the empty code and "EN" name no table and read English. The German "Lock" starts with
    // a space that belongs to the text, so trimming the values would break this case.
    const std::vector<Case> cases = {
        {"it", "Lock", "Locked"},
        {"", "Pause", "Pause"},
        {"EN", "GOOD", "GOOD"},  // codes are exact
        {"de", "Lock", " Verschlossen"},
        {"fr", "GOOD", "BIEN"},
        {"de", "PERFECT", "PERFEKT!!"},
        {"es", "easy", "fácil"},
        {"es", "VenteObj2", "?\nSu precio es de"},
        {"fr", "Marisol", "Marisol"},
        {"en", "Marisol", "Ysolde"},
        {"es", "Coach", "Entrenador Brask"},
        {"ar", "PERFECT", "PERFECT!"},
        {"ar", "Marisol", "Ysolde"},
        {"ar", "Tuto5",
         ArabicShaper::Shape("قبل أن تلمس الأرض مباشرة\n\n\nلتربح نقاطا إضافية!", kTableShaping)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(In(c.lang, c.key), c.text) << "lang " << c.lang << " key " << c.key;
    }
    // Two separate keys that differ only in case, so a lookup that ignored case would mix them up.
    EXPECT_EQ(In("en", "Grind"), "Grind");
    EXPECT_EQ(In("en", "GRIND"), "GRIND");
}

TEST_F(LangTest, UntilNewIsEmptyInEveryLanguage) {
    for (const std::string& code : kCodes) EXPECT_EQ(In(code, "untilNew"), "") << code;
}

TEST_F(LangTest, MissingKeyIsReportedWithoutFallback) {
    // "fr" looks in its own table; "it" falls back to the English table, which lacks the key as
    // well. Both must return nothing and name the key in the log.
    for (const std::string& code : {std::string("fr"), std::string("it")}) {
        Lang::currentLang = code;
        Log::ClearCapture();
        EXPECT_EQ(Lang::Get("NoSuchKey"), std::nullopt);
        EXPECT_NE(Log::Captured().find("\"NoSuchKey\""), std::string::npos) << Log::Captured();
    }
    Lang::currentLang = "en";
    // Keys are exact too: "Lock" exists, "lock" does not.
    EXPECT_EQ(Lang::Get("lock"), std::nullopt);
}

TEST_F(LangTest, ArabicShapesInterfaceTextsOnlyAndKeepsNamesAndGradesAsEnglish) {
    const nlohmann::json raw = RawArabic();
    size_t shaped = 0, asWritten = 0;
    // The entries in these sections must equal both the English text and the raw file, which shows
    // that they went through unshaped.
    for (const char* section : {"characters", "boards", "hats", "tricks"}) {
        for (const auto& [key, text] : raw.at(section).items()) {
            EXPECT_EQ(Lang::ar.at(key), Lang::en.at(key)) << key;
            EXPECT_EQ(Lang::ar.at(key), text.get<std::string>()) << key;
            ++asWritten;
        }
    }
    for (const auto& [key, text] : raw.at("interface").items()) {
        // Interface entries that stay as in English. The other entries of the section must equal
        // the raw text after shaping.
        if (key == "OK" || key == "GOOD" || key == "PERFECT" || key == "untilNew") {
            EXPECT_EQ(Lang::ar.at(key), Lang::en.at(key)) << key;
            ++asWritten;
        } else {
            EXPECT_EQ(Lang::ar.at(key), ArabicShaper::Shape(text.get<std::string>(), kTableShaping)) << key;
            ++shaped;
        }
    }
    // 118 unshaped and 81 shaped entries make up the 199 keys of a table, so no entry escapes both
    // counts.
    EXPECT_EQ(asWritten, 118u);
    EXPECT_EQ(shaped, 81u);

    // "Pause" holds presentation forms (U+FE70..U+FEFF, three UTF-8 bytes starting EF B9..EF BB).
    const std::string pause = In("ar", "Pause");
    // EF BA leads the code points U+FE80 to U+FEBF, so finding it proves that at least one letter
    // was replaced by a shaped form.
    EXPECT_NE(pause.find("\xEF\xBA"), std::string::npos) << pause;
    EXPECT_EQ(In("ar", "TimerUpX2").find('2'), std::string::npos);  // Arabic-Indic digits
}

TEST_F(LangTest, ArabicShopFragmentsJoinIntoTheWholeSentence) {
    // The shop joins shaped fragments left to right with the name and the price in Western digits.
    const ArabicShaper::Options sentence{.keepDiacritics = false, .arabicIndicDigits = false};
    Lang::currentLang = "ar";
    // The name with a space checks that two Latin words keep their order inside the right-to-left
    // sentence.
    for (const std::string name : {"Rufus", "Dark Rufus"}) {
        SCOPED_TRACE(name);
        // The fragments come from the table already shaped, while name and price are put in
        // afterwards. Joined from left to right they must match, byte for byte, the whole sentence
        // shaped in one go, so the order of the three fragments matters.
        EXPECT_EQ(*Lang::Get("VenteObj1") + name + *Lang::Get("VenteObj2") + "200" + *Lang::Get("VenteObj3"),
                  ArabicShaper::Shape("هل تريد شراء " + name + "؟\nسعره 200 كب كيك!", sentence));
        EXPECT_EQ(*Lang::Get("PasVente1") + name + *Lang::Get("PasVente2"),
                  ArabicShaper::Shape(
                      "ليس لديك ما يكفي من الكب كيك لشراء " + name + ". عد عندما يكون لديك كب كيك أكثر!",
                      sentence));
    }
}

TEST_F(LangTest, InitTwiceRebuildsTheSameTablesAndKeepsTheLanguage) {
    const std::vector<Lang::Table> first = {Lang::en, Lang::fr, Lang::de, Lang::es, Lang::ar};
    Lang::currentLang = "es";
    // A key that is in no file: it must be gone after the second Init, which shows that the tables
    // are rebuilt and not merged into.
    Lang::en["Extra"] = "left over";
    ASSERT_TRUE(Lang::Init());
    EXPECT_EQ(Lang::currentLang, "es");
    const std::vector<Lang::Table> second = {Lang::en, Lang::fr, Lang::de, Lang::es, Lang::ar};
    EXPECT_EQ(first, second);
}

TEST_F(LangTest, GermanNewLevelsNamesThePartnerSite) {
    const std::string text = In("de", "NewLevels");
    // The address comes from LangSettings and is put in where the file has a placeholder. The loop
    // below makes sure that no table still shows the placeholder.
    EXPECT_NE(text.find(LangSettings::PartnerSiteForDisplay()), std::string::npos) << text;
    EXPECT_EQ(LangSettings::PartnerSiteForDisplay().find("://"), std::string::npos);
    for (const std::string& code : kCodes) {
        for (const auto& [key, value] : *Lang::TableOf(code)) {
            EXPECT_EQ(value.find(LangSettings::kPartnerSitePlaceholder), std::string::npos)
                << code << " " << key;
        }
    }
}

TEST_F(LangTest, TableAsJsonPrintsOneLanguageAsGetReturnsIt) {
    for (const std::string& code : {std::string("de"), std::string("ar")}) {
        auto json = Lang::TableAsJson(code);
        ASSERT_TRUE(json.has_value()) << code;
        // Reads the printed JSON back and compares whole tables, so the layout of the output does
        // not matter. For Arabic this covers the shaped texts, not those of the file.
        EXPECT_EQ(nlohmann::json::parse(*json).get<Lang::Table>(), *Lang::TableOf(code)) << code;
    }
    EXPECT_EQ(Lang::TableAsJson("it"), std::nullopt);
}

TEST_F(LangTest, BrokenFilesAreReportedAndTheReadablePartsKept) {
    // Init returns false as soon as something is wrong, yet still fills what it could read: three
    // English texts and the Spanish "Lock" are there, while Arabic stays empty. The next test's
    // SetUp runs Init again over these tables.
    EXPECT_FALSE(Lang::Init(std::filesystem::path(CUPCAKE_TEST_DATA) / "broken"));
    const std::string& log = Log::Captured();
    for (const char* expected :
         {"ar.json", "de.json is not valid JSON", "\"interface\".\"Pause\" must be a text",
          "fr texts lack the key \"Lock\"", "fr texts have the key \"Verrou\""}) {
        EXPECT_NE(log.find(expected), std::string::npos) << expected << "\n" << log;
    }
    EXPECT_EQ(Lang::en.size(), 3u);
    EXPECT_EQ(Lang::es.at("Lock"), "Bloqueado");
    EXPECT_TRUE(Lang::ar.empty());
    Lang::currentLang = "ar";
    EXPECT_EQ(Lang::Get("Lock"), std::nullopt);  // no fallback to English for a known code
}
