#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/anim/Animator.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Random.h"
#include "engine/render/ParticleSystem.h"
#include "lottery/Loterie.h"
#include "lottery/LotteryOdds.h"
#include "progress/AllUnlockableElements.h"
#include "tests/ui/level/EndScreenRun.h"
#include "ui/level/MenuNavigation.h"

namespace {

using List = std::vector<std::int32_t>;
using Names = std::vector<std::string>;

constexpr int kCharacter = Loterie::kCharacter, kHat = Loterie::kHat, kBoard = Loterie::kBoard,
              kCupcakes = Loterie::kCupcakes, kTrick = Loterie::kTrick;

// The lottery screen, opened as the map opens it, on a fresh save that `prepare` changes first.
struct LotoRun : EndScreenRun {
    explicit LotoRun(std::function<void(SaveManager&)> prepare = {}, std::string lang = "en")
        : EndScreenRun({.scene = "Loto", .lang = std::move(lang), .prepare = std::move(prepare)}) {
        engine::Random::InitState(7);
        Frames(2);
    }
    ~LotoRun() {
        if (!ram_.empty()) std::filesystem::remove_all(ram_);
    }
    // Thousands of spins write thousands of saves: on a memory file system where there is one.
    void SaveInMemory() {
        if (!std::filesystem::is_directory("/dev/shm")) return;
        ram_ = "/dev/shm/cupcake-loto-" + std::to_string(::getpid());
        std::filesystem::create_directories(ram_);
        engine::DataFolder::Set(ram_);
    }
    Loterie& loto() const { return *Loterie::_singleton; }
    AllUnlockableElements& unlocks() const { return *loto().unlocks; }
    // One spin settled at once, its show skipped: the popup and the wheel never hold the next one back.
    void QuickSpin() {
        engine::Tweens::Manager().Clear();
        loto().StopAllCoroutines();
        loto().CancelInvoke();
        loto().okSpin = true;
        loto().free = true;
        loto().ClickButtonGo();
    }
    bool Tap(const std::string& path) {
        std::string error;
        const bool ok = engine::ui::UIInput::TapWidget(path, &error);
        EXPECT_TRUE(ok) << error;
        Frame();
        return ok;
    }
    float WheelAngle() const {
        const float z = loto().roue->transform().LocalEulerAngles().z;
        return std::fmod(std::fmod(z, 360.0f) + 360.0f, 360.0f);
    }

private:
    std::filesystem::path ram_;
};

AllUnlockableElements Catalogue(const std::function<void(AllUnlockableElements&)>& own = {}) {
    AllUnlockableElements u;
    u.Init();
    if (own) own(u);
    u.DoUnlockCheck();
    return u;
}

void OwnEverything(AllUnlockableElements& u) {
    for (const auto& i : u._listOfCharacters) u._unlockedCharacters.push_back(i._itemPathName);
    for (const auto& i : u._listOfHats) u._unlockedHats.push_back(i._itemPathName);
    for (const auto& i : u._listOfSkates) u._unlockedSkates.push_back(i._itemPathName);
    for (const auto& t : u._listOfTricks) u._unlockedTricks.push_back(t._trickName);
}

template <class T>
int Count(const std::vector<T>& list, const T& value) {
    return static_cast<int>(std::count(list.begin(), list.end(), value));
}

TEST(LoterieDrawList, BuiltFromWhatIsStillLocked) {
    const AllUnlockableElements fresh = Catalogue();
    const AllUnlockableElements owned = Catalogue(OwnEverything);
    const AllUnlockableElements onlyHats = Catalogue([](AllUnlockableElements& u) {
        OwnEverything(u);
        u._unlockedHats = {"No_hat"};
    });
    struct Case {
        const char* name;
        const AllUnlockableElements& catalogue;
        List initial, afterHat, afterCupcakes;
    } cases[] = {
        {"fresh", fresh, {0, 1, 2, 4, 3, 3}, {0, 2, 4, 3, 3}, {0, 1, 2, 4, 3}},
        {"everything owned", owned, {3, 3}, {3, 3}, {3}},
        {"only hats left", onlyHats, {1, 3, 3}, {3, 3}, {1, 3}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Loterie::InitialDrawList(c.catalogue), c.initial) << c.name;
        EXPECT_EQ(Loterie::DrawListAfter(kHat, c.catalogue), c.afterHat) << c.name;
        EXPECT_EQ(Loterie::DrawListAfter(kCupcakes, c.catalogue), c.afterCupcakes) << c.name;
    }
    const auto chances = Loterie::Chances(Loterie::InitialDrawList(fresh));
    for (int kind : {kCharacter, kHat, kBoard, kTrick}) EXPECT_DOUBLE_EQ(chances[kind], 1.0 / 6.0);
    EXPECT_DOUBLE_EQ(chances[kCupcakes], 2.0 / 6.0);
}

// A spin costs 200 cupcakes or a ticket; the prize and the payment are on disk as soon as the spin starts.
TEST(Loterie, PaymentAndTicket) {
    struct Case {
        int cupcakes;
        bool ticket;
        bool spins;
        int left;
    } cases[] = {{200, false, true, 0}, {199, false, false, 199}, {199, true, true, 199}, {0, true, true, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.cupcakes) + (c.ticket ? " with a ticket" : ""));
        LotoRun run([&](SaveManager& save) {
            save._totalCupcakes = c.cupcakes;
            save._tutoGetNessa = c.cupcakes == 199 ? 0 : 2;  // before the free-character offer, or after it
            save._scriptActualInfo->_freeTicket = c.ticket;
        });
        EXPECT_FALSE(run.info()._freeTicket);                  // the ticket is the screen's now
        EXPECT_TRUE(run.Active("UI Root/Screen/ButtonHome"));  // whoever cannot pay can leave
        EXPECT_EQ(run.LabelAt("UI Root/Screen/PriceCont/Price")->text, c.ticket ? "Free" : "200");
        EXPECT_EQ(run.ButtonAt("UI Root/Screen/ButtonLoterie")->isEnabled, c.spins);
        run.loto().tabProba = {kHat};
        std::string refused;
        engine::ui::UIInput::TapWidget("UI Root/Screen/ButtonLoterie", &refused);
        run.Frame();
        run.loto().ClickButtonGo();  // as a key would, past the button's own state
        EXPECT_EQ(run.save()._totalCupcakes, c.left);
        EXPECT_EQ(!run.loto().okSpin, c.spins);
        if (c.spins) {
            const SaveData saved = run.SavedFile();
            EXPECT_EQ(saved.cupcakes, c.left);
            EXPECT_EQ(saved._unlockedHats.size(), 2u);
        }
        EXPECT_EQ(AnalyticsData::_compteurLotoPayante, c.spins && !c.ticket ? 1 : 0);
        EXPECT_EQ(AnalyticsData::_compteurLotoGratuite, c.spins && c.ticket ? 1 : 0);
        const Names sent = run.analytics.Names();
        EXPECT_EQ(Count(sent, std::string("Loterie Win")), c.spins ? 1 : 0);
        EXPECT_EQ(Count(sent, std::string("LoterieEnter")), 1);
    }
}

