/*
 * Reads, replays, edits, records and writes lists of input events tied to frame numbers. Parse
 * checks a whole JSON document before returning a timeline, and ToJson writes the same format
 * back. The events are kept sorted by frame, with the order inside a frame preserved: Parse sorts
 * them, Add inserts in place, and both Apply methods depend on it for their binary search. Apply
 * feeds one frame's events to the current devices, so it is called for one frame after another.
 * Recorder works the other way, listening to devices, touches, taps and focus and adding what it
 * hears to a timeline.
 */
#include "engine/input/InputTimeline.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/input/InputSystem.h"
#include "engine/input/Mouse.h"
#include "engine/platform/Application.h"
#include "engine/ui/UIInput.h"

namespace engine {
namespace {

using Json = nlohmann::json;

// Accepts whole and fractional numbers alike, and leaves out untouched on failure. contains comes
// first because reading a missing key from a const JSON object is undefined.
bool Number(const Json& e, const char* key, float& out) {
    if (!e.contains(key) || !e[key].is_number()) return false;
    out = e[key].get<float>();
    return true;
}

// The pad is created at the first gamepad event and found again by its name afterwards, so a
// timeline without such events adds none. Returns nullptr when there is no InputSystem.
Gamepad* TimelinePad() {
    InputSystem* input = InputSystem::Current();
    if (!input) return nullptr;
    for (const auto& pad : input->Gamepads())
        if (pad->Name() == InputTimeline::kGamepadName) return pad.get();
    return &input->AddGamepad(InputTimeline::kGamepadName);
}

}  // namespace

std::optional<InputTimeline> InputTimeline::Load(const std::filesystem::path& file, std::string* error) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        if (error) *error = file.string() + ": cannot open the input timeline";
        return std::nullopt;
    }
    std::ostringstream text;
    text << in.rdbuf();
    // The path serves as the source, so that parse errors name the file.
    return Parse(text.str(), file.string(), error);
}

