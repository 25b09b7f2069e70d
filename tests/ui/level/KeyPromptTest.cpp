#include <string>

#include <gtest/gtest.h>

#include "engine/input/Gamepad.h"
#include "engine/input/Keyboard.h"
#include "engine/platform/ArabicShaper.h"
#include "engine/ui/Label.h"
#include "engine/ui/UIRoot.h"
#include "tests/gameplay/LevelRun.h"
#include "ui/level/KeyPrompt.h"

namespace {

using engine::Gamepad;
using Layout = engine::InputDevice::Layout;

KeyPrompt& PromptAt(const std::string& path) {
    return *engine::Engine::Current().ActiveScene().Find(path, true)->GetComponent<KeyPrompt>();
}

// The tutorial and the start menu name the keys of the controls' bindings (and the keys the game reads
// besides), the buttons as each maker prints them, and nothing for touch.
TEST(KeyPrompt, NamesTheKeysAndButtonsOfEachDevice) {
    LevelRun run("../../../content/levels/M1N1.json");
    ASSERT_EQ(run.problem, "");
    const struct {
        const char* path;
        const char* keyboard;
        const char* pad;  // generic / Xbox
        const char* ps;   // PlayStation
        const char* nintendo;
    } cases[] = {
        {"UI Root/Tuto/ButtonAction1/KeyPrompt", "Ctrl / W", "B", "Circle", "A"},
        {"UI Root/Tuto/ButtonAction2/KeyPrompt", "Space", "A", "Cross", "B"},
        {"UI Root/Tuto/ButtonPlay/KeyPrompt", "W / Enter", "A", "Cross", "B"},
        {"UI Root/ObjHUD/StartGame/KeyPrompt", "W / Enter", "A", "Cross", "B"},
        {"UI Root/PauseMenuHUD/Resume/KeyPrompt", "Escape", "Start", "Options", "+"},
    };
    for (const auto& c : cases) {
        const KeyPrompt& p = PromptAt(c.path);
        EXPECT_EQ(p.Text(Layout::Keyboard), c.keyboard) << c.path;
        EXPECT_EQ(p.Text(Layout::Gamepad), c.pad) << c.path;
        EXPECT_EQ(p.Text(Layout::Gamepad, Gamepad::Style::PlayStation), c.ps) << c.path;
        EXPECT_EQ(p.Text(Layout::Gamepad, Gamepad::Style::Nintendo), c.nintendo) << c.path;
        EXPECT_EQ(p.Text(Layout::Touchscreen), "") << c.path;
    }
}

// On the end screens the hand names what presses the button it points at; the pause menu's resume names its
// own keys instead.
TEST(KeyPrompt, EndScreenHandsNameThePressKeys) {
    LevelRun run("../../../content/levels/M1N4.json");
    ASSERT_EQ(run.problem, "");
    for (const char* path : {"UI Root/EndLevelUI/Hand/KeyPrompt", "UI Root/ChangeMode/Hand/KeyPrompt"}) {
        const KeyPrompt& p = PromptAt(path);
        EXPECT_EQ(p.Text(Layout::Keyboard), "Space / Enter") << path;
        EXPECT_EQ(p.Text(Layout::Gamepad), "A") << path;
        EXPECT_EQ(p.Text(Layout::Gamepad, Gamepad::Style::PlayStation), "Cross") << path;
        EXPECT_EQ(p.Text(Layout::Touchscreen), "") << path;
    }
    EXPECT_EQ(engine::Engine::Current().ActiveScene().Find("UI Root/PauseMenuHUD/Hand/KeyPrompt", true),
              nullptr);
}

// The keys by the words of the game's language, the pad's buttons as their maker prints them whatever the
// language; in Arabic the first key is read first, on the right.
TEST(KeyPrompt, NamesTheKeysInTheGamesLanguage) {
    LevelRun run("../../../content/levels/M1N4.json");
    ASSERT_EQ(run.problem, "");
    const auto arabic = [](const char* s) {
        return engine::ArabicShaper::Shape(s, {.keepDiacritics = false});
    };
    const struct {
        const char* lang;
        std::string hand, start, resume;
    } cases[] = {
        {"en", "Space / Enter", "W / Enter", "Escape"},
        {"de", "Leertaste / Eingabe", "W / Eingabe", "Esc"},
        {"fr", "Espace / Entrée", "W / Entrée", "Échap"},
        {"es", "Espacio / Intro", "W / Intro", "Esc"},
        {"ar", arabic("إدخال") + " / " + arabic("مسافة"), arabic("إدخال") + " / W", "Esc"},
    };
    for (const auto& c : cases) {
        Lang::currentLang = c.lang;
        EXPECT_EQ(PromptAt("UI Root/EndLevelUI/Hand/KeyPrompt").Text(Layout::Keyboard), c.hand) << c.lang;
        EXPECT_EQ(PromptAt("UI Root/ObjHUD/StartGame/KeyPrompt").Text(Layout::Keyboard), c.start) << c.lang;
        EXPECT_EQ(PromptAt("UI Root/PauseMenuHUD/Resume/KeyPrompt").Text(Layout::Keyboard), c.resume)
            << c.lang;
        EXPECT_EQ(
            PromptAt("UI Root/EndLevelUI/Hand/KeyPrompt").Text(Layout::Gamepad, Gamepad::Style::PlayStation),
            "Cross")
            << c.lang;
    }
    Lang::currentLang = "en";
}

// What the label shows follows the device last used, as the player switches from the keyboard to a pad
// and back.
TEST(KeyPrompt, FollowsTheDeviceLastUsed) {
    LevelRun run("../../../content/levels/M1N4.json");
    engine::ui::Label& label = *engine::Engine::Current()
                                    .ActiveScene()
                                    .Find("UI Root/ObjHUD/StartGame/KeyPrompt", true)
                                    ->GetComponent<engine::ui::Label>();
    Gamepad pad;
    pad.style = Gamepad::Style::PlayStation;
    pad.SetButton(engine::GamepadControl::ButtonNorth, true);
    run.Frame();
    EXPECT_EQ(label.text, "Cross");
    pad.SetButton(engine::GamepadControl::ButtonNorth, false);  // letting go changes nothing
    run.Frame();
    EXPECT_EQ(label.text, "Cross");
    run.Tap(engine::Key::A);
    run.Frame();
    EXPECT_EQ(label.text, "W / Enter");
}

// In Arabic the tutorial and its buttons are mirrored; the prompts still read as written, wide and narrow.
TEST(KeyPrompt, ReadsAsWrittenInMirroredArabicPanels) {
    for (glm::ivec2 size : {glm::ivec2(1280, 720), glm::ivec2(1024, 768)}) {
        engine::ui::UIRoot::SetScreenSize(size.x, size.y);
        Lang::currentLang = "ar";
        LevelRun run("../../../content/levels/M1N1.json");
        run.Frames(350);  // the whole tutorial has grown
        for (const char* path : {"UI Root/Tuto/ButtonAction1/KeyPrompt",
                                 "UI Root/Tuto/ButtonAction2/KeyPrompt", "UI Root/Tuto/ButtonPlay/KeyPrompt"})
            for (int axis : {0, 1})
                EXPECT_GT(PromptAt(path).transform().LossyScale()[axis], 0.0f) << size.x << " " << path;
        Lang::currentLang = "en";
        engine::ui::UIRoot::SetScreenSize(1280, 720);
    }
}

}  // namespace
