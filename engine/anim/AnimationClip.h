#pragma once

#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <nlohmann/json_fwd.hpp>

namespace engine {

// A pose over time for named bones: keyed offsets from each bone's rest pose. Rotations are Euler angles in
// degrees added to the rest rotation (so 0 to 360 is one whole turn), positions are added to the rest
// position, scales multiply it.
struct AnimationClip {
    struct Key {
        float time;
        glm::vec3 value;
    };
    struct Track {
        std::string bone;  // a bone name under the animator's object; "." is the object itself
        std::vector<Key> rotation, position, scale;
        bool linear = false;  // straight between keys (spins); otherwise eased in and out
    };

    std::string name;
    float length = 1.0f;
    bool loop = false;
    std::vector<Track> tracks;

    static glm::vec3 Sample(const std::vector<Key>& keys, float time, bool linear, glm::vec3 fallback);
    // Reads {"length", "loop", "tracks": {"Bone": {"rot": [[t, x, y, z], ...], "pos": ..., "scl": ...}}}.
    static AnimationClip FromJson(const std::string& name, const nlohmann::json& j);
};

}  // namespace engine
