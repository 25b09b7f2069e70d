/*
 * Turns a stored run into JSON text and back. Load reads the file within a size limit and passes
 * the text to Parse, which checks every field it uses and gives either a complete ghost or nothing
 * with a reason. Save makes the folder and writes what ToJson builds. The two directions must
 * agree on keys, array order and limits, since Ghost walks the parsed poses without checking them
 * again.
 */
#include "gameplay/GhostFile.h"

#include <cmath>
#include <cstring>

#include <nlohmann/json.hpp>

#include "engine/platform/DataFile.h"
#include "engine/platform/DataFolder.h"

namespace {

using Json = nlohmann::json;

// Takes an array of exactly n numbers. On failure `out` may be partly filled, so callers drop it.
bool Floats(const Json& j, std::size_t n, float* out) {
    if (!j.is_array() || j.size() != n) return false;
    for (std::size_t i = 0; i < n; ++i) {
        if (!j[i].is_number()) return false;
        out[i] = j[i].get<float>();
        // Checked after the conversion: 1e300 is a fine double in the text but is too large for a
        // float.
        if (!std::isfinite(out[i])) return false;
    }
    return true;
}

bool State(const Json& j, std::string& name, float& time) {
    if (!j.is_array() || j.size() != 2 || !j[0].is_string() || !j[1].is_number()) return false;
    name = j[0].get<std::string>();
    time = j[1].get<float>();
    // Names of up to 127 characters pass, the empty one included; it stands for a skater without
    // that machine.
    return name.size() < 128 && std::isfinite(time);
}

}  // namespace

std::filesystem::path GhostFile::PathOf(const std::string& level) {
    // The level goes into the path as it is, so callers pass a name already limited to file name
    // characters, as GhostRecorder::LevelName gives.
    return engine::DataFolder::Path() / "ghosts" / (level + ".json");
}

std::optional<GhostFile> GhostFile::Load(const std::filesystem::path& file, const std::string& level,
                                         std::string* error, bool* missing) {
    const engine::DataFile read = engine::DataFile::Read(file, kMaxBytes);
    // Told apart from other failures so that the caller can stay quiet about a level that has no
    // ghost yet.
    if (missing) *missing = read.missing;
    if (!read) {
        if (error) *error = read.error;
        return std::nullopt;
    }
    return Parse(read.Text(), file.string(), level, error);
}

std::optional<GhostFile> GhostFile::Parse(const std::string& text, const std::string& source,
                                          const std::string& level, std::string* error) {
    auto fail = [&](const std::string& why) -> std::optional<GhostFile> {
        if (error) *error = source + ": " + why;
        return std::nullopt;
    };
    // With exceptions turned off, malformed text gives a discarded value, which the next line
    // catches.
    const Json doc = Json::parse(text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) return fail("not a ghost (expected a JSON object)");
    GhostFile g;
    // Each key is tested before it is read, because operator[] on a const JSON object must not be
    // given a key that is absent. The level must match too, so a file renamed from another level
    // is refused.
    if (!doc.contains("level") || !doc["level"].is_string() || doc["level"].get<std::string>() != level)
        return fail("\"level\": expected \"" + level + "\"");
    g.level = level;
    // 1200 passes, 1200.0 does not: the library parses the latter as a floating-point number.
    if (!doc.contains("score") || !doc["score"].is_number_integer())
        return fail("\"score\": expected a whole number");
    g.score = doc["score"].get<int>();
    float end[2];
    // Wrapped into one array so that Floats checks the type and finiteness of both at once.
    if (!doc.contains("time") || !doc.contains("x") || !Floats(Json::array({doc["time"], doc["x"]}), 2, end))
        return fail("\"time\" and \"x\": expected numbers");
    g.time = end[0];
    g.x = end[1];
    if (!doc.contains("inputs")) return fail("\"inputs\": expected an input timeline");
    // The timeline's parser takes text, so this part is written out again for it. It is given
    // `error` itself, which is why the failure below returns directly and does not go through
    // fail().
    std::optional<engine::InputTimeline> inputs =
        engine::InputTimeline::Parse(doc["inputs"].dump(), source, error);
    if (!inputs) return std::nullopt;
    if (inputs->dts.size() > kMaxFrames) return fail("\"inputs\": longer than a run is kept");
    g.inputs = std::move(*inputs);
    if (!doc.contains("poses") || !doc["poses"].is_array() || doc["poses"].empty() ||
        doc["poses"].size() > kMaxFrames)
        return fail("\"poses\": expected from 1 to " + std::to_string(kMaxFrames) + " poses");
    // Lower than any finite time, so the first pose may start anywhere. Later ones may repeat a
    // time but not go below it, as the ghost's search through the poses needs.
    float last = -INFINITY;
    for (std::size_t i = 0; i < doc["poses"].size(); ++i) {
        const Json& p = doc["poses"][i];
        const std::string at = "pose " + std::to_string(i) + ": ";
        Pose pose;
        float t[1], v[3], q[4];
        if (!p.is_object() || !p.contains("t") || !Floats(Json::array({p["t"]}), 1, t) || t[0] < last)
            return fail(at + "\"t\": expected the run's clock, never going back");
        if (!p.contains("p") || !Floats(p["p"], 3, v)) return fail(at + "\"p\": expected [x, y, z]");
        if (!p.contains("q") || !Floats(p["q"], 4, q)) return fail(at + "\"q\": expected [x, y, z, w]");
        // The file keeps x, y, z, w while glm's constructor takes w first: [0, 0, 0, 1] becomes
        // the identity.
        const glm::quat rotation(q[3], q[0], q[1], q[2]);
        // A length near zero has no direction to normalise, so [0, 0, 0, 0] is refused, while a
        // rounded one such as [0, 0, 0, 0.9] passes and is brought to length 1 below.
        if (glm::length(rotation) < 0.5f) return fail(at + "\"q\": expected a rotation");
        if (!p.contains("body") || !State(p["body"], pose.body, pose.bodyTime) || !p.contains("board") ||
            !State(p["board"], pose.board, pose.boardTime))
            return fail(at + "\"body\" and \"board\": expected [state, time]");
        last = pose.t = t[0];
        pose.position = {v[0], v[1], v[2]};
        pose.rotation = glm::normalize(rotation);
        g.poses.push_back(std::move(pose));
    }
    return g;
}

