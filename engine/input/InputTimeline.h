#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Event.h"
#include "engine/input/Gamepad.h"
#include "engine/input/Keyboard.h"
#include "engine/input/Touchscreen.h"

namespace engine {

class InputSystem;

// An input timeline: what the player did at numbered frames, as `--inputs` plays it and `--record` writes it.
//
//   { "fps": 50, "events": [
//     { "frame": 10, "key": "w", "down": true },
//     { "frame": 20, "gamepad": "buttonSouth", "down": true },
//     { "frame": 30, "gamepad": "leftStick", "x": 1, "y": 0 },      (triggers: "value": 0..1)
//     { "frame": 40, "touch": 0, "x": 1100, "y": 400, "phase": "began" },   (moved, ended, canceled)
//     { "frame": 50, "mouse": "left", "down": true, "x": 300, "y": 200 },   (right, middle; "move" with x, y)
//     { "frame": 60, "tap": "EndLevelUI/ObjectivesPanel/NextLevel" },
//     { "frame": 70, "focus": false } ] }
//
// Frames count from 0: the events of frame F are fed after F frames have run, before the next one, to the
// current devices (gamepad events to a pad of the timeline's own, plugged in at its first event), the
// interface's pointer and the application's focus, exactly as the window's events are. Pixels are the
// drawable's, origin at the top left. "fps" and "size" ([width, height], the window the timeline was made
// at) are optional, and so is "dt": the seconds of each frame from frame 0, as a window run had them (frames
// past the list, or all frames without one, last 1/fps).
class InputTimeline {
public:
    enum class Kind { Key, Gamepad, Touch, Mouse, Tap, Focus };
    struct Entry {
        int frame = 0;
        Kind kind = Kind::Key;
        Key key = Key::None;
        bool down = false;
        GamepadControl control = GamepadControl::ButtonSouth;
        glm::vec2 value{0.0f};  // sticks; triggers on x
        int touch = 0;
        TouchPhase phase = TouchPhase::Began;
        int mouseButton = -1;  // Mouse::kLeftButton...; -1 moves
        glm::vec2 pixel{0.0f};
        std::string path;  // taps
        bool focus = true;
    };
    using KeyEvent = Entry;
    static constexpr const char* kGamepadName = "Timeline gamepad";

    std::optional<int> fps;
    // The window size (pixels) the timeline was made at: layouts, and so what the events meet, follow it.
    std::optional<glm::ivec2> size;
    std::vector<Entry> events;  // in frame order (events of one frame keep their file order)
    std::vector<double> dts;    // the frame times of the first frames, when they were not 1/fps

    // The time frame `frame` lasts when played: its recorded time, else `fallback`.
    double FrameSeconds(int frame, double fallback) const {
        return frame >= 0 && static_cast<std::size_t>(frame) < dts.size() ? dts[frame] : fallback;
    }

    // Reads a timeline; on failure answers nothing and sets `error` to a message naming the file, the
    // event and what was expected.
    static std::optional<InputTimeline> Load(const std::filesystem::path& file, std::string* error);
    static std::optional<InputTimeline> Parse(const std::string& text, const std::string& source,
                                              std::string* error);

    // Feeds the events of `frame` to the current input system. False, with the reason, when a tap finds no
    // widget to tap (the run should stop there).
    bool Apply(int frame, std::string* error) const;
    // Feeds only the key events of `frame` to this keyboard.
    void Apply(int frame, Keyboard& keyboard) const;
    // The frame of the last event, -1 when there is none.
    int LastFrame() const { return events.empty() ? -1 : events.back().frame; }

    void Add(int frame, Key key, bool down);
    void Add(const Entry& entry);
    std::string ToJson() const;
    bool Save(const std::filesystem::path& file, std::string* error) const;

    // Raised for every widget tap a timeline plays, with its path (a recording keeps them).
    inline static Event<const std::string&> tapPlayed;

    // Writes what the devices of an input system are fed into a timeline, each change at the frame
    // `frame` reads when it happens (simulated touches are left out: the mouse that made them is recorded),
    // with the focus changes and the widget taps a played timeline made.
    class Recorder {
    public:
        Recorder(InputSystem& input, InputTimeline& into, const int& frame);
        ~Recorder();
        Recorder(const Recorder&) = delete;
        Recorder& operator=(const Recorder&) = delete;

    private:
        InputTimeline& into_;
        const int& frame_;
        std::uint64_t devices_ = 0, touches_ = 0, focus_ = 0, taps_ = 0;
    };
};

}  // namespace engine