// A paid spin counts the total down by 20 a frame, then shows the new total when the wheel stops.
TEST(Loterie, PaidCountDownThenTheNewTotal) {
    LotoRun run([](SaveManager& save) {
        save._totalCupcakes = 410;
        save._tutoGetNessa = 2;
    });
    run.loto().tabProba = {kCupcakes};
    run.Tap("UI Root/Screen/ButtonLoterie");
    for (const char* idle : {"ButtonLoterie", "ButtonHome", "ButtonOdds"})  // greyed while the wheel turns
        EXPECT_FALSE(run.ButtonAt(std::string("UI Root/Screen/") + idle)->isEnabled) << idle;
    engine::ui::Label* total = run.LabelAt("UI Root/Screen/CupcakePanel/TotalCupcake");
    std::vector<std::string> shown;
    for (int i = 0; i < 14; ++i) {
        run.Frame();
        if (shown.empty() || shown.back() != total->text) shown.push_back(total->text);
    }
    EXPECT_EQ(shown.front(), "390");
    EXPECT_EQ(shown.back(), "210");
    EXPECT_EQ(shown.size(), 10u);
    const int won = run.loto()._cupcakesWon;
    EXPECT_EQ(run.save()._totalCupcakes, 210 + won);
    run.Seconds(7.2f);
    EXPECT_EQ(total->text, std::to_string(210 + won));
    run.loto().ClickButtonContinue();
    run.Seconds(1.0f);
    EXPECT_EQ(run.ButtonAt("UI Root/Screen/ButtonLoterie")->isEnabled, 210 + won >= 200);
    EXPECT_TRUE(run.ButtonAt("UI Root/Screen/ButtonHome")->isEnabled);
}

