#pragma once

#include <string>

// The values of the analytics events, filled by their callers just before they call CustomTracking.
// Lives only while the program runs; nothing of it is saved.
class AnalyticsData {
public:
    // Lottery.
    inline static int _compteurLotoPayante = 0;      // paid draws during this visit
    inline static int _compteurLotoGratuite = 0;     // free draws during this visit
    inline static std::string _versSceneDepuisLoto;  // "LevelSelection", "Selection_Characters", ...
    // Set with _versSceneDepuisLoto after a tutorial spin; the tutorial event sends _versSceneDepuisLoto.
    inline static std::string _versSceneDepuisLotoTuto;
    inline static std::string _typeDePrixCupcakeGagne;  // "Cupcakes 25", "Cupcakes 50", ...
    inline static bool _rewardedVideoRegardee = false;
    // Level map.
    inline static bool _rewardedVideoRegardeePopUp = false;
    inline static std::string _typeOfInventory;        // "Characters", "Hats", "Skates" or "Tricks"
    inline static std::string _lastLevelUnlockedName;  // world word and level name, "Park" + "M2N01"
    inline static std::string _typeOfRewardAsked;      // "loto button"
    // End of a level.
    inline static std::string _actualLevelName;
    inline static int _numberOfDeaths = 0;   // game overs since the last win, in any level
    inline static int _objectiveNumber = 0;  // 0, 1 or 2
    inline static int _actualLevelNumber = 0;
    inline static std::string _gameMode;     // the mode after a change: "easy" or "hard"
    inline static std::string _typeOfScene;  // the level code, or "Level Selection" on the map
    inline static int _levelMax = 0;
    inline static std::string _pushModeAsked;  // "Auto push" or "Manual push"
    inline static std::string _resultEndGame;  // "Mort_Play", "Mort_Replay", "Win_Play", "Win_Unlock", ...

    // Back to the values of a program start (tests).
    static void Reset();
};
