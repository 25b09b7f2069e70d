#include "engine/input/InputTimeline.h"

#include <algorithm>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

namespace engine {

std::optional<InputTimeline> InputTimeline::Load(const std::filesystem::path& file, std::string* error) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        if (error) *error = file.string() + ": cannot open the input timeline";
        return std::nullopt;
    }
    std::ostringstream text;
    text << in.rdbuf();
    return Parse(text.str(), file.string(), error);
}

std::optional<InputTimeline> InputTimeline::Parse(const std::string& text, const std::string& source,
                                                  std::string* error) {
    auto fail = [&](const std::string& message) -> std::optional<InputTimeline> {
        if (error) *error = source + ": " + message;
        return std::nullopt;
    };
    nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
    if (doc.is_discarded()) return fail("not valid JSON");
    if (!doc.is_object()) return fail("expected an object with \"events\"");

    InputTimeline timeline;
    if (doc.contains("fps")) {
        const auto& fps = doc["fps"];
        if (!fps.is_number_integer() || fps.get<int>() < 1 || fps.get<int>() > 1000)
            return fail("\"fps\": expected a whole number from 1 to 1000");
        timeline.fps = fps.get<int>();
    }
    if (!doc.contains("events") || !doc["events"].is_array()) return fail("\"events\": expected an array");

    const auto& events = doc["events"];
    for (std::size_t i = 0; i < events.size(); ++i) {
        const auto& e = events[i];
        const std::string where = "event " + std::to_string(i);
        if (!e.is_object()) return fail(where + ": expected an object");
        if (!e.contains("frame") || !e["frame"].is_number_integer() || e["frame"].get<long long>() < 0 ||
            e["frame"].get<long long>() > 100000000)
            return fail(where + ": \"frame\": expected a whole number from 0");
        const int frame = e["frame"].get<int>();
        const std::string at = where + " (frame " + std::to_string(frame) + ")";
        for (const char* kind : {"gamepad", "touch", "tap", "stick"}) {
            if (e.contains(kind))
                return fail(at + ": \"" + kind + "\" events are not played by this build yet (keys only)");
        }
        if (!e.contains("key") || !e["key"].is_string()) return fail(at + ": \"key\": expected a key name");
        const std::string name = e["key"].get<std::string>();
        const std::optional<Key> key = Keyboard::FromName(name);
        if (!key) return fail(at + ": unknown key \"" + name + "\"; known keys: " + Keyboard::NameList());
        if (!e.contains("down") || !e["down"].is_boolean())
            return fail(at + ": \"down\": expected true (pressed) or false (released)");
        timeline.events.push_back({frame, *key, e["down"].get<bool>()});
    }
    std::stable_sort(timeline.events.begin(), timeline.events.end(),
                     [](const KeyEvent& a, const KeyEvent& b) { return a.frame < b.frame; });
    return timeline;
}

void InputTimeline::Apply(int frame, Keyboard& keyboard) const {
    auto first = std::lower_bound(events.begin(), events.end(), frame,
                                  [](const KeyEvent& e, int f) { return e.frame < f; });
    for (auto it = first; it != events.end() && it->frame == frame; ++it) keyboard.SetKey(it->key, it->down);
}

void InputTimeline::Add(int frame, Key key, bool down) {
    KeyEvent e{frame, key, down};
    auto at = std::upper_bound(events.begin(), events.end(), frame,
                               [](int f, const KeyEvent& x) { return f < x.frame; });
    events.insert(at, e);
}

std::string InputTimeline::ToJson() const {
    // One event per line, so recorded runs read and diff well.
    std::string out = "{";
    if (fps) out += " \"fps\": " + std::to_string(*fps) + ",";
    out += " \"events\": [";
    for (std::size_t i = 0; i < events.size(); ++i) {
        const KeyEvent& e = events[i];
        nlohmann::ordered_json line = {
            {"frame", e.frame}, {"key", std::string(Keyboard::Name(e.key))}, {"down", e.down}};
        out += (i ? ",\n  " : "\n  ") + line.dump();
    }
    out += events.empty() ? "] }\n" : "\n] }\n";
    return out;
}

bool InputTimeline::Save(const std::filesystem::path& file, std::string* error) const {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    if (out) out << ToJson();
    if (!out) {
        if (error) *error = file.string() + ": cannot write the input timeline";
        return false;
    }
    return true;
}

}  // namespace engine
