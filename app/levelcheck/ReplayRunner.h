#pragma once

#include <filesystem>
#include <string>
#include <vector>

// Plays proof replays through the real game: each run gets a fresh data folder with a new player's save set
// to the replay's game mode (by savetool), then
// `cupcake-skate --headless ... --inputs REPLAY --json`, and its result must be a win with exactly the
// objectives the mode can give: all three in "hard", the first one alone in "easy". Runs go side by side.
class ReplayRunner {
public:
    struct Replay {
        std::string code;                 // the level
        std::filesystem::path levelFile;  // played with --level-file unless `byCode`
        bool byCode = false;              // a level of the game's content, played with --level CODE
        std::string mode;                 // "hard" or "easy"
        std::filesystem::path timeline;
        // A run of pushes alone (no timeline of its own): these objectives (the grind ones) must stay unmet.
        std::vector<int> unmetByPushes;
    };
    struct Outcome {
        bool ok = false;
        std::string message;   // what the run gave, when it is not what the replay proves
        double seconds = 0.0;  // of play, from the game's clock
    };

    std::filesystem::path game;
    std::filesystem::path savetool;
    std::filesystem::path work;  // a folder of the runner's own for the data folders
    int jobs = 1;

    // The objectives a winning replay of `mode` must leave met.
    static std::vector<bool> Expected(const std::string& mode);

    // A timeline that only ever pushes, W every 0.4 s for a minute: it closes the tutorial and starts the run
    // as the W key does, and never jumps.
    static std::string PushesOnlyTimeline();

    // One outcome per replay, in order.
    std::vector<Outcome> Play(const std::vector<Replay>& replays) const;

private:
    Outcome PlayOne(const Replay& replay, int index) const;
};
