#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/input/InputTimeline.h"

// The best run of a level, kept in the data folder as "ghosts/<level>.json": what the player did (an input
// timeline with its frame times, which replays the run exactly) and how the skater looked at each frame of
// it (what the ghost shows), with where the run ended.
//
//   { "level": "M1N1", "score": 1200, "time": 21.5, "x": 131.2,
//     "inputs": { ...an input timeline with "dt"... },
//     "poses": [ { "t": 0.02, "p": [x, y, z], "q": [x, y, z, w], "body": ["Idle", 0.3], "board": ["Idle", 0]
//     } ] }
struct GhostFile {
    // The run's clock ("t", seconds of the level's timer), the skater's drawn pose, and its two machines'
    // states (name, normalised time).
    struct Pose {
        float t = 0.0f;
        glm::vec3 position{0.0f};
        glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
        std::string body, board;
        float bodyTime = 0.0f, boardTime = 0.0f;
    };

    // A run longer than this (ten minutes at 60 frames a second) is not kept, nor read.
    static constexpr std::size_t kMaxFrames = 36000;
    static constexpr std::size_t kMaxBytes = 32u << 20;

    std::string level;
    int score = 0;
    float time = 0.0f;
    float x = 0.0f;
    engine::InputTimeline inputs;
    std::vector<Pose> poses;  // by rising "t"

    static std::filesystem::path PathOf(const std::string& level);
    // Nothing, with the reason, when the file is missing, too large or not a ghost of `level`.
    static std::optional<GhostFile> Load(const std::filesystem::path& file, const std::string& level,
                                         std::string* error, bool* missing = nullptr);
    static std::optional<GhostFile> Parse(const std::string& text, const std::string& source,
                                          const std::string& level, std::string* error);
    std::string ToJson() const;
    // Replaces the file whole (the folder is made when missing).
    bool Save(const std::filesystem::path& file, std::string* error) const;
};
