#include "progress/SaveManager.h"

#include <algorithm>
#include <limits>
#include <system_error>

#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/platform/DataFolder.h"
#include "i18n/Lang.h"
#include "progress/AllUnlockableElements.h"
#include "progress/PersonalisationInformation.h"
#include "progress/SaveFile.h"

using engine::DateTime;
using engine::Log;

SaveManager* SaveManager::singleton = nullptr;

namespace {

constexpr double kMinute = 60.0;

}  // namespace

std::filesystem::path SaveManager::SaveFilePath() {
    return engine::DataFolder::Path() / SaveFile::kFileName;
}

void SaveManager::TakeSiblings() {
    if (!gameObject()) return;
    _scriptActualInfo = GetComponent<PersonalisationInformation>();
    _scriptAllElements = GetComponent<AllUnlockableElements>();
}

void SaveManager::InitSave() {
    TakeSiblings();
    for (const std::string& code : SaveData::LevelCodes())
        _levelObjectifs[code] = std::vector<bool>(3, false);
    Log::Info("Number of levels initialised " + std::to_string(_levelObjectifs.size()));
    for (std::size_t i = 0; i < _levelObjectifs.size() + 1; ++i) {
        _personalHighScoreOftheLevel.push_back(0);
        _giftParLevelCollected.push_back(false);
        _personalTimeOftheLevel.push_back(0);
    }
    singleton = this;

    const DateTime now = engine::DeviceClock::Now();
    if (_minutesPourAd.ticks == 0) {
        Log::Info("SAVE ACTUAL TIME TIME");
        _minutesPourAd = now;
    }
    // Back-dated so that a new player can use each free unlock at once.
    if (_minutesPourAdItemChars.ticks == 0) {
        _minutesPourAdItemChars = now.AddSeconds(-30 * kMinute);
        _minutesPourAdItemSkates = now.AddSeconds(-30 * kMinute);
        _minutesPourAdItemHats = now.AddSeconds(-30 * kMinute);
        _minutesPourAdTricks = now.AddSeconds(-30 * kMinute);
    }
    if (_minutesPourAdHearts.ticks == 0) _minutesPourAdHearts = now.AddSeconds(-15 * kMinute);
}

void SaveManager::Start() {
    TakeSiblings();
}

void SaveManager::OnDestroy() {
    if (singleton == this) singleton = nullptr;
}

void SaveManager::LoadGame() {
    if (!userSignedIn) {
        Log::Info(engine::DataFolder::Path().string());
        const std::filesystem::path file = SaveFilePath();
        SaveFile::ClearTemporaries(file);
        // A link to nothing reads as no save: the first save then writes the file it names.
        SaveFile::ReadResult read = SaveFile::Read(file);
        if (!read.missing) {
            if (read) {
                // Odd values are brought back into range one by one, so that one of them never costs the
                // rest of the progress.
                std::vector<std::string> repairs = std::move(read.repairs);
                for (std::string& line : read.data->Repair()) repairs.push_back(std::move(line));
                for (const std::string& line : repairs) Log::Warning("The save was repaired: " + line);
                CopyFrom(*read.data);
            } else {
                // Keep the player's file for a later look instead of letting the next save replace it, and
                // go on as a new player would.
                Log::Error("The save cannot be loaded: " + read.error);
                const auto aside = SaveFile::SetAside(SaveFile::Target(file), engine::DeviceClock::Now());
                if (aside) {
                    Log::Error("It is kept as " + aside.path->string());
                } else {
                    Log::Error("It could not be set aside: " + aside.error);
                }
            }
        }
    }
    if (_maxLevelUnlocked == 0) {
        _maxLevelUnlocked = 1;
        _lastLevelUnlockedStars = 1;
    }
}