// Consolation prizes: 25, 50, 100 or 150, with their label and analytics value; 150 on 10 makes 160.
TEST(Loterie, ConsolationPrizes) {
    LotoRun run([](SaveManager& save) { save._tutoGetNessa = 2; });
    std::vector<int> seen;
    for (int i = 0; i < 60 && Count(seen, 150) == 0; ++i) {
        run.save()._totalCupcakes = 210;
        run.loto().tabProba = {kCupcakes};
        run.loto().okSpin = true;
        run.loto().ClickButtonGo();
        const int won = run.loto()._cupcakesWon;
        seen.push_back(won);
        ASSERT_TRUE(won == 25 || won == 50 || won == 100 || won == 150) << won;
        EXPECT_EQ(run.save()._totalCupcakes, 10 + won);
        EXPECT_EQ(run.SavedFile().cupcakes, 10 + won);
        EXPECT_EQ(run.LabelAt("UI Root/PopupResult/ResultBackground/ResultNumber")->text,
                  "X" + std::to_string(won));
        EXPECT_EQ(AnalyticsData::_typeDePrixCupcakeGagne, "Cupcakes " + std::to_string(won));
        EXPECT_EQ(run.loto().tabProba, (List{0, 1, 2, 4, 3}));
        run.Frame();
    }
    ASSERT_EQ(Count(seen, 150), 1);
    EXPECT_EQ(run.save()._totalCupcakes, 160);

    // The video offer after a consolation prize (no screen opens it yet): its answers are reported with the
    // prize, and a watched video makes the next spin free.
    run.loto().ClickVideo();
    ASSERT_EQ(run.analytics.sent.back().name, "LoterieConsolation");
    EXPECT_EQ(run.analytics.sent.back().parameters.at(0).first, "Cupcakes 150");
    EXPECT_EQ(std::get<bool>(run.analytics.sent.back().parameters.at(0).second), true);
    run.loto().ClosePopupVideoRewarded();
    EXPECT_TRUE(run.loto().free);
    EXPECT_EQ(run.LabelAt("UI Root/Screen/PriceCont/Price")->text, "Free");
}