std::optional<InputTimeline> InputTimeline::Parse(const std::string& text, const std::string& source,
                                                  std::string* error) {
    auto fail = [&](const std::string& message) -> std::optional<InputTimeline> {
        if (error) *error = source + ": " + message;
        return std::nullopt;
    };
    // The last argument turns exceptions off; bad text comes back as a discarded value instead.
    Json doc = Json::parse(text, nullptr, false);
    if (doc.is_discarded()) return fail("not valid JSON");
    if (!doc.is_object()) return fail("expected an object with \"events\"");

    InputTimeline timeline;
    if (doc.contains("fps")) {
        const auto& fps = doc["fps"];
        // The type is tested before the value, since get<int> throws on a string. A number written
        // as 60.0 is refused too, because JSON reads it as a floating-point value.
        if (!fps.is_number_integer() || fps.get<int>() < 1 || fps.get<int>() > 1000)
            return fail("\"fps\": expected a whole number from 1 to 1000");
        timeline.fps = fps.get<int>();
    }
    if (doc.contains("size")) {
        const auto& size = doc["size"];
        auto side = [](const Json& v) {
            // Compared as long long, so that a huge number is not cut down first: 4294967312 is
            // 2^32 + 16 and would typically turn into a valid 16 as an int.
            return v.is_number_integer() && v.get<long long>() >= 16 && v.get<long long>() <= 16384;
        };
        if (!size.is_array() || size.size() != 2 || !side(size[0]) || !side(size[1]))
            return fail("\"size\": expected [width, height] in whole pixels from 16 to 16384");
        timeline.size = glm::ivec2(size[0].get<int>(), size[1].get<int>());
    }
    if (doc.contains("dt")) {
        const auto& dt = doc["dt"];
        if (!dt.is_array() || dt.size() > 100000000) return fail("\"dt\": expected an array of frame times");
        timeline.dts.reserve(dt.size());
        for (std::size_t i = 0; i < dt.size(); ++i) {
            // Engine frames are cut at a third of a second; a longer one means the file was not recorded.
            if (!dt[i].is_number() || !(dt[i].get<double>() >= 0.0) || dt[i].get<double>() > 10.0)
                return fail("\"dt\": frame " + std::to_string(i) + ": expected seconds from 0 to 10");
            timeline.dts.push_back(dt[i].get<double>());
        }
    }
    // The array has to be there but may be empty, which gives a timeline that plays nothing.
    if (!doc.contains("events") || !doc["events"].is_array()) return fail("\"events\": expected an array");

    const auto& events = doc["events"];
    for (std::size_t i = 0; i < events.size(); ++i) {
        const auto& e = events[i];
        const std::string where = "event " + std::to_string(i);
        if (!e.is_object()) return fail(where + ": expected an object");
        if (!e.contains("frame") || !e["frame"].is_number_integer() || e["frame"].get<long long>() < 0 ||
            e["frame"].get<long long>() > 100000000)
            return fail(where + ": \"frame\": expected a whole number from 0");
        Entry entry;
        // Fits an int, because the check above stops at 100000000.
        entry.frame = e["frame"].get<int>();
        const std::string at = where + " (frame " + std::to_string(entry.frame) + ")";
        // Demands a real boolean: 0, 1 or a missing "down" is an error and does not count as
        // released.
        auto needDown = [&]() -> bool {
            if (!e.contains("down") || !e["down"].is_boolean()) return false;
            entry.down = e["down"].get<bool>();
            return true;
        };
        auto needPixel = [&]() -> bool {
            return Number(e, "x", entry.pixel.x) && Number(e, "y", entry.pixel.y);
        };
        constexpr const char* kDown = ": \"down\": expected true (pressed) or false (released)";

        // The first name found in this chain decides the kind. An event with both "key" and
        // "mouse" is read as a key, and its "mouse" is ignored.
        if (e.contains("key")) {
            entry.kind = Kind::Key;
            if (!e["key"].is_string()) return fail(at + ": \"key\": expected a key name");
            const std::string name = e["key"].get<std::string>();
            const std::optional<Key> key = Keyboard::FromName(name);
            if (!key) return fail(at + ": unknown key \"" + name + "\"; known keys: " + Keyboard::NameList());
            entry.key = *key;
            if (!needDown()) return fail(at + kDown);
        } else if (e.contains("gamepad")) {
            entry.kind = Kind::Gamepad;
            if (!e["gamepad"].is_string()) return fail(at + ": \"gamepad\": expected a control name");
            const std::string name = e["gamepad"].get<std::string>();
            const std::optional<GamepadControl> control = Gamepad::FromName(name);
            if (!control)
                return fail(at + ": unknown gamepad control \"" + name +
                            "\"; known controls: " + Gamepad::NameList());
            entry.control = *control;
            // A stick needs both axes, limited one by one, so (1, 1) is accepted. A trigger may
            // give either "value" or "down"; other controls need "down".
            if (Gamepad::IsStick(*control)) {
                if (!Number(e, "x", entry.value.x) || !Number(e, "y", entry.value.y) ||
                    std::abs(entry.value.x) > 1 || std::abs(entry.value.y) > 1)
                    return fail(at + ": \"" + name + "\": expected \"x\" and \"y\" from -1 to 1");
            } else if (Gamepad::IsTrigger(*control) && e.contains("value")) {
                if (!Number(e, "value", entry.value.x) || entry.value.x < 0 || entry.value.x > 1)
                    return fail(at + ": \"value\": expected a number from 0 to 1");
            } else {
                if (!needDown()) return fail(at + kDown);
                // Sets the value as well, because Apply feeds triggers from value.x: a trigger
                // with "down": true is played as 1, fully pulled.
                entry.value.x = entry.down ? 1.0f : 0.0f;
            }
        } else if (e.contains("touch")) {
            entry.kind = Kind::Touch;
            // Finger numbers from kSimulatedTouch up are refused; the Recorder leaves out that
            // very id, since it comes from the mouse.
            if (!e["touch"].is_number_integer() || e["touch"].get<long long>() < 0 ||
                e["touch"].get<long long>() >= Mouse::kSimulatedTouch)
                return fail(at + ": \"touch\": expected a finger number from 0");
            entry.touch = e["touch"].get<int>();
            const std::string phase = e.value("phase", std::string());
            const std::optional<TouchPhase> p = Touchscreen::PhaseFromName(phase);
            if (!p || *p == TouchPhase::Stationary)
                return fail(at + ": \"phase\": expected \"began\", \"moved\", \"ended\" or \"canceled\"");
            entry.phase = *p;
            if (!needPixel()) return fail(at + ": expected \"x\" and \"y\" in pixels");
        } else if (e.contains("mouse")) {
            entry.kind = Kind::Mouse;
            const std::string name = e["mouse"].is_string() ? e["mouse"].get<std::string>() : "";
            if (name == "move") {
                // -1 marks a move, which needs no "down"; Apply and ToJson tell moves from buttons
                // by this sign.
                entry.mouseButton = -1;
            } else if (std::optional<int> button = Mouse::ButtonFromName(name)) {
                entry.mouseButton = *button;
                if (!needDown()) return fail(at + kDown);
            } else {
                return fail(at + ": \"mouse\": expected \"left\", \"right\", \"middle\" or \"move\"");
            }
            if (!needPixel()) return fail(at + ": expected \"x\" and \"y\" in pixels");
        } else if (e.contains("tap")) {
            entry.kind = Kind::Tap;
            // Whether the object exists is not checked here; a wrong path shows up when Apply
            // tries the tap.
            if (!e["tap"].is_string() || e["tap"].get<std::string>().empty())
                return fail(at + ": \"tap\": expected an object path such as \"UI Root/HUD/Pause\"");
            entry.path = e["tap"].get<std::string>();
        } else if (e.contains("focus")) {
            entry.kind = Kind::Focus;
            if (!e["focus"].is_boolean())
                return fail(at + ": \"focus\": expected true (regained) or false (lost)");
            entry.focus = e["focus"].get<bool>();
        } else {
            return fail(at +
                        ": expected one of \"key\", \"gamepad\", \"touch\", \"mouse\", \"tap\", \"focus\"");
        }
        timeline.events.push_back(std::move(entry));
    }
    // Stable, so events of one frame keep their order in the file: frames 5 (press), 3, 5
    // (release) become 3, 5 (press), 5 (release). A plain sort could play the release before the
    // press.
    std::stable_sort(timeline.events.begin(), timeline.events.end(),
                     [](const Entry& a, const Entry& b) { return a.frame < b.frame; });
    return timeline;
}

