#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "engine/core/DateTime.h"
#include "progress/AllUnlockableElements.h"

// The one record of "Save.dat". Members are declared in the file's order; their names are the file's member
// names. Texts are optional because the file tells an unset text (null) from an empty one.
struct SaveData {
    using Text = std::optional<std::string>;
    using DateTime = engine::DateTime;
    using Trick = AllUnlockableElements::Trick;
    // Level code -> flags of objectives 1 to 3, in the order the codes were added.
    using LevelObjectifs = std::vector<std::pair<std::string, std::vector<bool>>>;

    Text playerName;
    std::int32_t playerScore = 0;
    std::int32_t cupcakes = 0;
    Text scriptActualInfoPlayerSelPath;
    Text scriptActualInfoHatSelPath;
    Text scriptActualInfoSkateSelPath;
    LevelObjectifs levelObjectifs;
    std::int32_t maxLevelUnlocked = 1;
    std::int32_t lastLevelUnlockedStars = 1;
    std::int32_t tutoGetNessa = 0;
    std::int32_t lastDay = 0;
    std::int32_t lastHour = 0;
    std::int32_t videoStartLevel = 0;
    std::int32_t videoEndLevel = 0;
    std::int32_t videoEndLevelInter30 = 0;
    std::int32_t videoStartLevelInter30 = 0;
    std::vector<std::string> _unlockedCharacters;
    std::vector<std::string> _unlockedSkates;
    std::vector<std::string> _unlockedHats;
    std::vector<std::string> _unlockedTricks;
    std::vector<std::int32_t> personalHighScoreOftheLevel;
    std::vector<std::int32_t> personalTimeOftheLevel;
    std::vector<Trick> listOfTricksSelected;
    bool neverHavePlayedGame = false;
    bool enableMusic = false;
    bool enableFX = false;
    Text langSelected;
    std::int32_t _achCupcakesCount = 0;
    std::int32_t _achPerfectsCount = 0;
    std::int32_t _achGrindsCount = 0;
    std::int32_t _achJumpCount = 0;
    std::int32_t _achLotteryCount = 0;
    bool askedToDownloadM2M3Once = false;
    bool askedToDownloadM2M3Once2 = false;
    Text gameMode;
    std::vector<bool> giftParLevelCollected;
    DateTime minutesPourAd;
    DateTime minutesPourAdItemChars;
    DateTime minutesPourAdItemSkates;
    DateTime minutesPourAdItemHats;
    DateTime minutesPourAdTricks;
    bool _donex2AdOnce = false;
    bool _doneRecupAdOnce = false;
    bool modeAutoPush = false;
    bool askedForRating = false;
    bool _launchedHeartsForFirstTime = false;
    std::int32_t _heartsCount = 0;
    DateTime _minutesPourAdHearts;
    Text _savedVersion;
    bool _likedFacebookPage = false;

    bool operator==(const SaveData&) const = default;

    // One member of the record, for code that walks all of them (the file mapping, tools).
    using Field = std::variant<Text SaveData::*, std::int32_t SaveData::*, bool SaveData::*,
                               DateTime SaveData::*, LevelObjectifs SaveData::*,
                               std::vector<std::string> SaveData::*, std::vector<std::int32_t> SaveData::*,
                               std::vector<bool> SaveData::*, std::vector<Trick> SaveData::*>;
    struct Member {
        const char* name;
        Field field;
    };
    // The 50 members in file order.
    static const std::vector<Member>& Members();

    // The 35 level codes in play order: "M1N1" to "M1N15", "M2N01" to "M2N05", "M3N01" to "M3N10",
    // "M4N01" to "M4N05".
    static const std::vector<std::string>& LevelCodes();
    static constexpr std::size_t kLevelListSize = 36;  // one entry per level, plus entry 0 of no level

    // The file a fresh game writes at its first start: a new player's catalogue and choices, every level
    // locked but the first, and the time stamps set from now.
    static SaveData NewGame(const DateTime& now, const std::string& language);

    // What a written record always holds (every level code with three flags, 36-entry level lists); empty
    // when it holds, else the first fault.
    std::string CheckInvariants() const;

    // The ranges the game relies on. A value outside them can lock a child out for good (no heart to start
    // a level, every level padlocked) or hand out unlimited lives.
    static constexpr std::int32_t kMaxHearts = 10;
    static constexpr std::int32_t kLevelCount = 35;

    // Brings every value into its range (hearts 0 to 10, cupcakes from 0, levels 1 to 36: winning the last
    // level unlocks the one after it) and every table and list to its length (missing levels and
    // entries as a new player's, unknown levels and surplus entries dropped), keeping the rest as it is.
    // Returns one line per repair, empty for a sound record.
    std::vector<std::string> Repair();
};
