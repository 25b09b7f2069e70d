/*
 * Plays the level map's popups as a user would and checks what shows, what is saved and which
 * outside pages would open. PopupMap extends the map fixture by replacing the opener of the
 * grown-ups' check, so addresses land in a list. Most tests prepare a save, let game time pass
 * until a popup has scaled up or faded in, act by mouse, keys or gamepad, and then look at scale,
 * button state, keyboard grid and save. Waiting matters: popups open and close over time, so a
 * check made too early sees the previous state.
 */
#include <algorithm>
#include <fstream>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/input/Gamepad.h"
#include "engine/platform/DataFolder.h"
#include "frontend/MapLinkSettings.h"
#include "frontend/MapPopupTexts.h"
#include "frontend/ParentalGate.h"
#include "i18n/LangSettings.h"
#include "progress/AllUnlockableElements.h"
#include "tests/frontend/MapRun.h"
#include "ui/level/CrossPromotionSettings.h"
#include "ui/level/MenuNavigation.h"

namespace {

// The map with its grown-ups' check at hand: what the check would open is recorded, never opened.
class PopupMap : public MapRun {
public:
    // Runs one frame before hooking the check, because Watch quietly does nothing while no check
    // exists.
    explicit PopupMap(Options o) : MapRun(std::move(o)) {
        Frame();
        Watch();
    }
    // A reloaded map has a new check.
    void Watch() {
        // Replaces the opener of the current check only. After a reload the new check keeps its
        // own opener until Watch is called again.
        if (ParentalGate* g = gate()) g->opener = [this](const std::string& a) { opened.push_back(a); };
    }
    // Asked for anew on each call instead of being stored, since a map reload replaces the object.
    ParentalGate* gate() const { return ParentalGate::Current(); }
    bool CheckOpen() const { return gate() && gate()->IsOpen(); }
    // A grown-up types the product and holds Enter.
    void AnswerTheCheck() {
        // The check must be open, as g is used without a test for null. The product is typed as
        // two digits: 7 times 8 gives 56, typed as 5 and then 6, while a product below 10 gets a
        // leading 0.
        ParentalGate* g = gate();
        const int answer = g->A() * g->B();
        InFrame([g, answer] {
            g->Type(answer / 10);
            g->Type(answer % 10);
            g->PressTick();
        });
        // Enter has to be held for a while before the answer counts, so time passes between
        // pressing and releasing.
        Seconds(2.2f);
        // Passing the check can reload the map, so the pointer g may be gone by now and the
        // current check is fetched again.
        if (gate()) gate()->ReleaseTick();
    }
    int Count(const std::string& event) const {
        const auto names = analytics.Names();
        return static_cast<int>(std::count(names.begin(), names.end(), event));
    }
    // Finds the keyboard grid registered under the popup's name, or null for a name that is not
    // registered; GridLive turns that null into false.
    MenuNavigation* Grid(const std::string& popup) const {
        for (const auto& [name, nav] : map().popupMenuManagers)
            if (name == popup) return nav.Get();
        return nullptr;
    }
    bool GridLive(const std::string& popup) const {
        MenuNavigation* nav = Grid(popup);
        return nav && nav->gameObject()->ActiveSelf();
    }
};

enum class Way { Mouse, Keys, Gamepad };
const char* Name(Way w) {
    return w == Way::Mouse ? "mouse" : w == Way::Keys ? "keys" : "gamepad";
}

// Closes what is on top the way a player of this device would: the close button, Escape, the pad's east.
void CloseBy(PopupMap& run, Way way, const std::string& closeButton, engine::Gamepad& pad) {
    if (way == Way::Mouse) {
        ASSERT_TRUE(run.Tap(closeButton));
    } else if (way == Way::Keys) {
        run.Press(engine::Key::Escape);
    } else {
        pad.SetButton(engine::GamepadControl::ButtonEast, true);
        // A frame passes with the button down and another with it up, so the game sees a press and
        // a release instead of no change at all.
        run.Frame();
        pad.SetButton(engine::GamepadControl::ButtonEast, false);
        run.Frame();
    }
}

// ------------------------------------------------------------------ rating

TEST(MapPopups, TheRatingRequestComesOnceAndClosesByEveryDevice) {
    for (Way way : {Way::Mouse, Way::Keys, Way::Gamepad}) {
        // Built before the map, so it is there when the map starts and outlives it.
        engine::Gamepad pad;
        PopupMap run({.prepare = [](SaveManager& save) {
            // Exactly the lowest level that qualifies; the "new player" case further down uses one
            // less and must see no request.
            save._maxLevelUnlocked = MapLinkSettings::kRatingFromLevel;
        }});
        // Brackets the delay: nothing shows after 1.3 seconds, and the popup is at full size by
        // 1.8.
        run.Seconds(1.3f);
        EXPECT_EQ(run.ScaleX("UI Root/RatePopup/Background"), 0.0f) << Name(way);
        run.Seconds(0.5f);
        EXPECT_EQ(run.ScaleX("UI Root/RatePopup/Background"), 1.0f) << Name(way);
        EXPECT_EQ(run.LabelAt("UI Root/RatePopup/Background/Label")->text, *Lang::Get("RateGame"));
        EXPECT_TRUE(run.GridLive("RatePopup"));
        // The map's own movement is off while the popup is open and must come back once it closes.
        EXPECT_FALSE(run.map()._LevelMapScriptMove->IsEnabled());
        CloseBy(run, way, "RatePopup/Background/Close", pad);
        run.Seconds(0.3f);
        EXPECT_EQ(run.ScaleX("UI Root/RatePopup/Background"), 0.0f) << Name(way);
        EXPECT_FALSE(run.ButtonAt("UI Root/RatePopup/Background/Rate")->isEnabled);
        // Closing counts as an answer, and it has to be in the file on disk, not just in memory,
        // for the next visit to stay quiet.
        EXPECT_TRUE(run.SavedFile().askedForRating) << Name(way);
        EXPECT_EQ(run.Count("Rating asked and done"), 1) << Name(way);
        EXPECT_TRUE(run.map().mainMenuManager->gameObject()->ActiveSelf());
        EXPECT_TRUE(run.map()._LevelMapScriptMove->IsEnabled());
        EXPECT_TRUE(run.opened.empty());
    }
    // Answered: never again.
    PopupMap again({.keepSave = true});
    again.Seconds(2.0f);
    EXPECT_EQ(again.ScaleX("UI Root/RatePopup/Background"), 0.0f);
}

TEST(MapPopups, RatingOpensTheStorePageOnlyBehindTheCheck) {
    {
        PopupMap run({.prepare = [](SaveManager& save) { save._maxLevelUnlocked = 10; }});
        run.Seconds(1.8f);
        // Keys: the hand starts on the rate button.
        run.Press(engine::Key::Enter);
        EXPECT_TRUE(run.CheckOpen());
        EXPECT_TRUE(run.opened.empty());
        // The request is counted and marked as answered as soon as the rate button is used,
        // whatever happens in the check afterwards.
        EXPECT_EQ(run.Count("Rating asked and done"), 1);
        EXPECT_TRUE(run.save()._askedForRating);
        // Escape answers the check only; the map under it stays as it is.
        run.Press(engine::Key::Escape);
        EXPECT_FALSE(run.CheckOpen());
        EXPECT_TRUE(run.opened.empty());
        EXPECT_EQ(run.map().TopPopup(), "");
        EXPECT_EQ(run.Count("Rating asked and done"), 1);
    }

    // A new visit where the player taps "rate" and a grown-up answers.
    PopupMap tap({.prepare = [](SaveManager& save) { save._maxLevelUnlocked = 10; }});
    tap.Seconds(1.8f);
    ASSERT_TRUE(tap.Tap("RatePopup/Background/Rate"));
    tap.AnswerTheCheck();
    // Comparing the whole list also proves that the page was opened just once.
    EXPECT_EQ(tap.opened, (std::vector<std::string>{std::string(MapLinkSettings::kRatingAddress)}));
}

// Nothing else may be asked in the same visit: a lottery invitation, hearts after a refused replay, a
// player too new.
TEST(MapPopups, TheRatingRequestWaitsWhenAnotherPopupHasTheMap) {
    // Every case but the first sets level 10, which is enough for the request in the test above,
    // so the popup stays away because of the other fields.
    struct Case {
        const char* what;
        std::function<void(SaveManager&)> prepare;
    } cases[] = {
        {"new player", [](SaveManager& s) { s._maxLevelUnlocked = MapLinkSettings::kRatingFromLevel - 1; }},
        {"lottery invitation",
         [](SaveManager& s) {
             s._maxLevelUnlocked = 10;
             s._tutoGetNessa = 1;
         }},
        {"hearts",
         [](SaveManager& s) {
             s._maxLevelUnlocked = 10;
             s._heartsCount = 0;
             s._minutesPourAdHearts = engine::DeviceClock::Now();
             s._launchedShopOnceAfterFail = true;
         }},
        {"answered",
         [](SaveManager& s) {
             s._maxLevelUnlocked = 10;
             s._askedForRating = true;
         }},
    };
    for (const Case& c : cases) {
        PopupMap run({.prepare = c.prepare});
        // Well past the 1.8 seconds at which the request would be open, so a zero scale means it
        // was held back and not merely late.
        run.Seconds(2.5f);
        EXPECT_EQ(run.ScaleX("UI Root/RatePopup/Background"), 0.0f) << c.what;
    }
}

// ------------------------------------------------------------------ the social page's hat

TEST(MapPopups, TheSocialPageGivesTheHatWhetherOrNotTheCheckPasses) {
    // Both outcomes must leave the same save and the same map; only the list of opened addresses
    // may differ.
    for (bool passes : {false, true}) {
        PopupMap run({});
        ASSERT_TRUE(run.Active("UI Root/MenuButtons/Links/SocialPage"));
        ASSERT_TRUE(run.Tap("MenuButtons/Links/SocialPage"));
        run.Seconds(0.8f);
        for (const char* part :
             {"BackgroundPopup", "christmas", "like", "Label", "ButtonFacebook", "ButtonClose"})
            EXPECT_EQ(run.ScaleX(std::string("UI Root/PopupChristmas/") + part), 1.0f) << part;
        EXPECT_TRUE(run.GridLive("PopupChristmas"));
        ASSERT_TRUE(run.Tap("PopupChristmas/ButtonFacebook"));
        // Given at once, before any grown-up answers.
        EXPECT_TRUE(run.SavedFile()._likedFacebookPage);
        const auto hats = run.SavedFile()._unlockedHats;
        EXPECT_EQ(std::count(hats.begin(), hats.end(), "christmas_hat"), 1);
        EXPECT_EQ(run.SavedFile().scriptActualInfoHatSelPath, std::optional<std::string>("christmas_hat"));
        EXPECT_TRUE(run.CheckOpen());
        EXPECT_EQ(run.Scene(), "LevelSelection");
        // The map reloads into a scene of the same name, so the name cannot show that it happened.
        // Counting loads from here on does.
        int loads = 0;
        run.engine().sceneLoaded.Add([&loads](const std::string&) { ++loads; });
        if (passes)
            run.AnswerTheCheck();
        else
            run.Press(engine::Key::Escape);
        run.Frames(3);
        // A refused check opens nothing, yet the hat checked above has already been saved.
        EXPECT_EQ(run.opened.size(), passes ? 1u : 0u);
        if (passes) {
            EXPECT_EQ(run.opened[0], MapLinkSettings::kSocialPageAddress);
        }
        // The map again, the avatar in the hat, and no hat button left.
        EXPECT_EQ(loads, 1) << passes;
        EXPECT_EQ(run.Scene(), "LevelSelection");
        run.Frames(2);
        EXPECT_FALSE(run.Active("UI Root/MenuButtons/Links/SocialPage"));
        EXPECT_EQ(run.info()._hatSelectedPath, "christmas_hat");
    }
}

TEST(MapPopups, TheSocialHatIsListedOnceAndTheClosedPopupGivesNothing) {
    // Puts the hat in the unlocked list without marking the page as liked, so the link is still on
    // the map and taking the gift could add a second entry.
    PopupMap run({.prepare = [](SaveManager&) {
        engine::GameObject::Find("InformationContainer")
            ->GetComponent<AllUnlockableElements>()
            ->_unlockedHats.push_back("christmas_hat");
    }});
    // Closed by its close button: nothing given.
    ASSERT_TRUE(run.Tap("MenuButtons/Links/SocialPage"));
    run.Seconds(0.8f);
    ASSERT_TRUE(run.Tap("PopupChristmas/ButtonClose"));
    run.Seconds(1.0f);
    EXPECT_EQ(run.ScaleX("UI Root/PopupChristmas/BackgroundPopup"), 0.0f);
    EXPECT_EQ(run.ScaleX("UI Root/PopupChristmas/ButtonFacebook"), 0.0f);
    // A popup shrunk to nothing must also have its buttons disabled.
    EXPECT_FALSE(run.ButtonAt("UI Root/PopupChristmas/ButtonFacebook")->isEnabled);
    EXPECT_FALSE(run.save()._likedFacebookPage);
    EXPECT_EQ(run.info()._hatSelectedPath, "No_hat");
    // Already unlocked: selected, and still listed once.
    run.InFrame([&] { run.map().OpenFBPopUp(); });
    run.Seconds(0.8f);
    run.Press(engine::Key::Enter);
    const auto hats = run.SavedFile()._unlockedHats;
    // The list began with one entry from the preparation, so a gift that appended without looking
    // would make it two.
    EXPECT_EQ(std::count(hats.begin(), hats.end(), "christmas_hat"), 1);
    EXPECT_EQ(run.SavedFile().scriptActualInfoHatSelPath, std::optional<std::string>("christmas_hat"));
}

// ------------------------------------------------------------------ cross-promotion and the partner

TEST(MapPopups, TheOtherGamesPanelShowsLateAndItsStorePageWaitsForTheCheck) {
    for (Way way : {Way::Mouse, Way::Keys, Way::Gamepad}) {
        engine::Gamepad pad;
        PopupMap run({});
        ASSERT_TRUE(run.Tap("MenuButtons/Links/OtherGame"));
        engine::GameObject* panel = run.Find("UI Root/ZIBBERAD");
        ASSERT_TRUE(panel->ActiveSelf());
        // The panel is active at once but fully transparent, and 0.3 seconds later it is opaque.
        // Tests of this popup therefore look at alpha, not at scale.
        EXPECT_EQ(panel->GetComponent<engine::ui::Panel>()->alpha, 0.0f);
        run.Seconds(0.3f);
        EXPECT_EQ(panel->GetComponent<engine::ui::Panel>()->alpha, 1.0f);
        EXPECT_TRUE(run.GridLive("ZIBBERAD"));
        CloseBy(run, way, "ZIBBERAD/Back/Close", pad);
        // Unlike the popups that shrink away, this one is switched off straight away, so no wait
        // is needed after closing.
        EXPECT_FALSE(panel->ActiveSelf()) << Name(way);
        EXPECT_EQ(run.map().TopPopup(), "") << Name(way);
        EXPECT_TRUE(run.map().mainMenuManager->gameObject()->ActiveSelf()) << Name(way);
    }
    PopupMap run({});
    run.InFrame([&] { run.map().delayZIBBERAD(); });
    run.Seconds(0.3f);
    ASSERT_TRUE(run.Tap("ZIBBERAD/Back/Download"));
    // The panel goes away before the check is answered, and the address is recorded only after the
    // answer.
    EXPECT_FALSE(run.Find("UI Root/ZIBBERAD")->ActiveSelf());
    EXPECT_TRUE(run.opened.empty());
    run.AnswerTheCheck();
    EXPECT_EQ(run.opened,
              (std::vector<std::string>{std::string(CrossPromotionSettings::kZibberStoreAddress)}));
}

TEST(MapPopups, ThePartnerLinkIsGermanOnlyAndWaitsForTheCheck) {
    for (const char* lang : {"en", "de", "ar"}) {
        // Arabic stands beside English as a second language without the link, so the rule is tied
        // to German and not to "anything but English".
        PopupMap run({.lang = lang});
        const bool german = std::string(lang) == "de";
        EXPECT_EQ(run.Active("UI Root/SuperVantro"), german) << lang;
        // Keys and the gamepad reach it where it shows.
        const auto& entries = run.map().mainMenuManager->UiArray;
        const auto* button = run.ButtonAt("UI Root/SuperVantro");
        // The link must be in the main grid exactly when it is visible; an entry for a hidden
        // button would let the keys land on nothing.
        EXPECT_EQ(std::any_of(entries.begin(), entries.end(),
                              [button](const UICoordinate& e) { return e.button.Get() == button; }),
                  german)
            << lang;
        if (!german) continue;
        ASSERT_TRUE(run.Tap("SuperVantro"));
        EXPECT_TRUE(run.CheckOpen());
        run.AnswerTheCheck();
        EXPECT_EQ(run.opened, (std::vector<std::string>{std::string(LangSettings::kPartnerSiteAddress)}));
    }
}

// ------------------------------------------------------------------ hearts, lottery, mode change

TEST(MapPopups, TheHeartsPopupOpensAndClosesByEveryDeviceAndGivesNoHeart) {
    for (Way way : {Way::Mouse, Way::Keys, Way::Gamepad}) {
        engine::Gamepad pad;
        PopupMap run({.prepare = [](SaveManager& save) {
            save._heartsCount = 3;
            save._minutesPourAdHearts = engine::DeviceClock::Now();
        }});
        if (way == Way::Mouse) {
            ASSERT_TRUE(run.Tap("MenuButtons/Cupackes/Hearts"));
        } else {
            // From the level up to the top row, left to its first entry.
            auto* nav = run.map().mainMenuManager.Get();
            // Sets the selection directly, so the moves below start from the same entry every
            // time.
            nav->buttonSelected = 7;
            run.InFrame([nav] {
                nav->GoToUp();
                nav->GoToLeft();
                nav->GoToLeft();
                nav->GoToLeft();
            });
            run.Seconds(0.3f);
            if (way == Way::Keys) {
                run.Press(engine::Key::Enter);
            } else {
                // South confirms on the pad, as Enter does on the keyboard, and again needs one
                // frame down and one frame up.
                pad.SetButton(engine::GamepadControl::ButtonSouth, true);
                run.Frame();
                pad.SetButton(engine::GamepadControl::ButtonSouth, false);
                run.Frame();
            }
        }
        run.Seconds(1.0f);
        ASSERT_EQ(run.ScaleX("UI Root/HeartsPopup/Background"), 1.0f) << Name(way);
        EXPECT_EQ(run.ScaleX("UI Root/HeartsPopup/No"), 1.0f);
        EXPECT_EQ(run.LabelAt("UI Root/HeartsPopup/Background/Count")->text, "3");
        EXPECT_FALSE(run.LabelAt("UI Root/HeartsPopup/Background/Title")->text.empty());
        EXPECT_TRUE(run.GridLive("HeartsPopup"));
        CloseBy(run, way, "HeartsPopup/No", pad);
        run.Seconds(1.0f);
        EXPECT_EQ(run.ScaleX("UI Root/HeartsPopup/Background"), 0.0f) << Name(way);
        EXPECT_EQ(run.ScaleX("UI Root/HeartsPopup/No"), 0.0f);
        EXPECT_FALSE(run.ButtonAt("UI Root/HeartsPopup/No")->isEnabled);
        // Opening and closing must leave the count as prepared, so the popup cannot be used to
        // gain a heart.
        EXPECT_EQ(run.save()._heartsCount, 3) << Name(way);
        EXPECT_EQ(run.map().TopPopup(), "");
    }
}

TEST(MapPopups, TheLotteryInvitationAndTheModeOfferCloseByKeysAndGamepad) {
    {
        engine::Gamepad pad;
        PopupMap run({.prepare = [](SaveManager& save) { save._tutoGetNessa = 1; }});
        run.Seconds(2.0f);
        EXPECT_EQ(run.ScaleX("UI Root/PopupLoterie/BackgroundPopup"), 1.0f);
        EXPECT_TRUE(run.map().loteriePopupManager->gameObject()->ActiveSelf());
        // The empty path is fine here because the gamepad branch does not read it.
        CloseBy(run, Way::Gamepad, "", pad);
        run.Seconds(0.3f);
        EXPECT_FALSE(run.ButtonAt("UI Root/PopupLoterie/ButtonClose")->isEnabled);
        EXPECT_EQ(run.map().TopPopup(), "");
        EXPECT_TRUE(run.map().mainMenuManager->gameObject()->ActiveSelf());
    }
    {
        // The invitation's lottery button by keys: a free spin.
        PopupMap run({.prepare = [](SaveManager& save) { save._tutoGetNessa = 1; }});
        run.Seconds(2.0f);
        run.Press(engine::Key::Enter);
        run.Frames(3);
        EXPECT_EQ(run.Scene(), "Loto");
    }
    PopupMap run({.prepare = [](SaveManager& save) {
        save._maxLevelUnlocked = 16;
        save._gameMode = "easy";
        // Together these fields describe a return to the map with a new level to unlock after
        // level 15 in the "easy" mode, the situation in which the offer to change mode appears.
        save._scriptActualInfo->_lastLevelPlayedID = 15;
        save._scriptActualInfo->_unlockNewLevel = true;
        save._scriptActualInfo->_canTranslate = true;
    }});
    run.Seconds(3.0f);
    ASSERT_EQ(run.ScaleX("UI Root/PanelWantToChangeMode/Panel"), 1.0f);
    EXPECT_TRUE(run.GridLive("PanelWantToChangeMode"));
    EXPECT_EQ(run.LabelAt("UI Root/PanelWantToChangeMode/Panel/Label")->text, *Lang::Get("ChangeMode"));
    run.Press(engine::Key::Escape);
    run.Seconds(0.4f);
    EXPECT_EQ(run.ScaleX("UI Root/PanelWantToChangeMode/Panel"), 0.0f);
    EXPECT_EQ(run.ScaleX("UI Root/PanelWantToChangeMode/Close_Button"), 0.0f);
    EXPECT_EQ(run.map().TopPopup(), "");
    // Escape on the bare map does nothing; on the level panel it closes the panel.
    run.Press(engine::Key::Escape);
    EXPECT_EQ(run.Scene(), "LevelSelection");
    // Gives Escape something to close, in contrast to the press just before it on the bare map,
    // which must not leave the scene.
    run.Select(2);
    run.Seconds(0.4f);
    EXPECT_TRUE(run.PanelOpen());
    run.Press(engine::Key::Escape);
    run.Seconds(0.5f);
    EXPECT_FALSE(run.PanelOpen());
}

}  // namespace

