/*
 * Turns JSON descriptions of bone movement into keyframe clips and works out a track's value at a
 * given time. FromJson stores the keys in seconds and sorted by time, the order that Sample's
 * binary search relies on. Sample holds the first or last value outside the keys and never wraps
 * the time, so looping is up to the caller.
 */
#include "engine/anim/AnimationClip.h"

#include <algorithm>
#include <stdexcept>

#include <nlohmann/json.hpp>

namespace engine {

glm::vec3 AnimationClip::Sample(const std::vector<Key>& keys, float time, bool linear, glm::vec3 fallback) {
    if (keys.empty()) return fallback;
    if (time <= keys.front().time) return keys.front().value;
    if (time >= keys.back().time) return keys.back().value;
    // The two checks above put time strictly between the first and last key, so next is neither
    // the beginning nor the end and next - 1 is valid.
    auto next =
        std::upper_bound(keys.begin(), keys.end(), time, [](float t, const Key& k) { return t < k.time; });
    auto prev = next - 1;
    const float span = next->time - prev->time;
    float f = span > 1e-6f ? (time - prev->time) / span : 1.0f;
    // Eases in and out between keys: a quarter of the way gives 0.156 and the middle stays 0.5.
    if (!linear) f = f * f * (3.0f - 2.0f * f);
    return glm::mix(prev->value, next->value, f);
}

AnimationClip AnimationClip::FromJson(const std::string& name, const nlohmann::json& j) {
    AnimationClip clip;
    clip.name = name;
    clip.length = j.value("length", 1.0f);
    clip.loop = j.value("loop", false);
    if (clip.length <= 0.0f) throw std::runtime_error("clip '" + name + "': length must be above 0");
    if (!j.contains("tracks")) return clip;
    for (const auto& [bone, t] : j["tracks"].items()) {
        Track track;
        track.bone = bone;
        track.linear = t.value("linear", false);
        auto read = [&](const char* field, std::vector<Key>& out) {
            if (!t.contains(field)) return;
            for (const auto& k : t[field]) {
                if (!k.is_array() || k.size() != 4)
                    throw std::runtime_error("clip '" + name + "', bone '" + bone + "', " + field +
                                             ": expected [time, x, y, z] keys");
                // Key times in the file are fractions of the clip: 0.5 in a clip of 2 seconds
                // becomes 1 second.
                out.push_back({k[0].get<float>() * clip.length,
                               {k[1].get<float>(), k[2].get<float>(), k[3].get<float>()}});
            }
            // Stable, so keys with equal times keep their order in the file, which lets two of
            // them make a sudden jump.
            std::stable_sort(out.begin(), out.end(),
                             [](const Key& a, const Key& b) { return a.time < b.time; });
        };
        read("rot", track.rotation);
        read("pos", track.position);
        read("scl", track.scale);
        clip.tracks.push_back(std::move(track));
    }
    return clip;
}

}  // namespace engine
