#include <gtest/gtest.h>

#include <algorithm>

#include "engine/anim/Animator.h"
#include "engine/ui/HitBox.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/UIRoot.h"
#include "services/AnalyticsData.h"
#include "shop/InstantiateCaroussel.h"
#include "shop/InstantiateCarousselTricks.h"
#include "shop/UIChangeMenu.h"
#include "tests/gameplay/NullAudio.h"
#include "tests/ui/level/EndScreenRun.h"
#include "ui/level/MenuNavigation.h"

namespace {

bool Has(const std::vector<std::string>& list, const std::string& name) {
    return std::find(list.begin(), list.end(), name) != list.end();
}

std::vector<std::string> Names(const std::vector<AllUnlockableElements::Trick>& tricks) {
    std::vector<std::string> out;
    for (const auto& t : tricks) out.push_back(t._trickName);
    return out;
}

// The shop opened on a tab, as the map opens it, with a balance and whatever else the case needs in the
// save before the scene is built.
class ShopRun : public EndScreenRun {
public:
    ShopRun(std::string tab, int cupcakes, std::function<void(SaveManager&)> more = {},
            std::string lang = "en")
        : EndScreenRun({.scene = "Selection", .lang = lang, .prepare = [=](SaveManager& save) {
                            save._totalCupcakes = cupcakes;
                            save._scriptActualInfo->_typeOfInventory = tab;
                            if (more) more(save);
                        }}) {
        Frames(2);
    }

