#pragma once

#include <filesystem>
#include <string>

#include <nlohmann/json.hpp>

class Player;
class PlayerMovement;

// The skater's trace (`--trace FILE`): one JSON line per physics step of the skater, and event lines
// such as {"step", "event": "resolve", "note", "score"}. Closed unless a run opens it.
class PlayerTrace {
public:
    static bool Open(const std::filesystem::path& file, std::string* error);
    static void Close();
    static bool IsOpen();

    static void Step(const Player& player);
    // What a step line holds, for whoever shows the skater's state (the developer overlay).
    static nlohmann::ordered_json StepFields(const Player& player);
    static void Resolve(const Player& player, int note, int score);
    static void Event(const Player& player, const std::string& event);
    // The older controller's lines, numbered by its own step counter.
    static void Step(const PlayerMovement& skater);
    static nlohmann::ordered_json StepFields(const PlayerMovement& skater);
    static void Resolve(const PlayerMovement& skater, int note, int score);
    static void Event(const PlayerMovement& skater, const std::string& event);
    // An event of the level (a pick-up, a door, an objective met), numbered by the skater's step and
    // carrying its own fields.
    static void LevelEvent(const std::string& event, const nlohmann::ordered_json& fields = {});
};