// The tutorial spin gives Nessa whatever is drawn, once in the lists, moves the offer on and stops the wheel
// on the character sector; the way home opens only then.
TEST(Loterie, TutorialSpinAlwaysGivesNessa) {
    struct Case {
        const char* name;
        bool nessaOwned;
        List drawn;
    } cases[] = {{"cupcakes drawn", false, {kCupcakes}},
                 {"Nessa already owned", true, {kCupcakes}},
                 {"a hat drawn", false, {kHat}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LotoRun run([&](SaveManager& save) {
            save._tutoGetNessa = 1;
            save._totalCupcakes = 0;  // the tutorial spin never waits for cupcakes
        });
        if (c.nessaOwned) {
            run.unlocks()._unlockedCharacters.push_back("Nessa");
            run.unlocks().DoUnlockCheck();
        }
        EXPECT_FALSE(run.Active("UI Root/Screen/ButtonHome"));
        EXPECT_EQ(run.loto().navigationManager->UiArray.size(), 2u);  // the spin and the odds, not home
        EXPECT_EQ(run.LabelAt("UI Root/Screen/PriceCont/Price")->text, "Free");
        run.Tap("UI Root/Screen/ButtonOdds");  // the odds tell the sure thing
        EXPECT_EQ(run.LabelAt("UI Root/OddsPanel/Row0/Percent")->text, "100%");
        EXPECT_EQ(run.LabelAt("UI Root/OddsPanel/Row3/Percent")->text, "0%");
        run.Tap("UI Root/OddsPanel/ButtonClose");
        run.Seconds(0.5f);
        run.loto().tabProba = c.drawn;
        run.Tap("UI Root/Screen/ButtonLoterie");
        EXPECT_EQ(run.loto().result, kCharacter);
        EXPECT_EQ(Count(run.unlocks()._unlockedCharacters, std::string("Nessa")), 1);
        const SaveData saved = run.SavedFile();
        EXPECT_EQ(saved.tutoGetNessa, 2);
        EXPECT_EQ(Count(saved._unlockedCharacters, std::string("Nessa")), 1);
        EXPECT_EQ(saved.cupcakes, 0);
        EXPECT_EQ(Count(run.loto().tabProba, kCharacter), 0);
        run.Seconds(7.2f);
        EXPECT_NEAR(run.WheelAngle(), Loterie::WheelAngle(kCharacter), Loterie::kJitter + 0.01f);
        EXPECT_TRUE(run.loto().resultOn);
        EXPECT_FALSE(run.loto().particleRoue->IsPlaying());
        EXPECT_EQ(run.LabelAt("UI Root/PopupResult/ResultBackground/ResultName")->text, "Nessa");
        EXPECT_EQ(run.LabelAt("UI Root/PopupResult/ResultBackground/ResultText")->text,
                  "You won a new character!");
        EXPECT_TRUE(run.loto().modelGain);
        EXPECT_TRUE(run.Active("UI Root/Screen/ButtonHome"));
        run.Tap("UI Root/PopupResult/ResultBackground/ButtonContinue");
        run.Seconds(1.0f);
        run.Tap("UI Root/Screen/ButtonHome");
        run.Frames(3);
        EXPECT_EQ(run.Scene(), "LevelSelection");
        const Names sent = run.analytics.Names();
        ASSERT_GE(sent.size(), 2u);
        EXPECT_EQ((Names{sent.end() - 2, sent.end()}), (Names{"LoterieOut", "LoterieTuto"}));
        EXPECT_EQ(AnalyticsData::_versSceneDepuisLotoTuto, "LevelSelection");
    }
}

// Once the last locked hat is won, no later spin of the visit gives a hat, and the odds say so.
TEST(Loterie, AfterTheLastHatNoMoreHats) {
    LotoRun run([](SaveManager& save) { save._tutoGetNessa = 2; });
    run.SaveInMemory();
    for (const auto& hat : run.unlocks()._listOfHats)
        if (hat._itemPathName != "Cap_hat") run.unlocks()._unlockedHats.push_back(hat._itemPathName);
    run.unlocks().DoUnlockCheck();
    run.loto().tabProba = {kHat};
    run.QuickSpin();
    EXPECT_EQ(run.loto()._wonItem, "Cap_hat");
    EXPECT_TRUE(run.unlocks()._lockedHats.empty());
    for (int i = 0; i < 300; ++i) {
        run.QuickSpin();
        ASSERT_NE(run.loto().result, kHat) << "spin " << i;
        ASSERT_EQ(Count(run.loto().tabProba, kHat), 0);
        run.Frame();
    }
    run.Seconds(8.0f);  // the last popup
    run.loto().ClickButtonContinue();
    run.Seconds(1.0f);
    run.Tap("UI Root/Screen/ButtonOdds");
    EXPECT_EQ(run.LabelAt("UI Root/OddsPanel/Row1/Percent")->text, "0%");
    EXPECT_EQ(run.LabelAt("UI Root/OddsPanel/Row1/Name")->text, "A new hat (all won)");
}

// Over many seeded spins each kind comes up as often as the draw list of its spin says, and every item won
// was one the player lacked. The catalogue is given back now and then so that the item kinds stay in play.
TEST(Loterie, TenThousandSpinsFollowTheDrawList) {
    LotoRun run([](SaveManager& save) { save._tutoGetNessa = 2; });
    run.SaveInMemory();
    engine::Random::InitState(20261226);
    std::array<double, 5> expected{}, variance{}, observed{};
    for (int spin = 0; spin < 10000; ++spin) {
        if (spin % 40 == 0) {
            AllUnlockableElements& u = run.unlocks();
            u._unlockedCharacters = AllUnlockableElements::kNewPlayerCharacters;
            u._unlockedHats = AllUnlockableElements::kNewPlayerHats;
            u._unlockedSkates = AllUnlockableElements::kNewPlayerSkates;
            u._unlockedTricks = AllUnlockableElements::kNewPlayerTricks;
            u.DoUnlockCheck();
            run.loto().tabProba = Loterie::InitialDrawList(u);
        }
        const auto chances = Loterie::Chances(run.loto().tabProba);
        for (int k = 0; k < 5; ++k) {
            expected[k] += chances[k];
            variance[k] += chances[k] * (1.0 - chances[k]);
        }
        const AllUnlockableElements before = run.unlocks();
        run.QuickSpin();
        const int kind = run.loto().result;
        observed[kind] += 1.0;
        if (kind != kCupcakes) {
            const Names& locked = kind == kCharacter ? before._lockedCharacters
                                  : kind == kHat     ? before._lockedHats
                                  : kind == kBoard   ? before._lockedSkates
                                                     : before._lockedTricks;
            ASSERT_EQ(Count(locked, run.loto()._wonItem), 1) << "spin " << spin << " gave an owned item";
        }
        run.Frame();
    }
    for (int k = 0; k < 5; ++k)
        EXPECT_LE(std::abs(observed[k] - expected[k]), 4.5 * std::sqrt(variance[k]))
            << "kind " << k << ": " << observed[k] << " against " << expected[k];
    for (const Names* list : {&run.unlocks()._unlockedCharacters, &run.unlocks()._unlockedHats})
        for (const std::string& name : *list) EXPECT_EQ(Count(*list, name), 1) << name;
}

// A prize whose model is missing is still given and saved; the popup shows its name alone.
TEST(Loterie, MissingModelStillGivesThePrize) {
    LotoRun run([](SaveManager& save) {
        save._totalCupcakes = 200;
        save._tutoGetNessa = 2;
    });
    AllUnlockableElements& u = run.unlocks();
    u._listOfCharacters.push_back({"Ghost", "Hollis", 500, 0.5f, 22});
    for (const auto& c : u._listOfCharacters)
        if (c._itemPathName != "Ghost") u._unlockedCharacters.push_back(c._itemPathName);
    u.DoUnlockCheck();
    ASSERT_EQ(u._lockedCharacters, Names{"Ghost"});
    run.loto().tabProba = {kCharacter};
    run.Tap("UI Root/Screen/ButtonLoterie");
    const SaveData saved = run.SavedFile();
    EXPECT_EQ(saved.cupcakes, 0);
    EXPECT_EQ(Count(saved._unlockedCharacters, std::string("Ghost")), 1);
    EXPECT_FALSE(run.loto().modelGain);
    run.Seconds(7.5f);
    EXPECT_TRUE(run.loto().resultOn);
    EXPECT_EQ(run.LabelAt("UI Root/PopupResult/ResultBackground/ResultName")->text, *Lang::Get("Hollis"));
    run.Tap("UI Root/PopupResult/ResultBackground/ButtonContinue");
    run.Seconds(1.0f);
    EXPECT_TRUE(run.loto().okSpin);
}

// A draw list out of step with the catalogue (a kind of which everything is owned) gives cupcakes, never an
// owned item again; so does every spin once everything is owned.
TEST(Loterie, AKindWithNothingLeftGivesCupcakes) {
    LotoRun run([](SaveManager& save) { save._tutoGetNessa = 2; });
    AllUnlockableElements& u = run.unlocks();
    for (const auto& h : u._listOfHats) u._unlockedHats.push_back(h._itemPathName);
    u.DoUnlockCheck();
    const Names hats = u._unlockedHats;
    run.loto().tabProba = {kHat};
    run.QuickSpin();
    EXPECT_EQ(run.loto().result, kCupcakes);
    EXPECT_EQ(u._unlockedHats, hats);
    EXPECT_EQ(run.save()._totalCupcakes, run.loto()._cupcakesWon);
    EXPECT_GT(run.loto()._cupcakesWon, 0);

    // With everything owned, every spin gives cupcakes.
    OwnEverything(u);
    u.DoUnlockCheck();
    run.loto().tabProba = Loterie::InitialDrawList(u);
    for (int i = 0; i < 50; ++i) {
        run.QuickSpin();
        ASSERT_EQ(run.loto().result, kCupcakes);
    }
}

// Each kind's popup: its title, its name, its model (the trick on Rufus and his board), its link to the shop.
// The shop is not in this build: the lottery says so in the log and stays usable.
TEST(LotoScreen, EachPrizeLinksToItsShopTab) {
    struct Case {
        int kind;
        const char* title;
        const char* tab;
        const char* sprite;
    } cases[] = {{kCharacter, "You won a new character!", "Characters", "button_character"},
                 {kHat, "You won a new hat!", "Hats", "button_hat"},
                 {kBoard, "You won a new board!", "Skates", "button_skate"},
                 {kTrick, "You won a new trick!", "Tricks", "button_figure"}};
    LotoRun run([](SaveManager& save) {
        save._totalCupcakes = 1000;
        save._tutoGetNessa = 2;
    });
    // The shop is left out so that the screen stays for every kind; leaving for it is tested below.
    run.engine().UnregisterScene("Selection");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tab);
        run.loto().tabProba = {c.kind};
        run.Tap("UI Root/Screen/ButtonLoterie");
        run.Seconds(7.5f);
        ASSERT_TRUE(run.loto().resultOn);
        EXPECT_EQ(run.LabelAt("UI Root/PopupResult/ResultBackground/ResultText")->text, c.title);
        EXPECT_FALSE(run.LabelAt("UI Root/PopupResult/ResultBackground/ResultName")->text.empty());
        EXPECT_TRUE(run.loto().modelGain && run.loto().modelGain->ActiveSelf());
        EXPECT_EQ(static_cast<bool>(run.loto().modelGain2), c.kind == kTrick);
        if (c.kind == kTrick) {  // Rufus plays the won trick
            auto* animator = run.loto().modelGain->GetComponentInChildren<engine::Animator>(true);
            ASSERT_TRUE(animator);
            EXPECT_EQ(animator->CurrentStateName(), "trick" + run.loto().trickAnimChar);
        }
        EXPECT_EQ(run.loto().buttonLink->spriteName, c.sprite);
        run.Tap("UI Root/PopupResult/ResultBackground/ButtonLink");
        EXPECT_EQ(run.info()._typeOfInventory, c.tab);
        EXPECT_EQ(AnalyticsData::_versSceneDepuisLoto, std::string("Selection_") + c.tab);
        EXPECT_EQ(Count(run.analytics.Names(), std::string("LoterieOut")), 0);  // nobody left
        run.Frames(3);
        EXPECT_EQ(run.Scene(), "Loto");
        EXPECT_FALSE(run.loto()._askedForLoadingOnce);
        EXPECT_FALSE(run.Active("UI Root/LoadingScreen"));
        run.Tap("UI Root/PopupResult/ResultBackground/ButtonContinue");
        run.Seconds(1.0f);
        EXPECT_TRUE(run.loto().okSpin);
        EXPECT_FALSE(run.loto().modelGain);
    }
    {  // the trick came last: it joined the skater's tricks
        const auto& selected = run.info()._listOfTricksSelected;
        EXPECT_EQ(run.save()._newTrickUnlockedID, static_cast<int>(selected.size()));
        EXPECT_EQ(selected.back()._trickName, run.loto()._wonItem);
    }
}