// Returns false just for a tap that cannot be made, and then the rest of that frame's events are
// not played. Events whose device or InputSystem does not exist are passed over without an error.
bool InputTimeline::Apply(int frame, std::string* error) const {
    InputSystem* input = InputSystem::Current();
    // Finds the first event at or after the frame. With events at frames 1, 4, 4 and 7, frame 4
    // starts at the second and stops at the 7; frame 5 lands on the 7 and plays nothing. Events of
    // a frame that the caller skips are not made up later.
    auto first = std::lower_bound(events.begin(), events.end(), frame,
                                  [](const Entry& e, int f) { return e.frame < f; });
    for (auto it = first; it != events.end() && it->frame == frame; ++it) {
        const Entry& e = *it;
        switch (e.kind) {
            case Kind::Key:
                if (Keyboard* keys = Keyboard::Current()) keys->SetKey(e.key, e.down);
                break;
            case Kind::Gamepad:
                if (Gamepad* pad = TimelinePad()) {
                    // The kind of control picks the setter, matching the fields Parse fills: both
                    // axes for sticks, value.x for triggers and down for the rest.
                    if (Gamepad::IsStick(e.control))
                        pad->SetStick(e.control, e.value);
                    else if (Gamepad::IsTrigger(e.control))
                        pad->SetTrigger(e.control, e.value.x);
                    else
                        pad->SetButton(e.control, e.down);
                }
                break;
            case Kind::Touch:
                if (input) input->Finger(e.touch, e.phase, e.pixel);
                break;
            case Kind::Mouse:
                if (!input) break;
                if (e.mouseButton < 0)
                    input->MouseMove(e.pixel);
                else
                    input->MouseButton(e.mouseButton, e.down, e.pixel);
                break;
            case Kind::Tap: {
                std::string why;
                if (!ui::UIInput::TapWidget(e.path, &why)) {
                    if (error) *error = "input timeline, frame " + std::to_string(frame) + ": " + why;
                    return false;
                }
                // Raised after the tap has succeeded, so a Recorder never stores a failed one. A
                // Recorder running during replay must write into another timeline, because Add
                // would change the vector this loop is walking.
                tapPlayed.Invoke(e.path);
                break;
            }
            case Kind::Focus:
                Application::SetFocused(e.focus);
                break;
        }
    }
    return true;
}