std::string GhostFile::ToJson() const {
    // The timeline as it writes itself, one pose a line, so a stored run reads and diffs well.
    std::string out = "{ \"level\": " + Json(level).dump() + ", \"score\": " + std::to_string(score) +
                      ", \"time\": " + Json(time).dump() + ", \"x\": " + Json(x).dump() +
                      ",\n\"inputs\": " + inputs.ToJson() + ",\"poses\": [";
    // Each pose written as its own object would dump (keys in order), with no object built per pose: a
    // run's thousands of poses are saved in the frame the level is won. A number is what the library's
    // dump writes for it, and one that repeats the same field of the last pose (a skater rolling on flat
    // ground keeps its height and turn) reuses the text made for it.
    out.reserve(out.size() + poses.size() * 160);
    // The last text made for one number of a pose. `made` keeps the initial 0.0 from matching
    // before any text exists.
    struct Field {
        bool made = false;
        float value = 0.0f;
        int length = 0;
        char text[64];
    };
    // One slot for each number of a pose: 0 board time, 1 body time, 2 to 4 position, 5 to 8
    // rotation, 9 clock. Sharing a slot between two numbers would still write correct text but
    // lose the reuse.
    Field fields[10];
    const auto number = [&](Field& f, float v) {
        // Compared by bits, not with ==: 0.0 and -0.0 are equal but print differently, and a NaN
        // never equals itself.
        if (!f.made || std::memcmp(&f.value, &v, sizeof v) != 0) {
            f.made = true;
            f.value = v;
            if (std::isfinite(v)) {
                // to_chars adds no terminating zero, so the length is kept beside the text.
                f.length = static_cast<int>(nlohmann::detail::to_chars(f.text, f.text + sizeof f.text,
                                                                       static_cast<double>(v)) -
                                            f.text);
            } else {
                // JSON has no infinity or NaN; null is what the library's dump writes for them.
                std::memcpy(f.text, "null", 4);
                f.length = 4;
            }
        }
        out.append(f.text, static_cast<std::size_t>(f.length));
    };
    const auto numbers = [&](Field* first, std::initializer_list<float> vs) {
        out += '[';
        for (const float* v = vs.begin(); v != vs.end(); ++v) {
            if (v != vs.begin()) out += ',';
            // The offset in the list picks the slot, so `first` needs as many slots after it as
            // there are values.
            number(first[v - vs.begin()], *v);
        }
        out += ']';
    };
    std::string escaped, lastName[2], lastEscaped[2];
    // Writes into `escaped` for the whole loop, appending each time, which is why the string is
    // cleared before every dump.
    nlohmann::detail::serializer<Json> write(nlohmann::detail::output_adapter<char>(escaped), ' ');
    const auto state = [&](int which, const std::string& name, float time, Field& field) {
        // An escaped name has at least its two quotes, so an empty one means that none has been
        // made yet.
        if (lastEscaped[which].empty() || lastName[which] != name) {
            escaped.clear();
            write.dump(Json(name), false, false, 0);
            lastName[which] = name;
            lastEscaped[which] = escaped;
        }
        out += '[';
        out += lastEscaped[which];
        out += ',';
        number(field, time);
        out += ']';
    };
    for (std::size_t i = 0; i < poses.size(); ++i) {
        const Pose& p = poses[i];
        out += i ? ",\n  {\"board\":" : "\n  {\"board\":";
        state(0, p.board, p.boardTime, fields[0]);
        out += ",\"body\":";
        state(1, p.body, p.bodyTime, fields[1]);
        out += ",\"p\":";
        numbers(fields + 2, {p.position.x, p.position.y, p.position.z});
        out += ",\"q\":";
        numbers(fields + 5, {p.rotation.x, p.rotation.y, p.rotation.z, p.rotation.w});
        out += ",\"t\":";
        number(fields[9], p.t);
        out += '}';
    }
    out += "\n] }\n";
    return out;
}

bool GhostFile::Save(const std::filesystem::path& file, std::string* error) const {
    std::error_code ec;
    // A failure here is not reported by itself; the write that follows gives the result.
    std::filesystem::create_directories(file.parent_path(), ec);
    return engine::DataFile::Write(file, ToJson(), error);
}
