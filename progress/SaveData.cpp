/*
 * Supplies the table of save members and the list of level codes, builds a new player's record,
 * and tests or mends an existing one. The level codes are the common yardstick: NewGame fills the
 * objectives table from them, CheckInvariants compares a record against them, and Repair rebuilds
 * the table in their order. A record fresh from NewGame or Repair passes CheckInvariants, which
 * looks at table and list shapes but not at number ranges; those are handled in Repair alone. The
 * two lists are built at their first use and then stay unchanged, so the references handed out
 * remain valid.
 */
#include "progress/SaveData.h"

#include <algorithm>
#include <limits>

const std::vector<SaveData::Member>& SaveData::Members() {
    // Each row ties a file name to a pointer to member, whose type picks the alternative of Field
    // that a visitor receives. Code that walks this table can't see a member without a row, and
    // the row order is the order it works in, so a new member needs its row at the matching place.
    static const std::vector<Member> members = {
        {"playerName", &SaveData::playerName},
        {"playerScore", &SaveData::playerScore},
        {"cupcakes", &SaveData::cupcakes},
        {"scriptActualInfoPlayerSelPath", &SaveData::scriptActualInfoPlayerSelPath},
        {"scriptActualInfoHatSelPath", &SaveData::scriptActualInfoHatSelPath},
        {"scriptActualInfoSkateSelPath", &SaveData::scriptActualInfoSkateSelPath},
        {"levelObjectifs", &SaveData::levelObjectifs},
        {"maxLevelUnlocked", &SaveData::maxLevelUnlocked},
        {"lastLevelUnlockedStars", &SaveData::lastLevelUnlockedStars},
        {"tutoGetNessa", &SaveData::tutoGetNessa},
        {"lastDay", &SaveData::lastDay},
        {"lastHour", &SaveData::lastHour},
        {"videoStartLevel", &SaveData::videoStartLevel},
        {"videoEndLevel", &SaveData::videoEndLevel},
        {"videoEndLevelInter30", &SaveData::videoEndLevelInter30},
        {"videoStartLevelInter30", &SaveData::videoStartLevelInter30},
        {"_unlockedCharacters", &SaveData::_unlockedCharacters},
        {"_unlockedSkates", &SaveData::_unlockedSkates},
        {"_unlockedHats", &SaveData::_unlockedHats},
        {"_unlockedTricks", &SaveData::_unlockedTricks},
        {"personalHighScoreOftheLevel", &SaveData::personalHighScoreOftheLevel},
        {"personalTimeOftheLevel", &SaveData::personalTimeOftheLevel},
        {"listOfTricksSelected", &SaveData::listOfTricksSelected},
        {"neverHavePlayedGame", &SaveData::neverHavePlayedGame},
        {"enableMusic", &SaveData::enableMusic},
        {"enableFX", &SaveData::enableFX},
        {"langSelected", &SaveData::langSelected},
        {"_achCupcakesCount", &SaveData::_achCupcakesCount},
        {"_achPerfectsCount", &SaveData::_achPerfectsCount},
        {"_achGrindsCount", &SaveData::_achGrindsCount},
        {"_achJumpCount", &SaveData::_achJumpCount},
        {"_achLotteryCount", &SaveData::_achLotteryCount},
        {"askedToDownloadM2M3Once", &SaveData::askedToDownloadM2M3Once},
        {"askedToDownloadM2M3Once2", &SaveData::askedToDownloadM2M3Once2},
        {"gameMode", &SaveData::gameMode},
        {"giftParLevelCollected", &SaveData::giftParLevelCollected},
        {"minutesPourAd", &SaveData::minutesPourAd},
        {"minutesPourAdItemChars", &SaveData::minutesPourAdItemChars},
        {"minutesPourAdItemSkates", &SaveData::minutesPourAdItemSkates},
        {"minutesPourAdItemHats", &SaveData::minutesPourAdItemHats},
        {"minutesPourAdTricks", &SaveData::minutesPourAdTricks},
        {"_donex2AdOnce", &SaveData::_donex2AdOnce},
        {"_doneRecupAdOnce", &SaveData::_doneRecupAdOnce},
        {"modeAutoPush", &SaveData::modeAutoPush},
        {"askedForRating", &SaveData::askedForRating},
        {"_launchedHeartsForFirstTime", &SaveData::_launchedHeartsForFirstTime},
        {"_heartsCount", &SaveData::_heartsCount},
        {"_minutesPourAdHearts", &SaveData::_minutesPourAdHearts},
        {"_savedVersion", &SaveData::_savedVersion},
        {"_likedFacebookPage", &SaveData::_likedFacebookPage},
    };
    return members;
}