    UIChangeMenu& tabs() const { return *Find("UI Root")->GetComponent<UIChangeMenu>(); }
    ShopCarousel& shown() const { return *tabs().Shown(); }
    std::string Counter() const { return LabelAt("UI Root/Cupackes/Label")->text; }
    std::string PopupText() const { return LabelAt("UI Root/PopUpVente/Label")->text; }
    int Place(const std::string& name) const { return shown().PlaceOf(name); }
    // A finger's tap on a place's stand or padlock, through the interface's pointer.
    bool Tap(const std::string& path) {
        std::string error;
        const bool ok = engine::ui::UIInput::TapWidget(path, &error);
        EXPECT_TRUE(ok) << path << ": " << error;
        Frame();
        return ok;
    }
    void Buy(const std::string& name) {
        const int place = Place(name);
        InFrame([this, place] { shown().OpenPopUpVente(place); });
        Seconds(0.3f);
        InFrame([this] { shown().ValidateAchatVente(); });
    }
};

TEST(Shop, OpensOnTheTabTheMapAskedFor) {
    const struct {
        const char* tab;
        const char* panel;
    } cases[] = {{"Characters", "PanelChars"},
                 {"Hats", "PanelHats"},
                 {"Skates", "PanelSkates"},
                 {"Tricks", "PanelTricks"},
                 {"", "PanelChars"}};
    for (const auto& c : cases) {
        ShopRun run(c.tab, 0);
        for (const char* panel : {"PanelChars", "PanelHats", "PanelSkates", "PanelTricks"})
            EXPECT_EQ(run.Active(std::string("UI Root/") + panel), std::string(panel) == c.panel)
                << c.tab << " " << panel;
        EXPECT_EQ(run.tabs().Shown()->gameObject()->name, c.panel);
        EXPECT_EQ(AnalyticsData::_typeOfInventory, *c.tab ? c.tab : "Characters");
    }
    // Every catalogue entry has its place, its model and its name.
    ShopRun run("Characters", 0);
    auto* chars = run.Find("UI Root/PanelChars")->GetComponent<InstantiateCaroussel>();
    ASSERT_EQ(chars->Count(), 21);
    EXPECT_EQ(chars->NameAt(0), "Coach");
    EXPECT_EQ(chars->NameAt(20), "Rufus");
    EXPECT_TRUE(run.Find("UI Root/PanelChars/CharactersContainer/Mom/Turntable/Mom"));
    EXPECT_EQ(run.LabelAt("UI Root/PanelChars/NamesContainer/Marisol")->text, "Ysolde");
    EXPECT_EQ(run.Find("UI Root/PanelHats")->GetComponent<InstantiateCaroussel>()->Count(), 35);
    EXPECT_EQ(run.Find("UI Root/PanelSkates")->GetComponent<InstantiateCaroussel>()->Count(), 33);
    EXPECT_EQ(run.Find("UI Root/PanelTricks")->GetComponent<InstantiateCarousselTricks>()->Count(), 25);
}

// A window that changes shape builds the shop again at the new one, on the tab chosen last, with its home
// button on the screen.
TEST(Shop, IsBuiltAgainOnTheTabShownWhenTheWindowChangesShape) {
    ShopRun run("Characters", 0);
    run.InFrame([&run] { run.tabs().ChooseHats(); });
    engine::ui::UIRoot::SetScreenSize(1024, 768);
    run.Frames(3);
    EXPECT_EQ(run.tabs().Shown()->gameObject()->name, "PanelHats");
    const glm::vec2 home = run.Find("UI Root")->GetComponent<engine::ui::UIRoot>()->WorldToScreen(
        run.Find("UI Root/Home")->transform().Position());
    EXPECT_GT(home.x, 0.0f);
    EXPECT_LT(home.x, 1024.0f);
    engine::ui::UIRoot::SetScreenSize(1280, 720);
}

// The price is taken in the same save that records the unlock; the counter then counts down from the old
// balance, one step every 0.1 s from 0.4 s on, and shows the true balance at the 15th.
TEST(Shop, APurchaseIsOneSaveAndTheCounterCountsDown) {
    const struct {
        const char* board;
        int price, step;
    } cases[] = {{"skate_fire", 150, 10}, {"miniCruiser_blue", 100, 6}, {"woodboard", 25, 1}};
    for (const auto& c : cases) {
        ShopRun run("Skates", 1000);
        run.Buy(c.board);
        // Saved at once, whole.
        const SaveData saved = run.SavedFile();
        EXPECT_EQ(saved.cupcakes, 1000 - c.price) << c.board;
        EXPECT_TRUE(Has(saved._unlockedSkates, c.board)) << c.board;
        EXPECT_EQ(run.save()._totalCupcakes, 1000 - c.price);
        EXPECT_EQ(run.Counter(), "1000") << "the count-down has not begun";
        // Samples between the steps (the purchase was 0.02 s ago).
        const struct {
            float at;
            int steps;
        } samples[] = {{0.35f, 0}, {0.45f, 1}, {0.55f, 2}, {0.95f, 6}, {1.75f, 14}};
        float now = 0.02f;
        for (const auto& s : samples) {
            run.Seconds(s.at - now);
            now = s.at;
            EXPECT_EQ(run.Counter(), std::to_string(1000 - s.steps * c.step)) << c.board << " at " << s.at;
        }
        run.Seconds(0.2f);
        EXPECT_EQ(run.Counter(), std::to_string(1000 - c.price)) << c.board;
        // Chosen at the end, and nothing but the choice saved again.
        EXPECT_EQ(run.info()._skateSelectedPath, c.board);
        EXPECT_EQ(run.SavedFile().cupcakes, 1000 - c.price);
        EXPECT_EQ(run.SavedFile().scriptActualInfoSkateSelPath.value_or(""), c.board);
        EXPECT_FALSE(run.Active(std::string("UI Root/PanelSkates/CadenasContainer/") + c.board));
    }
}

TEST(Shop, TheBalanceMustCoverThePrice) {
    {
        ShopRun run("Characters", 499);
        run.InFrame([&] { run.shown().OpenPopUpVente(run.Place("Mom")); });
        run.Seconds(0.4f);
        EXPECT_EQ(run.PopupText(),
                  "You don't have enough cupcakes to buy Mom. Come back when you have more cupcakes!");
        EXPECT_FLOAT_EQ(run.ScaleX("UI Root/PopUpVente/Buy"), 0.0f) << "no buy button";
        EXPECT_FLOAT_EQ(run.ScaleX("UI Root/PopUpVente/Close"), 1.0f);
        run.InFrame([&] { run.shown().ValidateAchatVente(); });
        run.Seconds(2.0f);
        EXPECT_EQ(run.save()._totalCupcakes, 499);
        EXPECT_FALSE(Has(run.SavedFile()._unlockedCharacters, "Mom"));
    }
    ShopRun run("Characters", 500);
    run.InFrame([&] { run.shown().OpenPopUpVente(run.Place("Mom")); });
    run.Seconds(0.4f);
    EXPECT_EQ(run.PopupText(), "Do you want to buy Mom?\nIt costs 500 cupcakes!");
    EXPECT_FLOAT_EQ(run.ScaleX("UI Root/PopUpVente/Buy"), 1.0f);
    ASSERT_TRUE(run.Tap("UI Root/PopUpVente/Buy"));
    run.Seconds(2.0f);
    EXPECT_EQ(run.SavedFile().cupcakes, 0);
    EXPECT_EQ(run.info()._playerSelectedPath, "Mom");
    EXPECT_FLOAT_EQ(run.ScaleX("UI Root/PopUpVente/Panel"), 0.0f) << "the popup closed";
}

// Presses during the sequence (a tap on another place, a tab) never stop it: the bought item is chosen.
TEST(Shop, APressDuringThePurchaseDoesNotStopIt) {
    {
        ShopRun run("Characters", 600);
        run.Buy("Mom");
        run.Seconds(0.5f);
        ASSERT_TRUE(run.Tap("UI Root/PanelChars/CharactersContainer/Rufus"));
        EXPECT_EQ(run.info()._playerSelectedPath, "Rufus") << "the tap itself counts";
        run.Seconds(1.5f);
        EXPECT_EQ(run.info()._playerSelectedPath, "Mom");
        EXPECT_EQ(run.SavedFile().scriptActualInfoPlayerSelPath.value_or(""), "Mom");
        EXPECT_EQ(run.Counter(), "100");
    }
    // Home in the middle: the map opens with the bought item chosen.
    {
        ShopRun run("Characters", 600);
        run.Buy("Mom");
        run.Seconds(0.5f);
        ASSERT_TRUE(run.Tap("UI Root/Home"));
        run.Frames(2);
        EXPECT_EQ(run.Scene(), "LevelSelection");
        EXPECT_EQ(run.info()._playerSelectedPath, "Mom");
        EXPECT_EQ(run.SavedFile().scriptActualInfoPlayerSelPath.value_or(""), "Mom");
        EXPECT_EQ(run.SavedFile().cupcakes, 100);
    }
    // Another tab in the middle: the purchase ends at once, chosen, the counter at the true balance.
    ShopRun run("Characters", 600);
    run.Buy("Mom");
    run.Seconds(0.5f);
    ASSERT_TRUE(run.Tap("UI Root/PannelButtons/Hats"));
    EXPECT_EQ(run.tabs().Shown()->Category(), "Hats");
    EXPECT_EQ(run.info()._playerSelectedPath, "Mom");
    EXPECT_EQ(run.Counter(), "100");
    run.Seconds(2.0f);
    EXPECT_EQ(run.Counter(), "100");
    EXPECT_EQ(run.SavedFile().scriptActualInfoPlayerSelPath.value_or(""), "Mom");
}

TEST(Shop, NessaIsLockedUntilWon) {
    {
        ShopRun run("Characters", 5000);
        EXPECT_EQ(run.LabelAt("UI Root/PanelChars/CadenasContainer/Nessa/Price")->text, "Locked");
        EXPECT_FALSE(run.Active("UI Root/PanelChars/CadenasContainer/Nessa/Cupcake"));
        ASSERT_TRUE(run.Tap("UI Root/PanelChars/CadenasContainer/Nessa"));
        run.Seconds(0.4f);
        EXPECT_FLOAT_EQ(run.ScaleX("UI Root/PopUpVente/Panel"), 0.0f) << "never on sale";
        run.InFrame([&] { run.shown().Choose("Nessa"); });
        EXPECT_EQ(run.info()._playerSelectedPath, "Rufus");
    }
    // Won in the lottery: no padlock, chosen with a tap.
    ShopRun run("Characters", 0, [](SaveManager& save) {
        save._scriptActualInfo->GetComponent<AllUnlockableElements>()->_unlockedCharacters.push_back("Nessa");
    });
    EXPECT_FALSE(run.Active("UI Root/PanelChars/CadenasContainer/Nessa"));
    ASSERT_TRUE(run.Tap("UI Root/PanelChars/CharactersContainer/Nessa"));
    EXPECT_EQ(run.info()._playerSelectedPath, "Nessa");
    EXPECT_EQ(run.SavedFile().scriptActualInfoPlayerSelPath.value_or(""), "Nessa");
}

// Hats and boards answer a tap on a locked one with the refusal sound; a locked character stays silent.
TEST(Shop, LockedHatsAndBoardsRefuseWithASound) {
    const struct {
        const char* tab;
        const char* name;
        const char* sound;  // empty: none
    } cases[] = {
        {"Hats", "Viking_hat", "Sons/Menu/locked"},
        {"Skates", "hoverboard", "Sons/Menu/locked"},
        {"Characters", "Mom", ""},
        {"Hats", "No_hat", "Sons/Menu/select"},
    };
    for (const auto& c : cases) {
        NullAudio audio;
        ShopRun run(c.tab, 0);
        audio.backend.ClearCalls();
        // The model's head: the padlock covers the rest of a locked one.
        run.InFrame([&] {
            run.shown().PressPlace();
            run.shown().TapStand(run.Place(c.name));
        });
        const std::vector<std::string> expected =
            *c.sound ? std::vector<std::string>{std::string("PlayOneShot ") + c.sound}
                     : std::vector<std::string>{};
        EXPECT_EQ(audio.On("Sound"), expected) << c.name;
        EXPECT_EQ(run.info()._hatSelectedPath, "No_hat");
        EXPECT_EQ(run.info()._skateSelectedPath, "skate");
        EXPECT_EQ(run.info()._playerSelectedPath, "Rufus");
    }
    // With the effects off, nothing sounds.
    NullAudio audio;
    ShopRun run("Hats", 0, [](SaveManager& save) { save._scriptActualInfo->_enableFXSounds = false; });
    audio.backend.ClearCalls();
    ASSERT_TRUE(run.Tap("UI Root/PanelHats/HatsContainer/No_hat"));
    EXPECT_TRUE(audio.On("Sound").empty());
    EXPECT_EQ(run.SavedFile().scriptActualInfoHatSelPath.value_or(""), "No_hat");
}

TEST(Shop, TheTrickSelectionIsNeverEmptied) {
    ShopRun run("Tricks", 0);
    auto& selection = run.info()._listOfTricksSelected;
    EXPECT_EQ(Names(selection), (std::vector<std::string>{"Kickflip", "PopShoveIt"}));
    const std::string tricks = "UI Root/PanelTricks/TricksContainer/";
    ASSERT_TRUE(run.Tap(tricks + "Kickflip"));
    EXPECT_EQ(Names(selection), std::vector<std::string>{"PopShoveIt"});
    EXPECT_EQ(Names(run.SavedFile().listOfTricksSelected), std::vector<std::string>{"PopShoveIt"});
    run.Seconds(0.3f);
    ASSERT_TRUE(run.Tap(tricks + "PopShoveIt"));
    EXPECT_EQ(Names(selection), std::vector<std::string>{"PopShoveIt"}) << "the last one stays";
    run.Seconds(0.3f);
    // A second entry of the same name (an old save) is replaced, not doubled.
    selection.push_back(selection.front());
    selection.back()._trickName = "Kickflip";
    ASSERT_TRUE(run.Tap(tricks + "Kickflip"));
    EXPECT_EQ(Names(selection), (std::vector<std::string>{"PopShoveIt", "Kickflip"}));
    // A locked one: nothing.
    run.InFrame([&] { run.shown().Choose("Torpedo"); });
    EXPECT_EQ(selection.size(), 2u);
}

// The marks show the selection: a trick left out in an earlier visit comes back unmarked, and a tap adds it.
TEST(Shop, TrickMarksAreTheSelection) {
    ShopRun run("Tricks", 0, [](SaveManager& save) {
        auto& selection = save._scriptActualInfo->_listOfTricksSelected;
        selection.erase(selection.begin());  // Kickflip
    });
    auto& tricks = run.shown();
    const std::string marker = "UI Root/PanelTricks/SelectionContainer/";
    EXPECT_FLOAT_EQ(run.Find(marker + "Kickflip")->GetComponent<engine::ui::Sprite>()->alpha, 0.0f);
    EXPECT_FLOAT_EQ(run.Find(marker + "PopShoveIt")->GetComponent<engine::ui::Sprite>()->alpha, 1.0f);
    run.InFrame([&] { tricks.Choose("Kickflip"); });
    EXPECT_EQ(Names(run.info()._listOfTricksSelected), (std::vector<std::string>{"PopShoveIt", "Kickflip"}));
    EXPECT_FLOAT_EQ(run.Find(marker + "Kickflip")->GetComponent<engine::ui::Sprite>()->alpha, 1.0f);
}

TEST(Shop, ABoughtTrickJoinsTheSelectionAndIsShown) {
    ShopRun run("Tricks", 300);
    run.Buy("Bomb");
    EXPECT_EQ(run.SavedFile().cupcakes, 100);
    run.Seconds(1.4f);
    EXPECT_EQ(Names(run.info()._listOfTricksSelected),
              (std::vector<std::string>{"Kickflip", "PopShoveIt", "Bomb"}));
    auto& tricks = static_cast<InstantiateCarousselTricks&>(run.shown());
    const int place = tricks.PlaceOf("Bomb");
    auto* skater = tricks._tricksChar[place]->GetComponentInChildren<engine::Animator>(true);
    auto* board = tricks._tricksSkates[place]->GetComponentInChildren<engine::Animator>(true);
    EXPECT_TRUE(skater->IsInState(0, "prejump"));
    run.Seconds(0.3f);
    EXPECT_TRUE(skater->IsInState(0, "trick6"));
    EXPECT_TRUE(board->IsInState(0, "trick6"));
    run.Seconds(1.5f);
    EXPECT_TRUE(skater->IsInState(0, "skate"));
    EXPECT_EQ(Names(run.SavedFile().listOfTricksSelected),
              (std::vector<std::string>{"Kickflip", "PopShoveIt", "Bomb"}));
}

// The keys (as the gamepad's stick and south button): the grid starts on the carousel, left and right move
// along it, a validation confirms the place or opens its popup, whose grid then takes over.
TEST(Shop, KeysMoveAlongTheCarouselAndBuy) {
    ShopRun run("Characters", 600);
    MenuNavigation* nav = run.tabs().gamepadNavigationScript.Get();
    EXPECT_EQ(nav->buttonSelected, UIChangeMenu::kCarouselEntry);
    using engine::Key;
    run.Press(Key::LeftArrow);
    EXPECT_EQ(run.tabs().buttonSelected, 0) << "place 0 is the first";
    EXPECT_EQ(run.shown().NameAt(run.tabs().SelectedPlace()), "Rufus");
    run.Press(Key::Enter);
    EXPECT_EQ(run.info()._playerSelectedPath, "Rufus");
    run.Press(Key::RightArrow);
    run.Press(Key::RightArrow);
    EXPECT_EQ(run.shown().NameAt(run.tabs().SelectedPlace()), "Mom");
    run.Seconds(0.6f);
    // The row slid to bring Mom in; the hand points at her.
    const glm::vec3 mom = run.Find("UI Root/PanelChars/CharactersContainer/Mom")->transform().Position();
    EXPECT_NEAR(run.Find("UI Root/CarouselFocus")->transform().Position().x, mom.x, 1e-3f);
    run.Press(Key::Enter);
    run.Seconds(0.4f);
    EXPECT_EQ(run.shown().OfferedPlace(), run.Place("Mom"));
    // Escape closes it; Enter opens it again, and that same press does not buy.
    run.Press(Key::Escape);
    EXPECT_EQ(run.shown().OfferedPlace(), ShopCarousel::kNoOffer);
    EXPECT_TRUE(run.Active("UI Root/Navigation"));
    run.Seconds(0.3f);
    run.Press(Key::Enter);
    run.Seconds(0.4f);
    EXPECT_EQ(run.shown().OfferedPlace(), run.Place("Mom"));
    EXPECT_FALSE(run.Active("UI Root/Navigation"));
    EXPECT_TRUE(run.Active("UI Root/PopupNavigation"));
    run.Press(Key::Enter);  // the buy button is the popup grid's first entry
    run.Seconds(2.0f);
    EXPECT_EQ(run.info()._playerSelectedPath, "Mom");
    EXPECT_EQ(run.SavedFile().cupcakes, 100);
    EXPECT_TRUE(run.Active("UI Root/Navigation"));
    EXPECT_FALSE(run.Active("UI Root/PopupNavigation"));
    // The place stays inside the row however far the keys push.
    for (int i = 0; i < 25; ++i) run.Press(Key::RightArrow);
    EXPECT_EQ(run.tabs().buttonSelected, 20);
    EXPECT_EQ(run.shown().NameAt(run.tabs().SelectedPlace()), "Coach");
}

// Read from the right, the row starts on the right and the keys follow it.
TEST(Shop, ArabicRowsStartOnTheRight) {
    ShopRun run("Characters", 0, {}, "ar");
    const auto x = [&](const char* name) {
        return run.Find(std::string("UI Root/PanelChars/CharactersContainer/") + name)
            ->transform()
            .Position()
            .x;
    };
    EXPECT_GT(x("Rufus"), x("Nessa"));
    EXPECT_GT(run.Find("UI Root/Home")->transform().Position().x, 0.0f);
    run.Press(engine::Key::LeftArrow);
    EXPECT_EQ(run.shown().NameAt(run.tabs().SelectedPlace()), "Nessa");
    run.Press(engine::Key::RightArrow);
    EXPECT_EQ(run.shown().NameAt(run.tabs().SelectedPlace()), "Rufus");
}

// No video gateway grants the free unlock, so its button never shows; the countdown of a running wait does.
// A gateway that can show one makes the button unlock its own padlock's item and start the wait again.
TEST(Shop, TheFreeUnlockButtonShowsOnlyWhenItCanGrant) {
    const engine::DateTime start = engine::DateTime::FromCivil(2026, 3, 14, 10, 0, 0);
    {
        ShopRun run("Hats", 0);
        EXPECT_FALSE(run.Active("UI Root/PanelHats/CadenasContainer/Bonnet_hat/ButtonUnlockItem"));
        run.save()._minutesPourAdItemHats = start.AddSeconds(-(17 * 60 + 54));
        run.Frame();
        EXPECT_TRUE(run.Active("UI Root/PanelHats/CadenasContainer/Bonnet_hat/ButtonUnlockItem"));
        EXPECT_FALSE(
            run.ButtonAt("UI Root/PanelHats/CadenasContainer/Bonnet_hat/ButtonUnlockItem")->isEnabled);
        EXPECT_EQ(run.LabelAt("UI Root/PanelHats/CadenasContainer/Bonnet_hat/ButtonUnlockItem/Label")->text,
                  "12:05 ");
    }
    ShopRun run("Hats", 0);
    auto& hats = run.shown();
    hats._rewardedVideoReady = true;
    run.Frame();
    const std::string button = "UI Root/PanelHats/CadenasContainer/Bonnet_hat/ButtonUnlockItem";
    EXPECT_TRUE(run.ButtonAt(button)->isEnabled);
    EXPECT_EQ(run.LabelAt(button + "/Label")->text, "Unlock for free");
    ASSERT_TRUE(run.Tap(button));
    const SaveData saved = run.SavedFile();
    EXPECT_TRUE(Has(saved._unlockedHats, "Bonnet_hat"));
    EXPECT_FALSE(Has(saved._unlockedHats, hats.NameAt(0))) << "its own padlock's item, not the first";
    EXPECT_EQ(saved.cupcakes, 0);
    run.Seconds(1.5f);
    EXPECT_EQ(run.info()._hatSelectedPath, "Bonnet_hat");
    EXPECT_EQ(run.LabelAt("UI Root/PanelHats/CadenasContainer/Fez1_hat/ButtonUnlockItem/Label")->text,
              "29:58 ");
}

TEST(Shop, TheSocialPageHatIsGiven) {
    ShopRun run("Hats", 0, [](SaveManager& save) { save._likedFacebookPage = true; });
    EXPECT_TRUE(Has(run.SavedFile()._unlockedHats, "christmas_hat"));
    EXPECT_FALSE(run.Active("UI Root/PanelHats/CadenasContainer/christmas_hat"));
}

}  // namespace