// Plays the keys alone, into the keyboard given, without needing an InputSystem. Other kinds of
// event in the frame are skipped, and nothing here can fail.
void InputTimeline::Apply(int frame, Keyboard& keyboard) const {
    auto first = std::lower_bound(events.begin(), events.end(), frame,
                                  [](const Entry& e, int f) { return e.frame < f; });
    for (auto it = first; it != events.end() && it->frame == frame; ++it)
        if (it->kind == Kind::Key) keyboard.SetKey(it->key, it->down);
}

void InputTimeline::Add(int frame, Key key, bool down) {
    Entry e;
    e.frame = frame;
    e.kind = Kind::Key;
    e.key = key;
    e.down = down;
    Add(e);
}

// Inserts behind events of the same frame, so calls made in order play in order: adding frame 5 to
// frames 2, 5, 7 gives 2, 5, 5 (new), 7. It also keeps the sorting that Apply needs.
void InputTimeline::Add(const Entry& entry) {
    auto at = std::upper_bound(events.begin(), events.end(), entry.frame,
                               [](int f, const Entry& x) { return f < x.frame; });
    events.insert(at, entry);
}

std::string InputTimeline::ToJson() const {
    // One event per line, so recorded runs read and diff well.
    std::string out = "{";
    // The optional parts are left out when unset, so Parse leaves them unset as well. Their
    // trailing comma is right because "events" always follows.
    if (fps) out += " \"fps\": " + std::to_string(*fps) + ",";
    if (size) out += " \"size\": [" + std::to_string(size->x) + ", " + std::to_string(size->y) + "],";
    if (!dts.empty()) {
        // Written with every digit a double needs, so the frames replay to the bit.
        out += " \"dt\": [";
        // Most frames repeat the last step's length: its text is made once.
        std::string text;
        for (std::size_t i = 0; i < dts.size(); ++i) {
            if (i) out += ", ";
            // Compares bits instead of using ==, since 0.0 == -0.0 holds although the two are
            // written differently. The test for i == 0 must come first, as there is no earlier
            // element then.
            if (i == 0 || std::memcmp(&dts[i], &dts[i - 1], sizeof dts[i]) != 0) text = Json(dts[i]).dump();
            out += text;
        }
        out += "],";
    }
    out += " \"events\": [";
    for (std::size_t i = 0; i < events.size(); ++i) {
        const Entry& e = events[i];
        // ordered_json writes the fields in the order they are added, so "frame" leads each line;
        // the plain Json type would sort them by name.
        nlohmann::ordered_json line = {{"frame", e.frame}};
        switch (e.kind) {
            case Kind::Key:
                line["key"] = std::string(Keyboard::Name(e.key));
                line["down"] = e.down;
                break;
            case Kind::Gamepad:
                line["gamepad"] = std::string(Gamepad::ControlName(e.control));
                if (Gamepad::IsStick(e.control)) {
                    // The float is widened to double and so may look long: 0.1f is written as
                    // 0.10000000149011612, which reads back as the same float.
                    line["x"] = e.value.x;
                    line["y"] = e.value.y;
                } else if (Gamepad::IsTrigger(e.control)) {
                    // Written as "value" even when the event was read from "down", so true comes
                    // out as 1.0 and still plays the same.
                    line["value"] = e.value.x;
                } else {
                    line["down"] = e.down;
                }
                break;
            case Kind::Touch:
                line["touch"] = e.touch;
                line["x"] = e.pixel.x;
                line["y"] = e.pixel.y;
                line["phase"] = std::string(Touchscreen::PhaseName(e.phase));
                break;
            case Kind::Mouse:
                line["mouse"] = std::string(Mouse::ButtonName(e.mouseButton));
                // Parse asks for "down" with buttons but not with moves, so a move goes without
                // it.
                if (e.mouseButton >= 0) line["down"] = e.down;
                line["x"] = e.pixel.x;
                line["y"] = e.pixel.y;
                break;
            case Kind::Tap:
                line["tap"] = e.path;
                break;
            case Kind::Focus:
                line["focus"] = e.focus;
                break;
        }
        // The separator is put in front of every event but the first, which leaves no trailing
        // comma; JSON does not allow one.
        out += (i ? ",\n  " : "\n  ") + line.dump();
    }
    // Without events the brackets close on the same line and the text ends in "events": [] }.
    out += events.empty() ? "] }\n" : "\n] }\n";
    return out;
}

