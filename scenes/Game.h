#pragma once

#include <string>

#include <nlohmann/json.hpp>

// The seam between the program (app/) and the game: which scenes exist, what is made before the first
// scene, and what a finished run reports.
namespace game {

struct LaunchOptions {
    std::string level;      // --level CODE
    std::string levelFile;  // --level-file FILE
    std::string scene;      // --scene NAME
    bool headless = false;
    std::string downloadLevel;  // --download-level CODE
};

// Registers every scene builder with the engine's scene manager, the levels by their codes from the
// files of content/levels (a file that breaks the format is not registered; Validate names its fault).
void RegisterScenes();

// Checks the options against the registered scenes (and reads --level-file); an empty answer means fine,
// else the message to show.
std::string Validate(const LaunchOptions& options);

// Makes what the start-up scene would have made before the first scene opens (persistent objects), and
// answers the scene to open.
std::string Prepare(const LaunchOptions& options);

// Whether the development screen of --download-level is still fetching its level.
bool Downloading();

// "win", "crash" or "running" in a level scene; empty elsewhere.
std::string Outcome();

// Adds the game's part of the --json result (outcome, level, scores, objectives, player, save).
void DescribeRun(nlohmann::json& result);

}  // namespace game
