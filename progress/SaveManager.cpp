#include "progress/SaveManager.h"

#include <algorithm>
#include <limits>
#include <system_error>
#include <tuple>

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

// The fields the save holds, grouped by the rule that carries each between the game and the record. Each
// entry pairs a live member with the record's member; the record keeps the file's order (SaveData::Members),
// the tables only say where each value lives in the game.

// A value kept exactly as it is, both ways.
template <class Owner, class T>
struct Same {
    T Owner::*live;
    T SaveData::*saved;
};

// A text that loads as `whenEmpty` when the save has none or an empty one.
struct TextOr {
    std::string SaveManager::*live;
    SaveData::Text SaveData::*saved;
    const char* whenEmpty;
};

// A list with one entry per level number: only the entries both sides have are copied, the rest stay.
template <class T>
struct LevelList {
    std::vector<T> SaveManager::*live;
    std::vector<T> SaveData::*saved;
};

// The model path of a chosen item, with the labels of its log lines on loading and on saving.
struct ChosenItem {
    std::string PersonalisationInformation::*live;
    SaveData::Text SaveData::*saved;
    const char* loadedLabel;
    const char* savedLabel;
};

constexpr std::tuple kKeptAsTheyAre{
    Same{&SaveManager::_totalCupcakes, &SaveData::cupcakes},
    Same{&SaveManager::_maxLevelUnlocked, &SaveData::maxLevelUnlocked},
    Same{&SaveManager::_lastLevelUnlockedStars, &SaveData::lastLevelUnlockedStars},
    Same{&SaveManager::_tutoGetNessa, &SaveData::tutoGetNessa},
    Same{&SaveManager::_lastDay, &SaveData::lastDay},
    Same{&SaveManager::_lastHour, &SaveData::lastHour},
    Same{&SaveManager::_videoStartLevel, &SaveData::videoStartLevel},
    Same{&SaveManager::_videoEndLevel, &SaveData::videoEndLevel},
    Same{&SaveManager::_videoEndLevelInter30, &SaveData::videoEndLevelInter30},
    Same{&SaveManager::_videoStartLevelInter30, &SaveData::videoStartLevelInter30},
    Same{&SaveManager::_neverHavePlayedGame, &SaveData::neverHavePlayedGame},
    Same{&SaveManager::_askedToDownloadM2M3Once, &SaveData::askedToDownloadM2M3Once},
    Same{&SaveManager::_askedToDownloadM4M5Once, &SaveData::askedToDownloadM2M3Once2},
    Same{&SaveManager::_minutesPourAd, &SaveData::minutesPourAd},
    Same{&SaveManager::_minutesPourAdItemChars, &SaveData::minutesPourAdItemChars},
    Same{&SaveManager::_minutesPourAdItemSkates, &SaveData::minutesPourAdItemSkates},
    Same{&SaveManager::_minutesPourAdItemHats, &SaveData::minutesPourAdItemHats},
    Same{&SaveManager::_minutesPourAdTricks, &SaveData::minutesPourAdTricks},
    Same{&SaveManager::_donex2AdOnce, &SaveData::_donex2AdOnce},
    Same{&SaveManager::_doneRecupAdOnce, &SaveData::_doneRecupAdOnce},
    Same{&SaveManager::_modeAutoPush, &SaveData::modeAutoPush},
    Same{&SaveManager::_askedForRating, &SaveData::askedForRating},
    Same{&SaveManager::_launchedHeartsForFirstTime, &SaveData::_launchedHeartsForFirstTime},
    Same{&SaveManager::_heartsCount, &SaveData::_heartsCount},
    Same{&SaveManager::_minutesPourAdHearts, &SaveData::_minutesPourAdHearts},
    Same{&SaveManager::_likedFacebookPage, &SaveData::_likedFacebookPage},
};

// Empty or unset, the mode would read as neither easy nor hard.
constexpr TextOr kTexts[] = {
    {&SaveManager::_gameMode, &SaveData::gameMode, "hard"},
    {&SaveManager::_savedVersion, &SaveData::_savedVersion, ""},
};