void SaveManager::CopyFrom(const SaveData& data) {
    Log::Info("Player name : " + data.playerName.value_or(""));
    Log::Info("Player score : " + std::to_string(data.playerScore));
    Log::Info("Player path : " + data.scriptActualInfoPlayerSelPath.value_or(""));
    Log::Info("Hat path : " + data.scriptActualInfoHatSelPath.value_or(""));
    Log::Info("Skate path : " + data.scriptActualInfoSkateSelPath.value_or(""));

    _totalCupcakes = data.cupcakes;
    if (_scriptActualInfo) {
        // An unset path would name no model; the current choice stays.
        if (data.scriptActualInfoPlayerSelPath)
            _scriptActualInfo->_playerSelectedPath = *data.scriptActualInfoPlayerSelPath;
        if (data.scriptActualInfoHatSelPath)
            _scriptActualInfo->_hatSelectedPath = *data.scriptActualInfoHatSelPath;
        if (data.scriptActualInfoSkateSelPath)
            _scriptActualInfo->_skateSelectedPath = *data.scriptActualInfoSkateSelPath;
    }
    _maxLevelUnlocked = data.maxLevelUnlocked;
    _lastLevelUnlockedStars = data.lastLevelUnlockedStars;
    _tutoGetNessa = data.tutoGetNessa;
    _lastDay = data.lastDay;
    _lastHour = data.lastHour;
    _videoEndLevel = data.videoEndLevel;
    _videoStartLevel = data.videoStartLevel;
    _videoEndLevelInter30 = data.videoEndLevelInter30;
    _videoStartLevelInter30 = data.videoStartLevelInter30;

    // An empty saved character list means the catalogue's own defaults stay.
    if (_scriptAllElements && !data._unlockedCharacters.empty()) {
        _scriptAllElements->_unlockedCharacters = data._unlockedCharacters;
        _scriptAllElements->_unlockedHats = data._unlockedHats;
        _scriptAllElements->_unlockedSkates = data._unlockedSkates;
        _scriptAllElements->_unlockedTricks = data._unlockedTricks;
    }

    for (const auto& [code, flags] : data.levelObjectifs) {
        const auto it = _levelObjectifs.find(code);
        if (it == _levelObjectifs.end()) continue;  // a level this game does not have
        for (std::size_t i = 0; i < 3 && i < flags.size() && i < it->second.size(); ++i) it->second[i] = flags[i];
    }
    for (std::size_t i = 0; i < _personalHighScoreOftheLevel.size() && i < data.personalHighScoreOftheLevel.size(); ++i)
        _personalHighScoreOftheLevel[i] = data.personalHighScoreOftheLevel[i];
    for (std::size_t i = 0; i < _personalTimeOftheLevel.size() && i < data.personalTimeOftheLevel.size(); ++i)
        _personalTimeOftheLevel[i] = data.personalTimeOftheLevel[i];
    for (std::size_t i = 0; i < _giftParLevelCollected.size() && i < data.giftParLevelCollected.size(); ++i)
        _giftParLevelCollected[i] = data.giftParLevelCollected[i];

    // The skater draws a trick from the selection at every jump: an empty saved one keeps the current.
    if (_scriptActualInfo && !data.listOfTricksSelected.empty()) {
        _scriptActualInfo->_listOfTricksSelected.clear();
        for (const auto& trick : data.listOfTricksSelected)
            _scriptActualInfo->_listOfTricksSelected.push_back(trick);
    }
    _neverHavePlayedGame = data.neverHavePlayedGame;
    if (_scriptActualInfo) {
        _scriptActualInfo->_enableMusic = data.enableMusic;
        _scriptActualInfo->_enableFXSounds = data.enableFX;
    }

    // Only one of the five languages can be switched to; the scene is reloaded once the load is done.
    const bool switchLanguage = data.langSelected && *data.langSelected != Lang::currentLang &&
                                Lang::TableOf(*data.langSelected) != nullptr;
    if (switchLanguage) Lang::currentLang = *data.langSelected;

    _askedToDownloadM2M3Once = data.askedToDownloadM2M3Once;
    _askedToDownloadM4M5Once = data.askedToDownloadM2M3Once2;
    // Empty or unset, the mode would read as neither easy nor hard.
    _gameMode = data.gameMode.value_or("");
    if (_gameMode.empty()) _gameMode = "hard";
    _minutesPourAd = data.minutesPourAd;
    _minutesPourAdItemChars = data.minutesPourAdItemChars;
    _minutesPourAdItemSkates = data.minutesPourAdItemSkates;
    _minutesPourAdItemHats = data.minutesPourAdItemHats;
    _minutesPourAdTricks = data.minutesPourAdTricks;
    _donex2AdOnce = data._donex2AdOnce;
    _doneRecupAdOnce = data._doneRecupAdOnce;

    const auto first = _levelObjectifs.find("M1N1");
    if (first != _levelObjectifs.end() && first->second[0]) _neverHavePlayedGame = true;

    _modeAutoPush = data.modeAutoPush;
    _askedForRating = data.askedForRating;
    _heartsCount = data._heartsCount;
    _launchedHeartsForFirstTime = data._launchedHeartsForFirstTime;
    _minutesPourAdHearts = data._minutesPourAdHearts;
    _savedVersion = data._savedVersion.value_or("");
    _likedFacebookPage = data._likedFacebookPage;

    // Before the first scene (a launch straight into a level) there is nothing to redraw yet.
    const std::string scene = engine::SceneManager::GetActiveSceneName();
    if (switchLanguage && engine::SceneManager::Has(scene)) engine::SceneManager::LoadScene(scene);
}