namespace {

// Every language has every text of the popups, and the Arabic ones come shaped (presentation forms).
TEST(MapPopups, EveryLanguageHasEveryPopupText) {
    std::ifstream in(engine::ContentPath() / "i18n" / "mappopups.json");
    const nlohmann::json all = nlohmann::json::parse(in);
    // Asserted before any lookup, because reading a missing key from a const JSON object with
    // square brackets is undefined.
    ASSERT_TRUE(all.contains("en"));
    for (const char* lang : {"en", "fr", "de", "es", "ar"}) {
        ASSERT_TRUE(all.contains(lang)) << lang;
        for (const auto& [key, text] : all["en"].items()) {
            ASSERT_TRUE(all[lang].contains(key)) << lang << " " << key;
            EXPECT_FALSE(all[lang][key].get<std::string>().empty()) << lang << " " << key;
        }
        // Each English key was found above, so an equal count means the language has no extra keys
        // either: the two sets are the same.
        EXPECT_EQ(all[lang].size(), all["en"].size()) << lang;
    }
    // The language is a global shared with the other tests. No assertion stands between the change
    // and the restore, so an early return cannot leave Arabic switched on.
    const std::string saved = Lang::currentLang;
    Lang::currentLang = "ar";
    const std::string shaped = MapPopupTexts::Get("socialText");
    Lang::currentLang = saved;
    // U+FE70 to U+FEFF, the joined letter forms, in UTF-8: EF B9 B0 to EF BB BF.
    EXPECT_NE(shaped.find("\xEF\xBB"), std::string::npos);
}

}  // namespace