bool InputTimeline::Save(const std::filesystem::path& file, std::string* error) const {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    if (out) out << ToJson();
    // Tested after the write, so a file that could not be opened ends up here as well.
    if (!out) {
        if (error) *error = file.string() + ": cannot write the input timeline";
        return false;
    }
    return true;
}

// ---------------------------------------------------------------- recording

InputTimeline::Recorder::Recorder(InputSystem& input, InputTimeline& into, const int& frame)
    : into_(into), frame_(frame) {
    // The callbacks below capture this, so the Recorder must stay at its address until its
    // destructor removes them. frame_ is read when an event arrives, not when the callback is
    // added.
    devices_ = InputDevice::ControlChanged().Add([this](InputDevice& device, int control) {
        Entry e;
        e.frame = frame_;
        const glm::vec2 v = device.Value(control);
        switch (device.layout()) {
            case InputDevice::Layout::Keyboard:
                e.kind = Kind::Key;
                // A keyboard's control numbers are the Key values, and a gamepad's are the
                // GamepadControl values, so a cast is enough.
                e.key = static_cast<Key>(control);
                e.down = v.x > 0.5f;
                break;
            case InputDevice::Layout::Gamepad:
                e.kind = Kind::Gamepad;
                e.control = static_cast<GamepadControl>(control);
                // Both forms are stored without asking what the control is; ToJson and Apply later
                // use the one that suits it.
                e.value = v;
                e.down = v.x > 0.5f;
                break;
            case InputDevice::Layout::Mouse: {
                const auto& mouse = static_cast<const Mouse&>(device);
                // Moves matter while a button is held (drags, simulated touches) and where buttons change.
                if (control == Mouse::kPosition &&
                    !(mouse.IsPressed(Mouse::kLeftButton) || mouse.IsPressed(Mouse::kRightButton) ||
                      mouse.IsPressed(Mouse::kMiddleButton)))
                    return;
                e.kind = Kind::Mouse;
                e.mouseButton = control == Mouse::kPosition ? -1 : control;
                // For a move, v is the position and this flag means nothing; neither ToJson nor
                // Apply reads it then.
                e.down = v.x > 0.5f;
                e.pixel = mouse.Position();
                break;
            }
            case InputDevice::Layout::Touchscreen:
                return;  // fingers are recorded from the touch screen's own events
        }
        into_.Add(e);
    });
    touches_ = input.touchscreen().fed.Add([this](int id, TouchPhase phase, glm::vec2 pixel) {
        // This touch is made from the mouse, whose own events are recorded above. Storing it too
        // would play it twice, and Parse would refuse its number.
        if (id == Mouse::kSimulatedTouch) return;
        Entry e;
        e.frame = frame_;
        e.kind = Kind::Touch;
        e.touch = id;
        e.phase = phase;
        e.pixel = pixel;
        into_.Add(e);
    });
    // A tap is kept as its object path, so it can be replayed by name instead of by position.
    taps_ = tapPlayed.Add([this](const std::string& path) {
        Entry e;
        e.frame = frame_;
        e.kind = Kind::Tap;
        e.path = path;
        into_.Add(e);
    });
    focus_ = Application::focusChanged.Add([this](bool focused) {
        Entry e;
        e.frame = frame_;
        e.kind = Kind::Focus;
        e.focus = focused;
        into_.Add(e);
    });
}

InputTimeline::Recorder::~Recorder() {
    InputDevice::ControlChanged().Remove(devices_);
    // The touch screen belongs to the InputSystem, so if that is already gone its event went with
    // it and there is nothing to remove.
    if (InputSystem* input = InputSystem::Current()) input->touchscreen().fed.Remove(touches_);
    Application::focusChanged.Remove(focus_);
    tapPlayed.Remove(taps_);
}

}  // namespace engine