SaveData SaveManager::MakeRecord(bool logFlags) const {
    SaveData record;
    const std::string player = _scriptActualInfo ? _scriptActualInfo->_playerSelectedPath : std::string();
    const std::string hat = _scriptActualInfo ? _scriptActualInfo->_hatSelectedPath : std::string();
    const std::string skate = _scriptActualInfo ? _scriptActualInfo->_skateSelectedPath : std::string();
    Log::Info("DOING THIS SAVE");
    Log::Info("PlayerPathTOASVE : " + player);
    Log::Info("hat pathTOASVE : " + hat);
    Log::Info("skate pathTOASVE : " + skate);

    record.playerScore = 99245;
    record.playerName = "Wemble";
    record.cupcakes = _totalCupcakes;
    record.scriptActualInfoPlayerSelPath = player;
    record.scriptActualInfoHatSelPath = hat;
    record.scriptActualInfoSkateSelPath = skate;
    record.maxLevelUnlocked = _maxLevelUnlocked;
    record.lastLevelUnlockedStars = _lastLevelUnlockedStars;
    record.tutoGetNessa = _tutoGetNessa;
    record.lastDay = _lastDay;
    record.lastHour = _lastHour;
    record.videoEndLevel = _videoEndLevel;
    record.videoStartLevel = _videoStartLevel;
    record.videoEndLevelInter30 = _videoEndLevelInter30;
    record.videoStartLevelInter30 = _videoStartLevelInter30;

    if (_scriptAllElements) {
        record._unlockedCharacters = _scriptAllElements->_unlockedCharacters;
        record._unlockedHats = _scriptAllElements->_unlockedHats;
        record._unlockedSkates = _scriptAllElements->_unlockedSkates;
        record._unlockedTricks = _scriptAllElements->_unlockedTricks;
    }

    Log::Info("List empty");
    for (const std::string& code : SaveData::LevelCodes())
        record.levelObjectifs.emplace_back(code, std::vector<bool>(3, false));
    for (std::size_t i = 0; i < _levelObjectifs.size() + 1; ++i) {
        record.personalHighScoreOftheLevel.push_back(0);
        record.personalTimeOftheLevel.push_back(0);
        record.giftParLevelCollected.push_back(false);
    }
    // Saving never clears a flag: a false flag of the record takes the manager's.
    for (auto& [code, flags] : record.levelObjectifs) {
        const auto it = _levelObjectifs.find(code);
        for (std::size_t i = 0; i < 3; ++i) {
            if (!flags[i] && it != _levelObjectifs.end() && i < it->second.size()) flags[i] = it->second[i];
            if (logFlags) Log::Info(code + " : " + (flags[i] ? "True" : "False"));
        }
    }
    for (std::size_t i = 0; i < record.personalHighScoreOftheLevel.size(); ++i) {
        if (i < _personalHighScoreOftheLevel.size())
            record.personalHighScoreOftheLevel[i] = _personalHighScoreOftheLevel[i];
        if (i < _personalTimeOftheLevel.size()) record.personalTimeOftheLevel[i] = _personalTimeOftheLevel[i];
    }
    for (std::size_t i = 0; i < record.giftParLevelCollected.size(); ++i) {
        if (i < _giftParLevelCollected.size()) record.giftParLevelCollected[i] = _giftParLevelCollected[i];
    }

    if (_scriptActualInfo) {
        const auto& tricks = _scriptActualInfo->_listOfTricksSelected;
        Log::Info("List length : " + std::to_string(tricks.size()));
        for (const auto& trick : tricks) {
            Log::Info("saving tricks");
            Log::Info("List length : " + std::to_string(tricks.size()));
            record.listOfTricksSelected.push_back(trick);
        }
        record.enableMusic = _scriptActualInfo->_enableMusic;
        record.enableFX = _scriptActualInfo->_enableFXSounds;
    }
    record.neverHavePlayedGame = _neverHavePlayedGame;
    record.langSelected = Lang::currentLang;
    record.askedToDownloadM2M3Once = _askedToDownloadM2M3Once;
    record.askedToDownloadM2M3Once2 = _askedToDownloadM4M5Once;
    record.gameMode = _gameMode;
    record.minutesPourAd = _minutesPourAd;
    record.minutesPourAdItemChars = _minutesPourAdItemChars;
    record.minutesPourAdItemSkates = _minutesPourAdItemSkates;
    record.minutesPourAdItemHats = _minutesPourAdItemHats;
    record.minutesPourAdTricks = _minutesPourAdTricks;
    record._donex2AdOnce = _donex2AdOnce;
    record._doneRecupAdOnce = _doneRecupAdOnce;
    record.modeAutoPush = _modeAutoPush;
    record.askedForRating = _askedForRating;
    record._heartsCount = _heartsCount;
    record._launchedHeartsForFirstTime = _launchedHeartsForFirstTime;
    record._minutesPourAdHearts = _minutesPourAdHearts;
    record._savedVersion = _savedVersion;
    record._likedFacebookPage = _likedFacebookPage;
    return record;
}