const std::vector<std::string>& SaveData::LevelCodes() {
    static const std::vector<std::string> codes = [] {
        std::vector<std::string> list;
        // World 1 has no leading zero; the later worlds have two digits.
        for (int i = 1; i <= 15; ++i) list.push_back("M1N" + std::to_string(i));
        // Level counts of worlds 2, 3 and 4, hence the index world - 2. With the 15 levels of
        // world 1 they add up to 35, which has to agree with kLevelCount and, with the extra entry
        // 0, with kLevelListSize.
        const int sizes[] = {5, 10, 5};
        for (int world = 2; world <= 4; ++world) {
            for (int i = 1; i <= sizes[world - 2]; ++i) {
                // The zero is added below 10 only: world 3 gives "M3N09" and then "M3N10".
                list.push_back("M" + std::to_string(world) + "N" + (i < 10 ? "0" : "") + std::to_string(i));
            }
        }
        return list;
    }();
    return codes;
}

SaveData SaveData::NewGame(const DateTime& now, const std::string& language) {
    constexpr std::int64_t kMinute = 60 * DateTime::kTicksPerSecond;
    // Goes back from now by whole minutes, keeping the kind of the date. The result stops at tick
    // 0, so a clock set less than 30 minutes after the start of the scale gives 0 for before(30),
    // not a negative time.
    auto before = [&](std::int64_t minutes) {
        return DateTime{std::max<std::int64_t>(0, now.ticks - minutes * kMinute), now.kind};
    };

    // Members not assigned below keep their defaults from the declaration, among them level 1 as
    // the highest one unlocked, no cupcakes and no hearts.
    SaveData save;
    save.playerName = "Wemble";
    save.playerScore = 99245;
    save.scriptActualInfoPlayerSelPath = "Rufus";
    save.scriptActualInfoHatSelPath = "No_hat";
    save.scriptActualInfoSkateSelPath = "skate";
    for (const std::string& code : LevelCodes())
        save.levelObjectifs.emplace_back(code, std::vector<bool>(3, false));
    save._unlockedCharacters = AllUnlockableElements::kNewPlayerCharacters;
    save._unlockedSkates = AllUnlockableElements::kNewPlayerSkates;
    save._unlockedHats = AllUnlockableElements::kNewPlayerHats;
    save._unlockedTricks = AllUnlockableElements::kNewPlayerTricks;
    save.personalHighScoreOftheLevel.assign(kLevelListSize, 0);
    save.personalTimeOftheLevel.assign(kLevelListSize, 0);
    // The skater picks among the selected tricks at every jump, so a new player starts with the two it owns.
    const std::vector<Trick> catalogue = AllUnlockableElements::CatalogueTricks();
    // The outer loop runs over the new player's names, so the selection follows their order and
    // not the catalogue's. A name that the catalogue lacks adds nothing.
    for (const std::string& name : AllUnlockableElements::kNewPlayerTricks) {
        for (Trick trick : catalogue) {
            // The trick is a copy, so the flag set here reaches the saved selection but leaves the
            // catalogue entry as it was.
            trick._trickUnlocked = true;
            if (trick._trickName == name) save.listOfTricksSelected.push_back(trick);
        }
    }
    save.enableMusic = true;
    save.enableFX = true;
    save.langSelected = language;
    // An empty mode would show no mode until the switch is first opened; a new player plays the normal mode.
    save.gameMode = "hard";
    save.giftParLevelCollected.assign(kLevelListSize, false);
    save.minutesPourAd = now;
    // Back-dated so that a new player can use each free unlock, and the hearts timer, at once.
    save.minutesPourAdItemChars = before(30);
    save.minutesPourAdItemSkates = before(30);
    save.minutesPourAdItemHats = before(30);
    save.minutesPourAdTricks = before(30);
    save.modeAutoPush = true;
    save._minutesPourAdHearts = before(15);
    save._savedVersion = "";
    return save;
}