constexpr std::tuple kLevelLists{
    LevelList{&SaveManager::_personalHighScoreOftheLevel, &SaveData::personalHighScoreOftheLevel},
    LevelList{&SaveManager::_personalTimeOftheLevel, &SaveData::personalTimeOftheLevel},
    LevelList{&SaveManager::_giftParLevelCollected, &SaveData::giftParLevelCollected},
};

// The catalogue's unlocked lists, taken from the save all together or not at all.
constexpr Same<AllUnlockableElements, std::vector<std::string>> kUnlockedLists[] = {
    {&AllUnlockableElements::_unlockedCharacters, &SaveData::_unlockedCharacters},
    {&AllUnlockableElements::_unlockedSkates, &SaveData::_unlockedSkates},
    {&AllUnlockableElements::_unlockedHats, &SaveData::_unlockedHats},
    {&AllUnlockableElements::_unlockedTricks, &SaveData::_unlockedTricks},
};

// Written always (empty without choices to read them from); an unset path would name no model, so a load
// takes only the paths that are set.
constexpr ChosenItem kChosenItems[] = {
    {&PersonalisationInformation::_playerSelectedPath, &SaveData::scriptActualInfoPlayerSelPath,
     "Player path : ", "PlayerPathTOASVE : "},
    {&PersonalisationInformation::_hatSelectedPath, &SaveData::scriptActualInfoHatSelPath,
     "Hat path : ", "hat pathTOASVE : "},
    {&PersonalisationInformation::_skateSelectedPath, &SaveData::scriptActualInfoSkateSelPath,
     "Skate path : ", "skate pathTOASVE : "},
};

constexpr Same<PersonalisationInformation, bool> kSoundSwitches[] = {
    {&PersonalisationInformation::_enableMusic, &SaveData::enableMusic},
    {&PersonalisationInformation::_enableFXSounds, &SaveData::enableFX},
};

// The free unlocks' time stamps, back-dated together for a new player.
constexpr DateTime SaveManager::*kFreeUnlockStamps[] = {
    &SaveManager::_minutesPourAdItemChars,
    &SaveManager::_minutesPourAdItemSkates,
    &SaveManager::_minutesPourAdItemHats,
    &SaveManager::_minutesPourAdTricks,
};

template <class Table, class Visit>
void ForEach(const Table& table, Visit visit) {
    std::apply([&](const auto&... field) { (visit(field), ...); }, table);
}

template <class T>
void CopyOverlap(std::vector<T>& to, const std::vector<T>& from) {
    for (std::size_t i = 0; i < to.size() && i < from.size(); ++i) to[i] = from[i];
}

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
    ForEach(kLevelLists, [&](const auto& list) {
        auto& entries = this->*list.live;
        entries.insert(entries.end(), _levelObjectifs.size() + 1, {});
    });
    singleton = this;

    const DateTime now = engine::DeviceClock::Now();
    if (_minutesPourAd.ticks == 0) {
        Log::Info("SAVE ACTUAL TIME TIME");
        _minutesPourAd = now;
    }
    // Back-dated so that a new player can use each free unlock at once.
    if (_minutesPourAdItemChars.ticks == 0)
        for (DateTime SaveManager::*stamp : kFreeUnlockStamps) this->*stamp = now.AddSeconds(-30 * kMinute);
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
    for (const ChosenItem& item : kChosenItems) Log::Info(item.loadedLabel + (data.*item.saved).value_or(""));

    ForEach(kKeptAsTheyAre, [&](const auto& field) { this->*field.live = data.*field.saved; });
    for (const TextOr& text : kTexts) {
        this->*text.live = (data.*text.saved).value_or("");
        if ((this->*text.live).empty()) this->*text.live = text.whenEmpty;
    }
    ForEach(kLevelLists, [&](const auto& list) { CopyOverlap(this->*list.live, data.*list.saved); });
    if (_scriptActualInfo) {
        for (const ChosenItem& item : kChosenItems)
            if (data.*item.saved) _scriptActualInfo->*item.live = *(data.*item.saved);
        for (const auto& sound : kSoundSwitches) _scriptActualInfo->*sound.live = data.*sound.saved;
    }
    // An empty saved character list means the catalogue's own defaults stay.
    if (_scriptAllElements && !data._unlockedCharacters.empty())
        for (const auto& list : kUnlockedLists) _scriptAllElements->*list.live = data.*list.saved;
    LoadLevelFlags(data);
    // The skater draws a trick from the selection at every jump: an empty saved one keeps the current.
    if (_scriptActualInfo && !data.listOfTricksSelected.empty())
        _scriptActualInfo->_listOfTricksSelected.assign(data.listOfTricksSelected.begin(),
                                                        data.listOfTricksSelected.end());

    // Only one of the five languages can be switched to; the scene is reloaded once the load is done.
    const bool switchLanguage = data.langSelected && *data.langSelected != Lang::currentLang &&
                                Lang::TableOf(*data.langSelected) != nullptr;
    if (switchLanguage) Lang::currentLang = *data.langSelected;
    // Before the first scene (a launch straight into a level) there is nothing to redraw yet.
    const std::string scene = engine::SceneManager::GetActiveSceneName();
    if (switchLanguage && engine::SceneManager::Has(scene)) engine::SceneManager::LoadScene(scene);
}

