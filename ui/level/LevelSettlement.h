#pragma once

#include <array>
#include <optional>
#include <string>

// The rules that turn a finished run into progress, with no scene: the stars a run earns, whether the next
// level opens, the cupcakes credited, the best score and time, whether the level's gift is offered, and the
// crashes counted towards the easy-mode suggestion. The end screen copies the player's progress in, settles
// once per run, copies it back, and shows the result; Win and Crash change only the progress they are given.
class LevelSettlement {
public:
    static constexpr int kObjectives = 3;

    // What the run did.
    struct Run {
        std::string code;  // the level's code ("M1N5")
        int levelID = 0;   // the level's number on the map; winning its first objective opens levelID + 1
        int played = 0;    // the level's entry in the per-level lists
        std::array<bool, kObjectives> met{};
        int score = 0;
        int cupcakes = 0;
        float time = 0.0f;  // seconds at the finish
        bool assisted = false;  // played with the landing helper: its bests are kept apart from the save's
    };

    // The part of the player's progress a settlement reads and changes.
    struct Progress {
        std::array<bool, kObjectives> objectives{};  // saved as done; a flag only ever turns true
        int maxLevelUnlocked = 1;
        int lastLevelUnlockedStars = 1;
        int tutoGetNessa = 0;
        std::optional<int> bestScore;  // empty: the level has no entry in the lists
        std::optional<int> bestTime;
        bool giftTaken = true;  // a level without an entry has no gift
        std::string gameMode = "hard";
        int deaths = 0;  // crashes since the last win, in any level
    };

    struct Result {
        std::string result;  // "Win_Unlock", "Win_Replay", "Win_Play", "Mort_Replay", "Mort_Play"
        bool nextLevelOpen = false;
        bool unlockedNextLevel = false;               // the map has a new level to show
        bool canTranslate = false;                    // the first objective is met: the map may move on
        std::array<bool, kObjectives> starsShown{};   // shown at once: earned in an earlier run
        std::array<bool, kObjectives> starsEarned{};  // earned now, revealed one by one
        bool newBest = false;
        int cupcakesCredited = 0;
        bool giftOffered = false;
        bool heartSpent = false;
        bool easyModeSuggested = false;
    };

    static Result Win(const Run& run, Progress& progress);
    static Result Crash(const Run& run, Progress& progress);

    // The easy mode is offered after the 3rd, 8th ... 23rd crash in the first world and after every 5th
    // (up to the 80th) from its last level on.
    static bool SuggestsEasyMode(int level, int deaths);

private:
    static void SettleBest(const Run& run, Progress& progress, Result& result);
};
