#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "engine/input/Keyboard.h"

namespace engine {

// An input timeline: key changes at numbered frames, as `--inputs` plays them and `--record` writes them.
//
//   { "fps": 50, "events": [ { "frame": 10, "key": "w", "down": true }, ... ] }
//
// Frames count from 0: the events of frame F are fed to the keyboard after F frames have run, before the
// next one. "fps" is optional. Only keyboard events are played by this build; gamepad, touch and widget
// taps are refused by name so that a timeline never half-plays.
class InputTimeline {
public:
    struct KeyEvent {
        int frame = 0;
        Key key = Key::None;
        bool down = false;
    };

    std::optional<int> fps;
    std::vector<KeyEvent> events;  // in frame order (events of one frame keep their file order)

    // Reads a timeline; on failure answers nothing and sets `error` to a message naming the file, the
    // event and what was expected.
    static std::optional<InputTimeline> Load(const std::filesystem::path& file, std::string* error);
    static std::optional<InputTimeline> Parse(const std::string& text, const std::string& source,
                                              std::string* error);

    // Feeds the events of `frame` to the keyboard.
    void Apply(int frame, Keyboard& keyboard) const;
    // The frame of the last event, -1 when there is none.
    int LastFrame() const { return events.empty() ? -1 : events.back().frame; }

    void Add(int frame, Key key, bool down);
    std::string ToJson() const;
    bool Save(const std::filesystem::path& file, std::string* error) const;
};

}  // namespace engine
