/*
 * Gathers the personal bests from the save into worlds and rows, and returns to the map on the
 * pause event while enabled. Bests walks the fixed level ranges and asks Played which levels
 * deserve a row; assisted results are matched by level code, the others by level number.
 */
#include "frontend/LeaderBoard.h"

#include "frontend/BackToMap.h"
#include "gameplay/InputManager.h"
#include "progress/ComfortSettings.h"
#include "progress/SaveData.h"
#include "progress/SaveManager.h"

namespace {

struct WorldRange {
    const char* name;
    int first, last;
};
// Both ends are inclusive and the ranges join without gaps, so level 15 is in City and level 16 in
// Park.
constexpr WorldRange kWorlds[] = {{"City", 1, 15}, {"Park", 16, 20}, {"School", 21, 30}, {"Adventureland", 31, 35}};

// An index outside the list reads as 0, so a save with shorter lists simply counts the later
// levels as not played.
int At(const std::vector<std::int32_t>& list, int i) { return i >= 0 && i < static_cast<int>(list.size()) ? list[i] : 0; }

}  // namespace

bool LeaderBoard::Played(const SaveManager& save, int number) {
    return At(save._personalHighScoreOftheLevel, number) > 0 || At(save._personalTimeOftheLevel, number) > 0;
}

std::vector<LeaderBoard::World> LeaderBoard::Bests(const SaveManager& save, const AssistedBests* assisted) {
    std::vector<World> out;
    const auto& codes = SaveData::LevelCodes();
    for (const WorldRange& w : kWorlds) {
        World world{w.name, {}};
        for (int n = w.first; n <= w.last; ++n) {
            // The save's lists are indexed by level number but the codes start at 0: level 16
            // reads score 16 and code 15.
            Row row{n, n - 1 < static_cast<int>(codes.size()) ? codes[n - 1] : "",
                    At(save._personalHighScoreOftheLevel, n), At(save._personalTimeOftheLevel, n)};
            if (assisted)
                if (auto it = assisted->levels.find(row.code); it != assisted->levels.end()) {
                    row.assistedScore = it->second.score;
                    row.assistedSeconds = it->second.seconds;
                }
            // A level with only an assisted score still gets a row, with its own score and time at
            // 0.
            if (Played(save, n) || row.assistedScore > 0) world.rows.push_back(std::move(row));
        }
        out.push_back(std::move(world));
    }
    return out;
}

void LeaderBoard::OnEnable() { InputManager::pauseEvent.Add(this, &LeaderBoard::GoToMenuLevels); }

void LeaderBoard::OnDisable() { InputManager::pauseEvent.Remove(this, &LeaderBoard::GoToMenuLevels); }

void LeaderBoard::GoToMenuLevels() {
    BackToMap(leaving_, "LeaderBoard");
}
