#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/input/InputTimeline.h"
#include "engine/input/Keyboard.h"

namespace {

using engine::InputTimeline;
using engine::Key;
using engine::Keyboard;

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
    EXPECT_EQ(Keyboard::Current(), &keys);
}

TEST(Keyboard, NamesAndScancodes) {
    EXPECT_EQ(Keyboard::FromName("ctrl"), Key::LeftCtrl);
    EXPECT_EQ(Keyboard::FromName("w"), Key::W);
    EXPECT_EQ(Keyboard::FromName("0"), Key::Digit0);
    EXPECT_FALSE(Keyboard::FromName("W"));
    EXPECT_EQ(Keyboard::Name(Key::LeftCtrl), "leftCtrl");
    EXPECT_EQ(Keyboard::FromScancode(26), Key::W);       // SDL_SCANCODE_W
    EXPECT_EQ(Keyboard::FromScancode(44), Key::Space);   // SDL_SCANCODE_SPACE
    EXPECT_EQ(Keyboard::FromScancode(39), Key::Digit0);  // SDL_SCANCODE_0
    EXPECT_EQ(Keyboard::FromScancode(224), Key::LeftCtrl);
}

TEST(InputTimeline, PlaysEventsAtTheirFramesInFileOrder) {
    std::string error;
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
    for (int frame = 0; frame < 5; ++frame) t->Apply(frame, keys);
    EXPECT_EQ(seen, (std::vector<std::pair<Key, bool>>{{Key::W, true}, {Key::Space, true}, {Key::W, false}}));

    // What is recorded reads back the same.
    auto again = InputTimeline::Parse(t->ToJson(), "again.json", &error);
    ASSERT_TRUE(again) << error;
    ASSERT_EQ(again->events.size(), 3u);
    EXPECT_EQ(again->events[2].key, Key::W);
    EXPECT_EQ(again->events[2].frame, 3);
    EXPECT_FALSE(again->events[2].down);
}

TEST(InputTimeline, RefusesBadEventsByName) {
    const std::pair<const char*, const char*> cases[] = {
        {R"({ "events": [ { "frame": 4, "key": "spacebar", "down": true } ] })",
         "t.json: event 0 (frame 4): unknown key \"spacebar\"; known keys: a, b"},
        {R"({ "events": [ { "frame": 1, "key": "w", "down": true }, { "frame": -1, "key": "w", "down": true } ] })",
         "t.json: event 1: \"frame\": expected a whole number from 0"},
        {R"({ "events": [ { "frame": 2, "key": "w" } ] })", "event 0 (frame 2): \"down\": expected true"},
        {R"({ "events": [ { "frame": 2, "tap": "EndLevelUI/ObjectivesPanel/NextLevel" } ] })",
         "event 0 (frame 2): \"tap\" events are not played by this build yet"},
        {R"({ "fps": 0, "events": [] })", "\"fps\": expected a whole number from 1 to 1000"},
        {R"({ "frames": [] })", "\"events\": expected an array"},
        {R"([1, 2])", "expected an object"},
        {R"({ "events": [ )", "t.json: not valid JSON"},
    };
    for (const auto& [text, message] : cases) {
        std::string error;
        EXPECT_FALSE(InputTimeline::Parse(text, "t.json", &error)) << text;
        EXPECT_NE(error.find(message), std::string::npos) << error;
    }
}

}  // namespace
