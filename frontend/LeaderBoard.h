#pragma once

#include <string>
#include <vector>

#include "engine/core/Component.h"

class SaveManager;
struct AssistedBests;

// The personal-bests screen: the best score and best time of every level played, by world, read from the
// save. Nothing leaves the machine. Home (or the pause key or button) goes back to the map.
class LeaderBoard : public engine::Component {
public:
    struct Row {
        int number = 0;  // 1..35
        std::string code;
        int score = 0;
        int seconds = 0;
        // The best run with the landing helper, shown apart and marked (0: none).
        int assistedScore = 0;
        int assistedSeconds = 0;
    };
    struct World {
        std::string name;
        std::vector<Row> rows;  // played levels only
    };
    // The four worlds in map order, each with its played levels; with the assisted bests when given.
    static std::vector<World> Bests(const SaveManager& save, const AssistedBests* assisted = nullptr);
    // A level counts as played once it has a best score or time.
    static bool Played(const SaveManager& save, int number);

    void OnEnable() override;
    void OnDisable() override;
    void GoToMenuLevels();

private:
    bool leaving_ = false;
};