// Flags of the levels this game has; a player who won the first level has played.
void SaveManager::LoadLevelFlags(const SaveData& data) {
    for (const auto& [code, flags] : data.levelObjectifs) {
        const auto it = _levelObjectifs.find(code);
        if (it == _levelObjectifs.end()) continue;  // a level this game does not have
        for (std::size_t i = 0; i < 3 && i < flags.size() && i < it->second.size(); ++i)
            it->second[i] = flags[i];
    }
    const auto first = _levelObjectifs.find("M1N1");
    if (first != _levelObjectifs.end() && first->second[0]) _neverHavePlayedGame = true;
}

SaveData SaveManager::MakeRecord(bool logFlags) const {
    SaveData record;
    Log::Info("DOING THIS SAVE");
    for (const ChosenItem& item : kChosenItems) {
        const std::string path = _scriptActualInfo ? _scriptActualInfo->*item.live : std::string();
        Log::Info(item.savedLabel + path);
        record.*item.saved = path;
    }
    record.playerScore = 99245;
    record.playerName = "Wemble";
    ForEach(kKeptAsTheyAre, [&](const auto& field) { record.*field.saved = this->*field.live; });
    for (const TextOr& text : kTexts) record.*text.saved = this->*text.live;
    if (_scriptAllElements)
        for (const auto& list : kUnlockedLists) record.*list.saved = _scriptAllElements->*list.live;

    Log::Info("List empty");
    StoreLevelFlags(record, logFlags);
    ForEach(kLevelLists, [&](const auto& list) {
        auto& entries = record.*list.saved;
        entries.assign(_levelObjectifs.size() + 1, {});
        CopyOverlap(entries, this->*list.live);
    });
    if (_scriptActualInfo) {
        StoreTricks(record);
        for (const auto& sound : kSoundSwitches) record.*sound.saved = _scriptActualInfo->*sound.live;
    }
    record.langSelected = Lang::currentLang;
    return record;
}

// Every level code with three flags. Saving never clears a flag: a false flag takes the manager's.
void SaveManager::StoreLevelFlags(SaveData& record, bool logFlags) const {
    for (const std::string& code : SaveData::LevelCodes())
        record.levelObjectifs.emplace_back(code, std::vector<bool>(3, false));
    for (auto& [code, flags] : record.levelObjectifs) {
        const auto it = _levelObjectifs.find(code);
        for (std::size_t i = 0; i < 3; ++i) {
            if (!flags[i] && it != _levelObjectifs.end() && i < it->second.size()) flags[i] = it->second[i];
            if (logFlags) Log::Info(code + " : " + (flags[i] ? "True" : "False"));
        }
    }
}

void SaveManager::StoreTricks(SaveData& record) const {
    const auto& tricks = _scriptActualInfo->_listOfTricksSelected;
    Log::Info("List length : " + std::to_string(tricks.size()));
    for (const auto& trick : tricks) {
        Log::Info("saving tricks");
        Log::Info("List length : " + std::to_string(tricks.size()));
        record.listOfTricksSelected.push_back(trick);
    }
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