// Keys only: the spin, the popup's buttons and the way home, with the hand on the selection.
TEST(LotoScreen, TheLinkOpensTheShopOnTheWonTab) {
    LotoRun run([](SaveManager& save) {
        save._totalCupcakes = 1000;
        save._tutoGetNessa = 2;
    });
    run.loto().tabProba = {kHat};
    run.Tap("UI Root/Screen/ButtonLoterie");
    run.Seconds(7.5f);
    ASSERT_TRUE(run.loto().resultOn);
    run.Tap("UI Root/PopupResult/ResultBackground/ButtonLink");
    EXPECT_EQ(Count(run.analytics.Names(), std::string("LoterieOut")), 1);
    ASSERT_TRUE(run.RunUntil([&] { return run.Scene() == "Selection"; }, 120));
    EXPECT_EQ(run.info()._typeOfInventory, "Hats");
}

TEST(LotoScreen, KeysSpinCloseAndLeave) {
    LotoRun run([](SaveManager& save) {
        save._totalCupcakes = 400;
        save._tutoGetNessa = 2;
    });
    run.engine().UnregisterScene("Selection");  // the link stays on this screen
    run.loto().tabProba = {kBoard};
    run.Frames(5);
    run.Press(engine::Key::Space);
    EXPECT_FALSE(run.loto().okSpin);
    run.Seconds(7.5f);
    ASSERT_TRUE(run.loto().resultOn);
    run.Press(engine::Key::LeftArrow);  // to the shop link
    run.Press(engine::Key::Space);
    EXPECT_EQ(run.info()._typeOfInventory, "Skates");
    run.Seconds(0.3f);
    run.Press(engine::Key::RightArrow);  // to continue
    run.Press(engine::Key::Space);
    run.Seconds(1.0f);
    EXPECT_TRUE(run.loto().okSpin);
    run.Press(engine::Key::RightArrow);  // to the home button
    run.Press(engine::Key::Space);
    run.Frames(3);
    EXPECT_EQ(run.Scene(), "LevelSelection");
}