void SaveManager::SaveGame() {
    const SaveData record = MakeRecord(userSignedIn);
    // Signed in, the record is built and kept nowhere: there is no remote store.
    if (userSignedIn) return;
    const auto written =
        SaveFile::Write(SaveFilePath(), record, SaveFile::Options{}, engine::DeviceClock::Now());
    saveFailed_ = !written;
    if (!written) {
        Log::Error("The game could not be saved: " + written.error);
        return;
    }
    if (!written.setAside.empty()) Log::Error("An unreadable save was kept as " + written.setAside.string());
}

void SaveManager::AddCupcakes(std::int64_t amount) {
    const std::int64_t total = std::clamp<std::int64_t>(std::int64_t{_totalCupcakes} + amount, 0,
                                                        std::numeric_limits<std::int32_t>::max());
    _totalCupcakes = static_cast<std::int32_t>(total);
}

void SaveManager::DeleteSavedGame() {
    std::error_code error;
    const std::filesystem::path file = SaveFilePath();
    if (std::filesystem::exists(file, error) && !std::filesystem::remove(file, error)) {
        Log::Error("Couldn't delete " + file.string() + ": " + error.message());
    }
}

void SaveManager::SignInUser() {
    // No social service is wired yet, so every sign-in fails as the service would answer.
    userSignedIn = false;
    Log::Info("Not logged");
}

void SaveManager::AchievmentNotification(const std::string& achievementId) {
    Log::Info("Failed to report achievement");
}
