/*
 * Checks that scripted input parses from JSON, plays into the devices frame by frame and can be
 * recorded back to JSON that replays. The first two tests cover the keyboard alone: press and
 * release edges, key names and scancodes. The timeline tests then go from text to parsed events to
 * a Keyboard or a whole InputSystem, with a Recorder listening on the way. Where an InputSystem is
 * used, BeginFrame comes first, then Apply for that frame number, then the engine's own frame.
 * Screen size, widget pointer and focus handlers are shared static state, so the tests that touch
 * them set or clear them.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/input/InputSystem.h"
#include "engine/input/InputTimeline.h"
#include "engine/input/Keyboard.h"
#include "engine/platform/Application.h"
#include "engine/ui/Button.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/UIInput.h"
#include "engine/ui/UIRoot.h"

namespace {

using engine::InputTimeline;
using engine::Key;
using engine::Keyboard;

// An edge (WasPressed, WasReleased) lives until the next BeginFrame, while IsHeld lasts until the
// key goes up. The listener collects the changes, so the repeated SetKey must leave one entry and
// not two.
TEST(Keyboard, EdgesLastOneFrameAndHeldKeysStay) {
    Keyboard keys;
    std::vector<std::pair<Key, bool>> seen;
    keys.changed.Add([&](Key k, bool down) { seen.emplace_back(k, down); });

    keys.BeginFrame();
    keys.SetKey(Key::Space, true);
    keys.SetKey(Key::Space, true);  // a repeat is not a second press
    EXPECT_TRUE(keys.WasPressed(Key::Space));
    EXPECT_TRUE(keys.IsHeld(Key::Space));

    keys.BeginFrame();
    EXPECT_FALSE(keys.WasPressed(Key::Space));
    EXPECT_TRUE(keys.IsHeld(Key::Space));

    keys.SetKey(Key::Space, false);
    EXPECT_TRUE(keys.WasReleased(Key::Space));
    EXPECT_FALSE(keys.IsHeld(Key::Space));
    EXPECT_EQ(seen, (std::vector<std::pair<Key, bool>>{{Key::Space, true}, {Key::Space, false}}));
    // The test never names this keyboard as the current one; having it in use is enough for
    // Current to find it.
    EXPECT_EQ(Keyboard::Current(), &keys);
}

TEST(Keyboard, NamesAndScancodes) {
    EXPECT_EQ(Keyboard::FromName("ctrl"), Key::LeftCtrl);
    EXPECT_EQ(Keyboard::FromName("w"), Key::W);
    EXPECT_EQ(Keyboard::FromName("0"), Key::Digit0);
    // Names match by exact case: "w" is a key, "W" is none and gives an empty result instead of a
    // guess.
    EXPECT_FALSE(Keyboard::FromName("W"));
    EXPECT_EQ(Keyboard::Name(Key::LeftCtrl), "leftCtrl");
    EXPECT_EQ(Keyboard::FromScancode(26), Key::W);       // SDL_SCANCODE_W
    EXPECT_EQ(Keyboard::FromScancode(44), Key::Space);   // SDL_SCANCODE_SPACE
    // SDL puts 0 after 9, so the digit scancodes run 30 to 38 for 1 to 9 and 39 for 0. An offset
    // counted from zero would give the wrong digit.
    EXPECT_EQ(Keyboard::FromScancode(39), Key::Digit0);  // SDL_SCANCODE_0
    EXPECT_EQ(Keyboard::FromScancode(224), Key::LeftCtrl);
}

TEST(InputTimeline, FrameTimesReadBackToTheBitAndAreChecked) {
    std::string error;
    // Without a list, a timeline writes none: every timeline made before stays as it was.
    auto plain = InputTimeline::Parse(R"({ "fps": 50, "events": [] })", "plain.json", &error);
    ASSERT_TRUE(plain) << error;
    EXPECT_EQ(plain->ToJson().find("dt"), std::string::npos);
    EXPECT_EQ(plain->FrameSeconds(0, 0.02), 0.02);

    InputTimeline t;
    t.fps = 60;
    // Values chosen to lose bits if written with too few digits: 1/60 and 1/3 have no finite
    // decimal form, and the last lies just under 0.005. A frame time of 0.0 is valid too.
    t.dts = {1.0 / 60.0, 0.0166669999999, 0.1, 0.0, 1.0 / 3.0, 0.004999999999999999};
    t.Add(2, Key::W, true);
    auto again = InputTimeline::Parse(t.ToJson(), "again.json", &error);
    ASSERT_TRUE(again) << error;
    // The sizes have to agree before the loop below may index both lists.
    ASSERT_EQ(again->dts.size(), t.dts.size());
    for (std::size_t i = 0; i < t.dts.size(); ++i) EXPECT_EQ(again->dts[i], t.dts[i]) << i;  // exact
    EXPECT_EQ(again->FrameSeconds(2, 0.5), 0.1);
    // Six times cover frames 0 to 5, so frame 6 is the first without one. The result is the 0.5
    // passed in, not 1/60 from the timeline's fps.
    EXPECT_EQ(again->FrameSeconds(6, 0.5), 0.5);  // past the list: the fixed frame time
    EXPECT_EQ(again->ToJson(), t.ToJson());

    // In turn: a number instead of a list, a negative time, a string among the numbers, and 20,
    // which is too long for one frame although 0.1 and 1/3 pass.
    for (const char* bad : {R"({ "dt": 0.02, "events": [] })", R"({ "dt": [0.02, -0.01], "events": [] })",
                            R"({ "dt": [0.02, "x"], "events": [] })", R"({ "dt": [20], "events": [] })"}) {
        // Parse writes into the same string on each round; without clearing it, a message left
        // from the last case could satisfy the search below.
        error.clear();
        EXPECT_FALSE(InputTimeline::Parse(bad, "bad.json", &error)) << bad;
        EXPECT_NE(error.find("\"dt\""), std::string::npos) << error;
    }
}

TEST(InputTimeline, PlaysEventsAtTheirFramesInFileOrder) {
    std::string error;
    // The frames stand in the order 3, 1, 3 on purpose. Playback goes by frame number, but the two
    // events of frame 3 must keep their order in the file: space down, then w up.
    auto t = InputTimeline::Parse(R"({ "fps": 50, "events": [
        { "frame": 3, "key": "space", "down": true },
        { "frame": 1, "key": "w", "down": true },
        { "frame": 3, "key": "w", "down": false } ] })",
                                  "t.json", &error);
    ASSERT_TRUE(t) << error;
    EXPECT_EQ(t->fps, 50);
    EXPECT_EQ(t->LastFrame(), 3);

    Keyboard keys;
    std::vector<std::pair<Key, bool>> seen;
    keys.changed.Add([&](Key k, bool down) { seen.emplace_back(k, down); });
    // Frames 0, 2 and 4 have no events and must pass without a change. BeginFrame is not needed
    // here, since only the change notifications are looked at and not the edges.
    for (int frame = 0; frame < 5; ++frame) t->Apply(frame, keys);
    EXPECT_EQ(seen, (std::vector<std::pair<Key, bool>>{{Key::W, true}, {Key::Space, true}, {Key::W, false}}));

    // What is recorded reads back the same.
    auto again = InputTimeline::Parse(t->ToJson(), "again.json", &error);
    ASSERT_TRUE(again) << error;
    // Index 2 is the release of w both in file order and in frame order, so the checks below hold
    // whichever of the two the writer keeps.
    ASSERT_EQ(again->events.size(), 3u);
    EXPECT_EQ(again->events[2].key, Key::W);
    EXPECT_EQ(again->events[2].frame, 3);
    EXPECT_FALSE(again->events[2].down);
}

TEST(InputTimeline, RefusesBadEventsByName) {
    // Each pair holds a timeline and a part of the message it must give. Events count from 0, so
    // the second one is "event 1", and the frame is named only once it has been read as valid. A
    // missing "down" is an error, not taken as false.
    const std::pair<const char*, const char*> cases[] = {
        {R"({ "events": [ { "frame": 4, "key": "spacebar", "down": true } ] })",
         "t.json: event 0 (frame 4): unknown key \"spacebar\"; known keys: a, b"},
        {R"({ "events": [ { "frame": 1, "key": "w", "down": true }, { "frame": -1, "key": "w", "down": true } ] })",
         "t.json: event 1: \"frame\": expected a whole number from 0"},
        {R"({ "events": [ { "frame": 2, "key": "w" } ] })", "event 0 (frame 2): \"down\": expected true"},
        {R"({ "events": [ { "frame": 2, "gamepad": "a", "down": true } ] })",
         "event 0 (frame 2): unknown gamepad control \"a\"; known controls: buttonSouth, buttonEast"},
        {R"({ "events": [ { "frame": 2, "gamepad": "leftStick", "x": 2, "y": 0 } ] })",
         "\"leftStick\": expected \"x\" and \"y\" from -1 to 1"},
        {R"({ "events": [ { "frame": 2, "touch": 0, "x": 1, "y": 2, "phase": "tapped" } ] })",
         "\"phase\": expected \"began\", \"moved\", \"ended\" or \"canceled\""},
        {R"({ "events": [ { "frame": 2, "touch": 0, "phase": "began" } ] })",
         "expected \"x\" and \"y\" in pixels"},
        {R"({ "events": [ { "frame": 2, "mouse": "wheel", "x": 1, "y": 2 } ] })",
         "\"mouse\": expected \"left\", \"right\", \"middle\" or \"move\""},
        {R"({ "events": [ { "frame": 2, "stick": "left" } ] })",
         "event 0 (frame 2): expected one of \"key\", \"gamepad\", \"touch\", \"mouse\", \"tap\", \"focus\""},
        {R"({ "fps": 0, "events": [] })", "\"fps\": expected a whole number from 1 to 1000"},
        {R"({ "frames": [] })", "\"events\": expected an array"},
        {R"([1, 2])", "expected an object"},
        {R"({ "events": [ )", "t.json: not valid JSON"},
    };
    for (const auto& [text, message] : cases) {
        // A fresh string for each case, so that a message can only come from its own Parse call.
        std::string error;
        EXPECT_FALSE(InputTimeline::Parse(text, "t.json", &error)) << text;
        EXPECT_NE(error.find(message), std::string::npos) << error;
    }
}

TEST(InputTimeline, PlaysEveryDeviceAndRecordsWhatItFeeds) {
    std::string error;
    auto t = InputTimeline::Parse(R"({ "events": [
        { "frame": 0, "key": "space", "down": true },
        { "frame": 0, "gamepad": "buttonEast", "down": true },
        { "frame": 0, "gamepad": "leftStick", "x": 0.75, "y": -0.5 },
        { "frame": 0, "gamepad": "rightTrigger", "value": 0.25 },
        { "frame": 0, "touch": 3, "x": 100, "y": 200, "phase": "began" },
        { "frame": 1, "touch": 3, "x": 120, "y": 200, "phase": "moved" },
        { "frame": 1, "mouse": "right", "down": true, "x": 10, "y": 20 },
        { "frame": 1, "mouse": "move", "x": 15, "y": 25 },
        { "frame": 2, "focus": false },
        { "frame": 3, "focus": true } ] })",
                                  "t.json", &error);
    ASSERT_TRUE(t) << error;
    engine::InputSystem input;
    InputTimeline recorded;
    // The recorder below is built once, at frame 0, yet stamps its events with frames 0, 1 and 2.
    // It follows this variable, which therefore has to outlive it and be up to date before Apply
    // is called.
    int frame = 0;
    std::vector<bool> focus;
    // The handler list is static and this handler refers to a local vector, so it has to be
    // removed before the test returns; Clear at the end does that.
    engine::Application::focusChanged.Add([&](bool f) { focus.push_back(f); });
    {
        InputTimeline::Recorder recorder(input, recorded, frame);
        // The loop counts with the outer variable, not one of its own, and leaves it at 2: the
        // frame of the focus loss that is applied next.
        for (frame = 0; frame < 2; ++frame) {
            input.BeginFrame();
            ASSERT_TRUE(t->Apply(frame, &error)) << error;
        }
        ASSERT_EQ(input.Gamepads().size(), 1u);  // the timeline's own pad, plugged in at its first event
        // The reference is used again after later BeginFrame calls, so the pad has to stay plugged
        // in, at the same address, between frames.
        const engine::Gamepad& pad = *input.Gamepads()[0];
        EXPECT_EQ(pad.Name(), InputTimeline::kGamepadName);
        EXPECT_TRUE(pad.IsPressed(engine::GamepadControl::ButtonEast));
        // 0.75, -0.5 and 0.25 are exact as floats, so plain equality is enough. It also shows that
        // stick and trigger values arrive without a dead zone or scaling.
        EXPECT_EQ(pad.Stick(engine::GamepadControl::LeftStick), glm::vec2(0.75f, -0.5f));
        EXPECT_EQ(pad.Value(static_cast<int>(engine::GamepadControl::RightTrigger)).x, 0.25f);
        // Both touch events carry id 3, so the second one moves the existing touch from x 100 to
        // 120 instead of adding another.
        ASSERT_EQ(input.touchscreen().TouchCount(), 1);
        EXPECT_EQ(input.touchscreen().Touches()[0].phase, engine::TouchPhase::Moved);
        EXPECT_EQ(input.touchscreen().Touches()[0].position, glm::vec2(120, 200));
        EXPECT_TRUE(input.mouse().IsPressed(engine::Mouse::kRightButton));
        // The right button went down at (10, 20); the later move changes the position and leaves
        // the button held.
        EXPECT_EQ(input.mouse().Position(), glm::vec2(15, 25));
        EXPECT_TRUE(input.keyboard().IsHeld(Key::Space));

        // Losing the focus lets go of everything held.
        input.BeginFrame();
        ASSERT_TRUE(t->Apply(frame, &error));
        EXPECT_FALSE(input.keyboard().IsHeld(Key::Space));
        EXPECT_FALSE(pad.IsPressed(engine::GamepadControl::ButtonEast));
        // The touch stays in the list for this frame as Canceled, so a reader can tell a lost
        // focus from a lifted finger.
        EXPECT_EQ(input.touchscreen().Touches()[0].phase, engine::TouchPhase::Canceled);
        input.BeginFrame();
        ASSERT_TRUE(t->Apply(++frame, &error));
    }
    EXPECT_EQ(focus, (std::vector<bool>{false, true}));

    // What was recorded replays to the same devices.
    auto again = InputTimeline::Parse(recorded.ToJson(), "again.json", &error);
    ASSERT_TRUE(again) << error;
    // Reading the recording and writing it again must give the same text, which covers the fields
    // not named in the lines below.
    EXPECT_EQ(again->ToJson(), recorded.ToJson());
    const std::string json = recorded.ToJson();
    // The release of space at frame 2 is not in the source timeline: losing the focus caused it,
    // and the recorder writes such a follow-up as an event of its own. Positions are written as
    // floats (100.0), frames and touch ids as whole numbers.
    for (const char* line : {R"({"frame":0,"gamepad":"leftStick","x":0.75,"y":-0.5})",
                             R"({"frame":0,"touch":3,"x":100.0,"y":200.0,"phase":"began"})",
                             R"({"frame":1,"mouse":"right","down":true,"x":10.0,"y":20.0})",
                             R"({"frame":1,"mouse":"move","x":15.0,"y":25.0})",
                             R"({"frame":2,"key":"space","down":false})", R"({"frame":2,"focus":false})"})
        EXPECT_NE(json.find(line), std::string::npos) << line << " in\n" << json;

    // A tap that finds nothing stops the timeline with the reason.
    auto tap = InputTimeline::Parse(R"({ "events": [ { "frame": 4, "tap": "UI Root/HUD/Pause" } ] })",
                                    "t.json", &error);
    // Parsing succeeds although no such object exists, because a tap's path is looked up only when
    // its frame is played.
    ASSERT_TRUE(tap) << error;
    EXPECT_FALSE(tap->Apply(4, &error));
    EXPECT_EQ(error, "input timeline, frame 4: tap: no active object 'UI Root/HUD/Pause'");
    engine::Application::focusChanged.Clear();
}

TEST(InputTimeline, TapsGoThroughTheWidgetPointerAndAreRecorded) {
    // The pointer state is static and may hold something from an earlier test, so it is reset here
    // and again at the end.
    engine::ui::UIRoot::SetScreenSize(1280, 720);
    engine::ui::UIInput::Reset();
    engine::Engine engine;
    engine::InputSystem input;
    int clicks = 0;
    // The scene is built by this callback, with the button under the UI root, which gives the path
    // "UI Root/Pause" that the tap names. The sprite's 120 by 80 gives the button an area to hit.
    engine.RegisterScene("Test", [&](engine::Scene& scene) {
        engine::GameObject* go = scene.CreateObject("Pause", engine::ui::UIRoot::Create(scene));
        go->AddComponent<engine::ui::Sprite>()->SetDimensions(120, 80);
        go->AddComponent<engine::ui::Button>()->onClick.Add([&] { ++clicks; });
    });
    engine.LoadScene("Test");
    std::string error;
    auto t =
        InputTimeline::Parse(R"({ "events": [ { "frame": 1, "tap": "UI Root/Pause" } ] })", "t.json", &error);
    ASSERT_TRUE(t) << error;
    InputTimeline recorded;
    int frame = 0;
    {
        InputTimeline::Recorder recorder(input, recorded, frame);
        // Frame 1 carries the tap. Frame 2 is run as well, so that a release arriving a frame late
        // still counts and a repeated click would show as 2.
        for (; frame < 3; ++frame) {
            input.BeginFrame();
            ASSERT_TRUE(t->Apply(frame, &error)) << error;
            // The widgets read the pointer during the engine's frame, so the tap has to be applied
            // before it.
            engine.Frame(0.02);
        }
    }
    EXPECT_EQ(clicks, 1);
    // A tap is recorded as one event with its path, not as the pointer press and release it
    // causes. Were those recorded as well, replaying would click twice.
    ASSERT_EQ(recorded.events.size(), 1u);
    EXPECT_EQ(recorded.events[0].kind, InputTimeline::Kind::Tap);
    EXPECT_EQ(recorded.events[0].path, "UI Root/Pause");
    EXPECT_EQ(recorded.events[0].frame, 1);
    engine::ui::UIInput::Reset();
}

}  // namespace