// The lottery has music of its own while the menu music is stopped, unless the player switched music off.
TEST(LotoScreen, ItsOwnMusicPlaysUnlessMusicIsOff) {
    for (bool on : {true, false}) {
        LotoRun run([on](SaveManager& save) {
            save._tutoGetNessa = 2;
            save._scriptActualInfo->_enableMusic = on;
        });
        run.Frames(3);
        const auto* music = run.Find("UI Root/SoundManagerLoto/Music")->GetComponent<engine::AudioSource>();
        ASSERT_TRUE(music->clip) << on;
        EXPECT_EQ(music->clip->path(), "Musique/Loto");
        EXPECT_TRUE(music->loop);
        EXPECT_EQ(music->isPlaying(), on);
    }
}

// Continue tapped while the popup is still coming in: back to idle, nothing of the prize left on screen.
TEST(LotoScreen, ContinueBeforeThePopupHasOpened) {
    LotoRun run([](SaveManager& save) {
        save._tutoGetNessa = 2;
        save._scriptActualInfo->_freeTicket = true;
    });
    run.loto().tabProba = {kTrick};
    run.Tap("UI Root/Screen/ButtonLoterie");
    ASSERT_TRUE(run.RunUntil([&] { return run.loto().resultOn; }, 400));
    run.Frame();
    run.loto().ClickButtonContinue();
    run.Seconds(1.2f);
    EXPECT_TRUE(run.loto().okSpin);
    EXPECT_FALSE(run.loto().resultOn);
    EXPECT_FALSE(run.loto().modelGain);
    EXPECT_FALSE(run.loto().modelGain2);
    EXPECT_FALSE(run.Active("UI Root/PopupResult"));
    EXPECT_EQ(run.LabelAt("UI Root/Screen/PriceCont/Price")->text, "200");  // the ticket is used up
}

