/*
 * Settles finished runs against a player's saved progress and checks the outcome, without loading
 * a level or a scene. A test builds a run with RunOf and a save with Fresh, sets the fields its
 * case depends on, and passes both to Win or Crash. These change the save in place and also return
 * a result, so the assertions look in two places: the result for what this run brought, the
 * progress for what stays. The last two tests also put the easy mode rule and the tutorial lookup
 * through tables of inputs directly.
 */
#include <gtest/gtest.h>

#include "ui/level/LevelSettlement.h"
#include "ui/level/TutorialLevels.h"

namespace {

using Flags = std::array<bool, 3>;
using S = LevelSettlement;

// The level number is 5 throughout, so a test decides whether a win can unlock anything by setting
// maxLevelUnlocked around it. The time has a fraction on purpose, as a save keeps whole seconds.
S::Run RunOf(Flags met, int score = 100, int cupcakes = 7, float time = 20.6f) {
    return {.code = "M1N5",
            .levelID = 5,
            .played = 5,
            .met = met,
            .score = score,
            .cupcakes = cupcakes,
            .time = time};
}

// The bests start at 0 rather than empty, because an empty best is a state of its own that a win
// does not fill in (see BestScoreAndTime).
S::Progress Fresh() {
    return {.bestScore = 0, .bestTime = 0, .giftTaken = false};
}

// In each row, shown is what was saved before, earned is what was met and not yet saved, and after
// is the two combined: saved {1,0,0} with met {1,1,1} earns {0,1,1} and leaves {1,1,1}.
TEST(LevelSettlement, WinStarsUnlocksAndGift) {
    const struct Case {
        const char* name;
        Flags saved, met;
        bool giftTaken;
        // expected
        Flags shown, earned, after;
        // The first objective alone picks the text: saved before gives Win_Replay, met for the
        // first time gives Win_Unlock, otherwise Win_Play, even when the second one was met.
        const char* result;
        // The stars flag needs the first objective to be newly met, while unlocked only needs it
        // met in this run, so a replay can set one without the other. A gift needs all three
        // objectives done after the run and no gift taken yet.
        bool nextOpen, unlocked, stars, gift;
    } cases[] = {
        {"first win, all three", {}, {1, 1, 1}, false, {}, {1, 1, 1}, {1, 1, 1}, "Win_Unlock", 1, 1, 1, 1},
        {"second objective only", {}, {0, 1, 0}, false, {}, {0, 1, 0}, {0, 1, 0}, "Win_Play", 0, 0, 0, 0},
        {"nothing met", {}, {}, false, {}, {}, {}, "Win_Play", 0, 0, 0, 0},
        {"replay, nothing new", {1, 0, 0}, {}, false, {1, 0, 0}, {}, {1, 0, 0}, "Win_Replay", 1, 0, 0, 0},
        // Met again, the first objective opens the next level if it is not open (a save from an older game).
        {"replay, the last two now",
         {1, 0, 0},
         {1, 1, 1},
         false,
         {1, 0, 0},
         {0, 1, 1},
         {1, 1, 1},
         "Win_Replay",
         1,
         1,
         0,
         1},
        {"all done before, gift taken",
         {1, 1, 1},
         {},
         true,
         {1, 1, 1},
         {},
         {1, 1, 1},
         "Win_Replay",
         1,
         0,
         0,
         0},
        {"all done before, gift left",
         {1, 1, 1},
         {},
         false,
         {1, 1, 1},
         {},
         {1, 1, 1},
         "Win_Replay",
         1,
         0,
         0,
         1},
        {"flags never turn false",
         {0, 1, 1},
         {1, 0, 0},
         true,
         {0, 1, 1},
         {1, 0, 0},
         {1, 1, 1},
         "Win_Unlock",
         1,
         1,
         1,
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        S::Progress p = Fresh();
        p.objectives = c.saved;
        p.giftTaken = c.giftTaken;
        // Equal to the run's own level, so meeting the first objective has a next level to open
        // and moves this to 6.
        p.maxLevelUnlocked = 5;
        const S::Result r = S::Win(RunOf(c.met), p);
        EXPECT_EQ(r.starsShown, c.shown);
        EXPECT_EQ(r.starsEarned, c.earned);
        EXPECT_EQ(p.objectives, c.after);
        EXPECT_EQ(r.result, c.result);
        EXPECT_EQ(r.nextLevelOpen, c.nextOpen);
        EXPECT_EQ(r.unlockedNextLevel, c.unlocked);
        EXPECT_EQ(p.maxLevelUnlocked, c.unlocked ? 6 : 5);
        EXPECT_EQ(p.lastLevelUnlockedStars, c.stars ? 2 : 1);
        EXPECT_EQ(r.giftOffered, c.gift);
        EXPECT_EQ(r.canTranslate, c.met[0]);
    }
}

// Winning an earlier level again never closes what is open.
TEST(LevelSettlement, WinNeverLowersTheUnlockedLevel) {
    S::Progress p = Fresh();
    // Well past the 6 that winning level 5 would open; canTranslate still turns true, since it
    // follows the objective met and not the unlocking.
    p.maxLevelUnlocked = 12;
    const S::Result r = S::Win(RunOf({1, 0, 0}), p);
    EXPECT_EQ(p.maxLevelUnlocked, 12);
    EXPECT_FALSE(r.unlockedNextLevel);
    EXPECT_TRUE(r.canTranslate);
}

// An equal score is no new best, and an empty best stays empty whatever the score.
TEST(LevelSettlement, BestScoreAndTime) {
    const struct Case {
        std::optional<int> best;
        int score;
        std::optional<int> bestAfter;
        bool newBest;
    } cases[] = {
        {0, 100, 100, true},
        {500, 100, 500, false},
        {100, 100, 100, false},
        {std::nullopt, 100, std::nullopt, false},
    };
    for (const Case& c : cases) {
        for (bool win : {true, false}) {
            S::Progress p = Fresh();
            p.bestScore = c.best;
            // The same number seeds the time, so the 0 row shows a slower 25 s replacing it, and
            // the 500 row shows that a changed time does not count as a new best.
            p.bestTime = c.best;
            const S::Result r =
                win ? S::Win(RunOf({}, c.score, 3, 25.9f), p) : S::Crash(RunOf({}, c.score), p);
            EXPECT_EQ(p.bestScore, c.bestAfter) << c.score << " win " << win;
            EXPECT_EQ(r.newBest, c.newBest) << c.score << " win " << win;
            // A win keeps its whole seconds as the level's time, slower or not; a crash keeps none.
            if (win)
                EXPECT_EQ(p.bestTime, c.best ? std::optional<int>(25) : std::nullopt);
            else
                EXPECT_EQ(p.bestTime, c.best);
        }
    }
}

// A run with the landing helper never touches the save's bests: they are kept apart.
TEST(LevelSettlement, AssistedRunsLeaveTheBestsAlone) {
    for (bool win : {true, false}) {
        S::Progress p = Fresh();
        p.bestScore = 10;
        p.bestTime = 40;
        // 900 points would beat the saved 10, and a won run's 25 s would replace the 40, so only
        // the assisted flag can keep them.
        S::Run run = win ? RunOf({}, 900, 3, 25.9f) : RunOf({}, 900);
        run.assisted = true;
        const S::Result r = win ? S::Win(run, p) : S::Crash(run, p);
        EXPECT_EQ(p.bestScore, 10) << "win " << win;
        EXPECT_EQ(p.bestTime, 40) << "win " << win;
        EXPECT_FALSE(r.newBest);
    }
}

// One progress goes through all the steps here, so each step sets again the fields it relies on.
TEST(LevelSettlement, CupcakesDeathsAndTheFirstLevel) {
    S::Progress p = Fresh();
    p.deaths = 4;
    S::Result r = S::Win(RunOf({}, 10, 42), p);
    EXPECT_EQ(r.cupcakesCredited, 42);
    EXPECT_EQ(p.deaths, 0);
    EXPECT_EQ(p.tutoGetNessa, 0);

    S::Run first = RunOf({});
    first.code = std::string(TutorialLevels::kFirst);
    // Winning the first level moves the value from 0 to 1 only; a value already at 1 or 2 is left
    // as it is.
    for (auto [before, after] : {std::pair{0, 1}, std::pair{1, 1}, std::pair{2, 2}}) {
        p.tutoGetNessa = before;
        S::Win(first, p);
        EXPECT_EQ(p.tutoGetNessa, after);
    }

    p.deaths = 0;
    r = S::Crash(RunOf({1, 1, 1}, 10, 42), p);
    EXPECT_EQ(r.cupcakesCredited, 0);
    EXPECT_TRUE(r.heartSpent);
    EXPECT_FALSE(r.nextLevelOpen);
    EXPECT_EQ(r.starsEarned, Flags{});
    EXPECT_EQ(p.objectives, Flags{});  // what a crashed run met is not kept
    EXPECT_EQ(r.result, "Mort_Play");
    EXPECT_EQ(p.deaths, 1);
    // With objectives saved earlier, a crash gives the replay text and still shows those stars.
    p.objectives = {1, 0, 1};
    r = S::Crash(RunOf({}), p);
    EXPECT_EQ(r.result, "Mort_Replay");
    EXPECT_EQ(r.starsShown, (Flags{1, 0, 1}));
}

// Level 15 is the seam between two rules: level 14 accepts 3 deaths and refuses 5, level 16 does
// the opposite, and 15 accepts both 8 and 10. The suggestions also run out: 23 is accepted but 28
// is not, 80 but not 85.
TEST(LevelSettlement, EasyModeSuggestion) {
    const struct Case {
        int level, deaths;
        bool suggested;
    } cases[] = {{1, 3, true},   {1, 5, false},   {15, 8, true},  {15, 10, true},  {1, 23, true},
                 {1, 28, false}, {14, 5, false},  {14, 3, true},  {16, 3, false},  {16, 5, true},
                 {35, 80, true}, {35, 85, false}, {20, 0, false}, {13, 10, false}, {20, 12, false}};
    for (const Case& c : cases)
        EXPECT_EQ(S::SuggestsEasyMode(c.level, c.deaths), c.suggested) << c.level << " " << c.deaths;

    // Only in the normal mode, counted by the crash that settles.
    for (const char* mode : {"hard", "easy"}) {
        S::Progress p = Fresh();
        p.gameMode = mode;
        // The crash adds its own death before asking, which makes 3, a count that is suggested at
        // low levels.
        p.deaths = 2;
        S::Run run = RunOf({});
        run.played = 3;
        EXPECT_EQ(S::Crash(run, p).easyModeSuggested, std::string(mode) == "hard");
    }
}

// A tutorial counts as passed once the highest unlocked level is above its own number: M1N2 is not
// passed at 2 but is at 3. Other codes have no entry, so Of gives null for them.
TEST(LevelSettlement, TutorialLevelsAndTheirThresholds) {
    const struct Case {
        const char* code;
        int maxLevel;
        bool tutorial, passed;
    } cases[] = {{"M1N1", 1, true, false},  {"M1N1", 2, true, true},   {"M1N2", 2, true, false},
                 {"M1N2", 3, true, true},   {"M1N3", 3, true, false},  {"M1N3", 36, true, true},
                 {"M1N4", 1, false, false}, {"M2N01", 1, false, false}};
    for (const Case& c : cases) {
        EXPECT_EQ(TutorialLevels::Of(c.code) != nullptr, c.tutorial) << c.code;
        EXPECT_EQ(TutorialLevels::Passed(c.code, c.maxLevel), c.passed) << c.code << " " << c.maxLevel;
    }
    EXPECT_TRUE(TutorialLevels::Of("M1N1")->twoCards);
    EXPECT_FALSE(TutorialLevels::Of("M1N3")->twoCards);
}

}  // namespace