namespace {

// The download question and its error: keys reach their buttons, Escape closes them.
TEST(MapPopups, TheDownloadQuestionAndItsErrorCloseByKeys) {
    PopupMap run({.prepare = [](SaveManager& save) { save._maxLevelUnlocked = 20; }});
    run.Select(16);
    run.Seconds(0.4f);
    run.InFrame([&] { run.map().PlayLevel(); });
    run.Seconds(0.3f);
    // The question lies on top of the level's panel, so closing it uncovers "ExtraScreen" and not
    // the bare map.
    ASSERT_EQ(run.map().TopPopup(), "PanelErrorDownloading");
    EXPECT_TRUE(run.GridLive("PanelErrorDownloading"));
    run.Press(engine::Key::Escape);
    run.Seconds(0.3f);
    EXPECT_EQ(run.ScaleX("UI Root/PanelErrorDownloading/Yes"), 0.0f);
    // Back on the level's panel, whose grid has the keys again.
    EXPECT_EQ(run.map().TopPopup(), "ExtraScreen");
    EXPECT_TRUE(run.map().objectiveMenuManager->gameObject()->ActiveSelf());
    // Again, and yes by Enter: the loader cannot start, so the error shows; Escape closes it.
    run.InFrame([&] { run.map().PlayLevel(); });
    run.Seconds(0.3f);
    run.Press(engine::Key::Enter);
    run.Seconds(0.3f);
    ASSERT_EQ(run.map().TopPopup(), "DownloadError");
    EXPECT_EQ(run.ScaleX("UI Root/PanelErrorDownloading/RetryDownloadingPackage"), 1.0f);
    run.Press(engine::Key::Escape);
    run.Seconds(0.3f);
    EXPECT_EQ(run.ScaleX("UI Root/PanelErrorDownloading/RetryDownloadingPackage"), 0.0f);
    // Closing the error goes all the way back to the bare map, while closing the question only
    // went back one step.
    EXPECT_EQ(run.map().TopPopup(), "");
    EXPECT_TRUE(run.map().mainMenuManager->gameObject()->ActiveSelf());
}

}  // namespace