// The odds panel shows the next spin's chances in the player's language.
TEST(LotoScreen, OddsPanelInEachLanguage) {
    struct Case {
        const char* lang;
        const char* title;
    } cases[] = {{"en", "What can I win?"},
                 {"fr", "Qu'est-ce que je peux gagner ?"},
                 {"de", "Was kann ich gewinnen?"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lang);
        LotoRun run([](SaveManager& save) { save._tutoGetNessa = 2; }, c.lang);
        run.Tap("UI Root/Screen/ButtonOdds");
        ASSERT_TRUE(run.Active("UI Root/OddsPanel"));
        EXPECT_EQ(run.LabelAt("UI Root/OddsPanel/Title")->text, c.title);
        for (int kind : {kCharacter, kHat, kBoard, kTrick})
            EXPECT_EQ(run.LabelAt("UI Root/OddsPanel/Row" + std::to_string(kind) + "/Percent")->text, "17%");
        EXPECT_EQ(run.LabelAt("UI Root/OddsPanel/Row3/Percent")->text, "33%");
        EXPECT_EQ(run.LabelAt("UI Root/OddsPanel/Row3/Name")->text, *Lang::Get("OddsCupcakes"));
        // The spin button lies under the panel: a tap there does nothing.
        std::string error;
        engine::ui::UIInput::TapWidget("UI Root/Screen/ButtonLoterie", &error);
        run.Frame();
        EXPECT_TRUE(run.loto().okSpin);
        run.Press(engine::Key::Space);  // the hand is on the close button
        run.Seconds(0.5f);
        EXPECT_FALSE(run.Active("UI Root/OddsPanel"));
    }
}

}  // namespace