std::string SaveData::CheckInvariants() const {
    // The known codes are looked up first, which finds missing levels and wrong flag counts. Extra
    // codes would slip through this pass, so a second one goes the other way, from the record to
    // the list.
    for (const std::string& code : LevelCodes()) {
        const auto it = std::find_if(levelObjectifs.begin(), levelObjectifs.end(),
                                     [&](const auto& entry) { return entry.first == code; });
        if (it == levelObjectifs.end()) return "levelObjectifs has no entry for " + code;
        if (it->second.size() != 3) {
            return "levelObjectifs holds " + std::to_string(it->second.size()) + " flags for " + code +
                   ", not 3";
        }
    }
    for (const auto& [code, flags] : levelObjectifs) {
        if (std::find(LevelCodes().begin(), LevelCodes().end(), code) == LevelCodes().end()) {
            return "levelObjectifs holds the unknown level code \"" + code + "\"";
        }
    }
    auto size = [](const char* name, std::size_t n) -> std::string {
        if (n == kLevelListSize) return {};
        return std::string(name) + " has " + std::to_string(n) + " entries, not " +
               std::to_string(kLevelListSize);
    };
    // The three texts are made before the loop starts; the first that isn't empty is returned, so
    // a record with several wrong lists reports them one at a time.
    for (std::string fault : {size("personalHighScoreOftheLevel", personalHighScoreOftheLevel.size()),
                              size("personalTimeOftheLevel", personalTimeOftheLevel.size()),
                              size("giftParLevelCollected", giftParLevelCollected.size())}) {
        if (!fault.empty()) return fault;
    }
    return {};
}

std::vector<std::string> SaveData::Repair() {
    std::vector<std::string> repairs;
    // Reports and changes a value only if it lies outside the range, both ends included. With 14
    // hearts the limit of 10 applies: the value becomes 10 and one line is added.
    auto clamp = [&](const char* name, std::int32_t& value, std::int32_t low, std::int32_t high) {
        const std::int32_t fixed = std::clamp(value, low, high);
        if (fixed == value) return;
        repairs.push_back(std::string(name) + " " + std::to_string(value) + " is outside " +
                          std::to_string(low) + " to " + std::to_string(high) + "; it becomes " +
                          std::to_string(fixed));
        value = fixed;
    };
    constexpr std::int32_t kNoLimit = std::numeric_limits<std::int32_t>::max();
    clamp("cupcakes", cupcakes, 0, kNoLimit);
    clamp("_heartsCount", _heartsCount, 0, kMaxHearts);
    // No level unlocked reads as a new player's first level, its stars included. The last level won
    // unlocks the one after it: a finished game holds 36.
    if (maxLevelUnlocked < 1) lastLevelUnlockedStars = 1;
    // This has to follow the test above, because afterwards the value is never below 1. A record
    // with 0 levels and 7 for the stars ends up with 1 and 1.
    clamp("maxLevelUnlocked", maxLevelUnlocked, 1, kLevelCount + 1);
    clamp("lastLevelUnlockedStars", lastLevelUnlockedStars, 1, kLevelCount + 1);

    // The table in play order, each level with three flags.
    LevelObjectifs table;
    // The table is built anew instead of patched, which also puts the levels in play order. If a
    // code occurs twice, the first entry is the one kept.
    for (const std::string& code : LevelCodes()) {
        auto it = std::find_if(levelObjectifs.begin(), levelObjectifs.end(),
                               [&](const auto& entry) { return entry.first == code; });
        if (it == levelObjectifs.end()) {
            repairs.push_back("levelObjectifs has no level " + code + "; it starts with no star");
            table.emplace_back(code, std::vector<bool>(3, false));
            continue;
        }
        // Only the flags are moved out. The old entry keeps its code, which the search for unknown
        // levels below still reads.
        std::vector<bool> flags = std::move(it->second);
        if (flags.size() != 3) {
            repairs.push_back("levelObjectifs holds " + std::to_string(flags.size()) + " flags for " + code +
                              "; it keeps 3");
            // Flags already there keep their places: a single true becomes true, false, false, and
            // a fourth flag is cut off.
            flags.resize(3, false);
        }
        table.emplace_back(code, std::move(flags));
    }
    for (const auto& [code, flags] : levelObjectifs) {
        if (std::find(LevelCodes().begin(), LevelCodes().end(), code) == LevelCodes().end())
            repairs.push_back("levelObjectifs holds the unknown level \"" + code + "\"; it is dropped");
    }
    // The old table is replaced only now, since both loops above read from it.
    levelObjectifs = std::move(table);

    // Generic because the lists hold numbers or flags. Resizing works at the end, so the surviving
    // entries keep their level index; a list of 30 gains six entries of 0 or false, the same
    // values NewGame writes.
    auto length = [&](const char* name, auto& list) {
        if (list.size() == kLevelListSize) return;
        repairs.push_back(std::string(name) + " has " + std::to_string(list.size()) + " entries; it keeps " +
                          std::to_string(kLevelListSize));
        list.resize(kLevelListSize);
    };
    length("personalHighScoreOftheLevel", personalHighScoreOftheLevel);
    length("personalTimeOftheLevel", personalTimeOftheLevel);
    length("giftParLevelCollected", giftParLevelCollected);
    return repairs;
}