namespace {

// The map's buttons that open popups keep clear of each other and of the screen's edges, wide and narrow.
TEST(MapPopups, TheBarButtonsDoNotOverlapAtAnyShape) {
    for (glm::ivec2 size : {glm::ivec2(1280, 720), glm::ivec2(1024, 768), glm::ivec2(2560, 1080)}) {
        // German, because the partner link in the list below shows only there. The screen size is
        // set during preparation, so the map is laid out for it from the start.
        PopupMap run({.lang = "de", .prepare = [size](SaveManager&) {
                          engine::ui::UIRoot::SetScreenSize(size.x, size.y);
                      }});
        const char* paths[] = {"MenuButtons/Cupackes/Hearts",
                               "MenuButtons/Links/SocialPage",
                               "MenuButtons/Links/OtherGame",
                               "MenuButtons/Achievements/LeaderBoard",
                               "MenuButtons/Achievements/Credits",
                               "MenuButtons/Menu/Options",
                               "MenuButtons/Loto",
                               "MenuButtons/Mode/ChangeModeButton",
                               "SuperVantro"};
        struct Box {
            std::string path;
            glm::vec2 min, max;
        };
        std::vector<Box> boxes;
        // The virtual height is fixed and the width follows the aspect: half the width is about
        // 0.89 of the height at 1280x720 and 0.67 at 1024x768. The origin is in the middle, so the
        // edges are at minus and plus this value.
        const float halfWidth = engine::ui::UIRoot::kVirtualHeight * engine::ui::UIRoot::Aspect() * 0.5f;
        for (const char* path : paths) {
            engine::GameObject* go = run.Find(std::string("UI Root/") + path);
            ASSERT_TRUE(go && go->ActiveInHierarchy()) << path;
            const auto* w = go->GetComponent<engine::ui::Sprite>();
            // Dividing by the root's scale and moving the position into the root's space puts all
            // boxes in the same virtual units as halfWidth.
            const glm::vec3 scale =
                go->transform().LossyScale() / run.Find("UI Root")->transform().LossyScale();
            const glm::vec3 at =
                run.Find("UI Root")->transform().WorldToLocal() * glm::vec4(go->transform().Position(), 1);
            // The sprite is taken as centred on its position: a width of 100 at scale 0.8 and x
            // 200 covers 160 to 240.
            const glm::vec2 half = glm::vec2(w->width * scale.x, w->height * scale.y) * 0.5f;
            boxes.push_back({path, glm::vec2(at) - half, glm::vec2(at) + half});
            EXPECT_GE(boxes.back().min.x, -halfWidth) << size.x << " " << path;
            EXPECT_LE(boxes.back().max.x, halfWidth) << size.x << " " << path;
        }
        // Starting j after i compares each pair once and never a box with itself: nine buttons
        // give 36 pairs.
        for (std::size_t i = 0; i < boxes.size(); ++i)
            for (std::size_t j = i + 1; j < boxes.size(); ++j) {
                const Box &a = boxes[i], &b = boxes[j];
                // A gap on one axis is enough. Edges that just touch count as apart, so boxes from
                // 0 to 50 and from 50 to 90 pass.
                const bool apart =
                    a.max.x <= b.min.x || b.max.x <= a.min.x || a.max.y <= b.min.y || b.max.y <= a.min.y;
                EXPECT_TRUE(apart) << size.x << "x" << size.y << ": " << a.path << " and " << b.path;
            }
    }
}

}  // namespace
