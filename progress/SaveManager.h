#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/DateTime.h"
#include "progress/SaveData.h"

class AllUnlockableElements;
class PersonalisationInformation;

// The single owner of the player's progress while the game runs, and the only reader and writer of
// "Save.dat". Other parts change its fields and call SaveGame after a change that must survive a restart.
// Lives on "InformationContainer"; reached everywhere through singleton.
class SaveManager : public engine::Component {
public:
    // Set by InitSave, cleared when this manager is destroyed.
    static SaveManager* singleton;

    PersonalisationInformation* _scriptActualInfo = nullptr;

    // Level code -> objectives 1 to 3 reached at least once; flags only turn from false to true.
    std::map<std::string, std::vector<bool>> _levelObjectifs;
    std::int32_t _totalCupcakes = 0;
    std::int32_t _maxLevelUnlocked = 1;
    std::int32_t _lastLevelUnlockedStars = 1;
    // Level lists: one entry per level number, plus entry 0 of no level.
    std::vector<std::int32_t> _personalHighScoreOftheLevel;
    std::vector<std::int32_t> _personalTimeOftheLevel;
    std::int32_t _tutoGetNessa = 0;
    std::int32_t _lastDay = 0;
    std::int32_t _lastHour = 0;
    std::int32_t _videoEndLevel = 0;
    std::int32_t _videoStartLevel = 0;
    std::int32_t _videoEndLevelInter30 = 0;
    std::int32_t _videoStartLevelInter30 = 0;
    bool _neverHavePlayedGame = false;
    bool _askedToDownloadM2M3Once = false;
    bool _askedToDownloadM4M5Once = false;
    bool _hasBundleAsset = false;
    float _progressBar = 0;  // percent of the level bundle being downloaded
    bool _doneOneGameAfterStart = false;
    // "easy" or "hard". A new player plays "hard": an empty mode would read as neither.
    std::string _gameMode = "hard";
    std::vector<bool> _giftParLevelCollected;
    engine::DateTime _minutesPourAd;
    engine::DateTime _minutesPourAdItemChars;
    engine::DateTime _minutesPourAdItemSkates;
    engine::DateTime _minutesPourAdItemHats;
    engine::DateTime _minutesPourAdTricks;
    bool _donex2AdOnce = false;
    bool _doneRecupAdOnce = false;
    bool _modeAutoPush = true;
    std::int32_t _newTrickUnlockedID = 0;
    bool _askedForRating = false;
    bool _launchedHeartsForFirstTime = false;
    std::int32_t _heartsCount = 0;
    engine::DateTime _minutesPourAdHearts;
    bool _launchedShopOnceAfterFail = false;
    bool _Zibberad = false;
    std::string _actualVersion;
    std::string _savedVersion;
    bool _likedFacebookPage = false;

    // Builds the level table and the level lists, sets singleton and the time stamps never set. Called once,
    // on creation of the persistent object, after the catalogue's Init.
    void InitSave();
    void Start() override;
    void OnDestroy() override;

    // Reads the save file, if there is one, into the fields, the catalogue and the player's choices. Values
    // out of range, missing levels and lists of the wrong length are repaired (each repair logged); only a
    // file whose structure cannot be read is set aside under a dated name, and the game goes on from the
    // values it had.
    void LoadGame();
    // Writes the whole state to the save file (atomically); nothing is written while signed in.
    void SaveGame();
    // Adds to (or, negative, takes from) the cupcake balance, stopping at 0 and at the largest balance the
    // save can hold instead of wrapping round. Every credit of cupcakes goes through here.
    void AddCupcakes(std::int64_t amount);
    // Deletes the save file if it exists; the state in memory is unchanged.
    void DeleteSavedGame();

    // Whether the last save failed: the game goes on, and the player is told once that progress cannot be
    // saved.
    bool SaveFailed() const { return saveFailed_; }

    void SignInUser();
    void AchievmentNotification(const std::string& achievementId);
    void InitPlayServices() {}

    static std::filesystem::path SaveFilePath();

private:
    void TakeSiblings();
    // The whole state as the save's record, and back: the fields go through the tables of SaveManager.cpp.
    SaveData MakeRecord(bool logFlags) const;
    void CopyFrom(const SaveData& record);
    void LoadLevelFlags(const SaveData& record);
    void StoreLevelFlags(SaveData& record, bool logFlags) const;
    void StoreTricks(SaveData& record) const;

    AllUnlockableElements* _scriptAllElements = nullptr;
    bool userSignedIn = false;
    bool saveFailed_ = false;
};
