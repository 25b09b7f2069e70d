/*
 * Settles a finished run by fixed rules, changing just the Progress it is given and returning what
 * there is to show. Win merges the run's objectives into the saved flags, while Crash leaves them
 * alone and counts a death; both let SettleBest raise the best score. Win clears the death count
 * that Crash passes to SuggestsEasyMode.
 */
#include "ui/level/LevelSettlement.h"

#include "ui/level/TutorialLevels.h"

namespace {

constexpr int kFirstWorldLevels = 15;

}  // namespace

bool LevelSettlement::SuggestsEasyMode(int level, int deaths) {
    const bool firstWorld = level <= kFirstWorldLevels &&
                            (deaths == 3 || deaths == 8 || deaths == 13 || deaths == 18 || deaths == 23);
    // The bound is 14, so level 15 passes both tests: there the 3rd and 8th crashes count as well
    // as the 5th and 10th.
    const bool later = level > kFirstWorldLevels - 1 && deaths % 5 == 0 && deaths >= 5 && deaths <= 80;
    return firstWorld || later;
}

void LevelSettlement::SettleBest(const Run& run, Progress& progress, Result& result) {
    if (!run.assisted && progress.bestScore && *progress.bestScore < run.score) {
        progress.bestScore = run.score;
        result.newBest = true;
    }
}

LevelSettlement::Result LevelSettlement::Win(const Run& run, Progress& progress) {
    Result r;
    const std::array<bool, kObjectives> before = progress.objectives;
    r.nextLevelOpen = run.met[0] || before[0];
    r.starsShown = before;
    for (int k = 0; k < kObjectives; ++k) {
        // Compared with the flags from before the run, so an objective met again earns no second
        // star.
        r.starsEarned[k] = run.met[k] && !before[k];
        progress.objectives[k] = before[k] || run.met[k];
    }
    r.result = before[0] ? "Win_Replay" : run.met[0] ? "Win_Unlock" : "Win_Play";
    if (run.met[0]) {
        r.canTranslate = true;
        // Winning level 4 with 4 unlocked opens 5; replaying level 2 afterwards leaves the 5
        // alone.
        if (progress.maxLevelUnlocked < run.levelID + 1) {
            progress.maxLevelUnlocked = run.levelID + 1;
            r.unlockedNextLevel = true;
        }
    }
    if (r.starsEarned[0]) ++progress.lastLevelUnlockedStars;
    r.cupcakesCredited = run.cupcakes;
    SettleBest(run, progress, r);
    if (run.code == TutorialLevels::kFirst && progress.tutoGetNessa == 0) progress.tutoGetNessa = 1;
    if (progress.bestTime && !run.assisted) progress.bestTime = static_cast<int>(run.time);
    progress.deaths = 0;
    const bool allDone = progress.objectives[0] && progress.objectives[1] && progress.objectives[2];
    r.giftOffered = allDone && !progress.giftTaken;
    return r;
}

LevelSettlement::Result LevelSettlement::Crash(const Run& run, Progress& progress) {
    Result r;
    r.starsShown = progress.objectives;
    r.result = progress.objectives[0] ? "Mort_Replay" : "Mort_Play";
    r.heartSpent = true;
    ++progress.deaths;
    r.easyModeSuggested = progress.gameMode == "hard" && SuggestsEasyMode(run.played, progress.deaths);
    SettleBest(run, progress, r);
    return r;
}
