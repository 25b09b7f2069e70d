/*
 * Checks the text that each objective type builds in Init, along with the counters and list sizes
 * that Init sets, and the time format used in one of those texts. No level is played: components
 * are added to a bare object, given their fields, and initialised by hand. The expected Arabic
 * text is assembled from the same language tables that Init reads, so Lang::Init must succeed
 * first and Lang::currentLang must be set before either side is built.
 */
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "i18n/Lang.h"
#include "level/ObjDoXGrind.h"
#include "level/ObjDoXPlaquage.h"
#include "level/ObjFinishUnderXTime.h"
#include "level/ObjGetXCombo.h"
#include "level/ObjGetXCupcake.h"
#include "level/ObjGetXItem.h"
#include "level/ObjGetXScore.h"
#include "level/ObjGrindSpecial.h"
#include "level/ObjJumpGap.h"
#include "level/U.h"

namespace {

// Digits past the hundredths are dropped, not rounded: 5.256 gives 25 hundredths, and 59.999 stays
// at 59:99 instead of becoming a minute. Minutes appear only from 60 s on, without a leading zero,
// and negative times show as zero. 0.29 is a delicate case, because the nearest float lies
// slightly below it and a careless cut would give 28.
TEST(U, FormatSecondsCutsToHundredths) {
    const struct {
        float seconds;
        const char* text;
    } cases[] = {
        {5.256f, "05:25"},  {65.5f, "1:05:50"}, {0.0f, "00:00"},       {0.29f, "00:29"}, {59.999f, "59:99"},
        {60.0f, "1:00:00"}, {20.0f, "20:00"},   {600.01f, "10:00:01"}, {-3.0f, "00:00"},
    };
    for (const auto& c : cases) EXPECT_EQ(U::FormatSeconds(c.seconds), c.text) << c.seconds;
}

// A key absent from the tables yields a visible marker, so a failed comparison names the key
// instead of reading an empty optional.
std::string T(const char* key) {
    return Lang::Get(key).value_or("<missing " + std::string(key) + ">");
}

// Each type's text in English and in Arabic, where the parts run the other way (the time keeps its order).
TEST(Objective, InitBuildsTheTextAndResetsTheCounters) {
    engine::Log::SetQuiet(true);
    ASSERT_TRUE(Lang::Init());
    engine::Engine engine;
    engine::GameObject* slot = engine.ActiveScene().CreateObject("Obj1");
    const struct {
        // Adds a new component at each call, since every case runs once per language and must
        // start with unset results.
        std::function<Objective*()> make;
        const char* typeObj;
        std::string english;
        // A function, not a string, because T reads the current language: it has to run after the
        // loop has switched to Arabic, not while this table is being built.
        std::function<std::string()> arabic;
    } cases[] = {
        {[&] {
             auto* o = slot->AddComponent<ObjDoXGrind>();
             o->nbGrind = 3;
             // A leftover count, so that the reset to 0 in Init can be seen; the tricks case below
             // does the same with 1.
             o->currentNbGrind = 2;
             return o;
         },
         "objDoXGrind", "Grind 3 rails", [] { return T("Rails") + " 3 " + T("Grind"); }},
        {[&] {
             auto* o = slot->AddComponent<ObjDoXPlaquage>();
             o->nbPlaquage = 2;
             o->currentNbPlaquage = 1;
             return o;
         },
         "objDoXPlaquage", "Land 2 tricks with GOOD or PERFECT",
         [] { return T("TricksCorrectly") + " 2 " + T("Land"); }},
        {[&] {
             auto* o = slot->AddComponent<ObjFinishUnderXTime>();
             // 65.5 s is 1 minute, 5 seconds and 50 hundredths, hence 1:05:50 in both languages.
             o->time = 65.5f;
             return o;
         },
         "objFinishUnderXTime", "Do it in less than 1:05:50",
         [] { return T("DoItInLessThan") + " 1:05:50"; }},
        {[&] {
             auto* o = slot->AddComponent<ObjGetXCombo>();
             o->comboAmount = 4;
             return o;
         },
         "objGetXCombo", "Get to combo 4", [] { return "4 " + T("GetCombo"); }},
        {[&] {
             auto* o = slot->AddComponent<ObjGetXCupcake>();
             o->cupcakeAmount = 10;
             return o;
         },
         "objGetXCupcake", "Get 10 cupcakes", [] { return T("Cupcakes") + " 10 " + T("Get"); }},
        {[&] {
             auto* o = slot->AddComponent<ObjGetXScore>();
             o->scoreAmount = 5000;
             return o;
         },
         "objGetXScore", "Get a score of 5000", [] { return "5000 " + T("GetScore"); }},
        {[&] {
             auto* o = slot->AddComponent<ObjGrindSpecial>();
             // For the special types this is a key into the language tables, and the whole
             // sentence comes from there, with no amount inserted.
             o->specialDesc = "M1N03obj1";
             return o;
         },
         "objGrindSpecial", "Grind the first rail", [] { return T("M1N03obj1"); }},
        {[&] {
             auto* o = slot->AddComponent<ObjJumpGap>();
             o->specialDesc = "M1N14obj3";
             return o;
         },
         "objJumpGap", "Jump the mega gap", [] { return T("M1N14obj3"); }},
        {[&] {
             auto* o = slot->AddComponent<ObjGetXItem>();
             // The 5 in the expected text is part of the table's sentence, as this case fills in
             // no items.
             o->specialDesc = "M3N04obj2";
             return o;
         },
         "objGetXItem", "Get the 5 gold keys", [] { return T("M3N04obj2"); }},
    };
    for (const auto& c : cases) {
        for (const char* lang : {"en", "ar"}) {
            Lang::currentLang = lang;
            Objective* o = c.make();
            o->Init();
            EXPECT_EQ(o->typeObj, c.typeObj);
            EXPECT_EQ(o->desc, std::string(lang) == "en" ? c.english : c.arabic())
                << c.typeObj << " " << lang;
            // The loop holds base pointers, so the casts pick out the two types whose counters
            // were given leftovers.
            if (auto* g = dynamic_cast<ObjDoXGrind*>(o)) {
                EXPECT_EQ(g->currentNbGrind, 0);
            }
            if (auto* p = dynamic_cast<ObjDoXPlaquage*>(o)) {
                EXPECT_EQ(p->currentNbPlaquage, 0);
            }
            // The next round adds another component to the same object, so this one is disposed of
            // first.
            engine::Destroy(o);
        }
    }
    Lang::currentLang = "en";
}

// The lists' sizes give the amounts and the rails' flags; a key the tables lack leaves the text empty.
TEST(Objective, InitSizesTheListsFromTheirEntries) {
    engine::Log::SetQuiet(true);
    ASSERT_TRUE(Lang::Init());
    engine::Engine engine;
    engine::GameObject* go = engine.ActiveScene().CreateObject("Obj2");
    auto* item = go->AddComponent<ObjGetXItem>();
    // Default entries are enough, since the amount is taken from the size of the list.
    item->items.resize(3);
    item->currentNbItems = 2;
    item->specialDesc = "NoSuchKey";
    item->Init();
    EXPECT_EQ(item->nbItems, 3);
    EXPECT_EQ(item->currentNbItems, 0);
    EXPECT_EQ(item->desc, "");
    EXPECT_EQ(item->_itemType, "Piles");
    auto* gap = go->AddComponent<ObjJumpGap>();
    gap->items.resize(2);
    gap->specialDesc = "M1N14obj3";
    gap->Init();
    EXPECT_EQ(gap->nbItems, 2);
    auto* rails = go->AddComponent<ObjGrindSpecial>();
    rails->rails.resize(2);
    rails->specialDesc = "M1N03obj1";
    // One flag, already true, against two rails: Init must both resize the list and clear it.
    // Resizing alone would keep the old true in front and give true, false.
    rails->okGrindRails = {true};
    rails->Init();
    EXPECT_EQ(rails->okGrindRails, std::vector<bool>({false, false}));
}

}  // namespace
