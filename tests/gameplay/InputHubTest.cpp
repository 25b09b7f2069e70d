// The input hub and the split-screen touch, driven through the devices as a player drives them.
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "LevelRun.h"
#include "engine/core/Engine.h"
#include "engine/input/Gamepad.h"
#include "engine/input/InputSystem.h"
#include "engine/input/Touchscreen.h"
#include "engine/platform/DataFolder.h"
#include "engine/ui/UIInput.h"
#include "engine/ui/UIRoot.h"
#include "gameplay/InputManager.h"
#include "gameplay/Player.h"

namespace {

using engine::GamepadControl;
using engine::Key;
using engine::TouchPhase;

// A handler on one of the hub's static events, removed with the test (the events outlive everything).
class Listener {
public:
    Listener(engine::Event<>& event, int& count) : event_(event), id_(event.Add([&count] { ++count; })) {}
    ~Listener() { Remove(); }
    void Remove() {
        if (id_) event_.Remove(id_);
        id_ = 0;
    }

private:
    engine::Event<>& event_;
    std::uint64_t id_;
};

// The hub as start-up makes it, over the program's devices, outside any level.
class Hub : public ::testing::Test {
protected:
    Hub() {
        // A player's own bindings.json must not reach the tests.
        engine::DataFolder::Set(std::filesystem::temp_directory_path() /
                                ("cupcake-hub-" + std::to_string(::getpid())));
        engine.PersistentScene().CreateObject("InputManager")->AddComponent<InputManager>();
    }
    InputManager& hub() { return *InputManager::instance; }
    void Frame() {
        engine.Frame(0.02);
        input.BeginFrame();
    }
    void Key(engine::Key key, bool down) { input.keyboard().SetKey(key, down); }

    engine::Engine engine;
    engine::InputSystem input;
    engine::Gamepad& pad = input.AddGamepad("pad");
};

TEST_F(Hub, AMenuNavigatorTakesTheMainButtonButNotTheSecondary) {
    int main = 0, release = 0, secondary = 0, validate = 0;
    Listener skater(InputManager::mainButtonEvent, main),
        skaterRelease(InputManager::mainButtonReleaseEvent, release),
        skaterPush(InputManager::secondaryButtonEvent, secondary);
    Listener navigator(InputManager::menuValidationEvent, validate);
    hub().CheckIfInMenu();
    ASSERT_TRUE(hub().inMenu);

    Key(Key::Space, true);
    Key(Key::Space, false);
    pad.SetButton(GamepadControl::ButtonSouth, true);
    pad.SetButton(GamepadControl::ButtonSouth, false);
    Key(Key::RightCtrl, true);
    Key(Key::RightCtrl, false);
    pad.SetButton(GamepadControl::ButtonEast, true);
    EXPECT_EQ(validate, 2);
    EXPECT_EQ(main, 0);
    EXPECT_EQ(release, 0);
    EXPECT_EQ(secondary, 2);

    // The navigator leaves: the main button is the skater's again.
    navigator.Remove();
    hub().CheckIfInMenu();
    Key(Key::Space, true);
    Key(Key::Space, false);
    EXPECT_EQ(main, 1);
    EXPECT_EQ(release, 1);
    EXPECT_EQ(validate, 2);
}

TEST_F(Hub, AHeldStickFlicksOnceAndReArmsAtHalfway) {
    int validate = 0, right = 0, left = 0, up = 0;
    Listener navigator(InputManager::menuValidationEvent, validate), r(InputManager::rightEvent, right),
        l(InputManager::leftEvent, left);
    hub().CheckIfInMenu();

    // x of the left stick, frame after frame, and the right flicks counted so far.
    const std::pair<float, int> steps[] = {{0.9f, 1}, {0.9f, 1}, {0.6f, 1}, {0.51f, 1},
                                           {0.5f, 1}, {0.8f, 2}, {0.0f, 2}};
    for (const auto& [x, count] : steps) {
        pad.SetStick(GamepadControl::LeftStick, {x, 0.0f});
        Frame();
        EXPECT_EQ(right, count) << "x " << x;
    }
    // Either stick navigates.
    pad.SetStick(GamepadControl::RightStick, {-0.7f, 0.0f});
    Frame();
    Frame();
    EXPECT_EQ(left, 1);
    pad.SetStick(GamepadControl::RightStick, {0.0f, 0.0f});

    // A direction nobody listens to neither fires nor arms: a listener that comes while the stick is
    // held up hears it at once.
    pad.SetStick(GamepadControl::LeftStick, {0.0f, 0.9f});
    Frame();
    Listener u(InputManager::upEvent, up);
    Frame();
    EXPECT_EQ(up, 1);
    EXPECT_TRUE(hub().upReached);

    // Outside a menu the stick flicks nothing.
    navigator.Remove();
    hub().CheckIfInMenu();
    pad.SetStick(GamepadControl::LeftStick, {0.9f, 0.0f});
    Frame();
    EXPECT_EQ(right, 2);
}

TEST_F(Hub, EscapeAndStartPauseOnlyInALevel) {
    int pauses = 0, main = 0;
    Listener pause(InputManager::pauseEvent, pauses);
    Key(Key::Escape, true);
    Key(Key::Escape, false);
    pad.SetButton(GamepadControl::Start, true);
    pad.SetButton(GamepadControl::Start, false);
    EXPECT_EQ(pauses, 0) << "no skater listens: not a level";

    Listener skater(InputManager::mainButtonEvent, main);
    Key(Key::Escape, true);
    Key(Key::Escape, false);
    pad.SetButton(GamepadControl::Start, true);
    EXPECT_EQ(pauses, 2);
}

TEST_F(Hub, ASecondHubRemovesItselfAndTheFirstKeepsWorking) {
    InputManager* first = InputManager::instance;
    engine::GameObject* copy = engine.ActiveScene().CreateObject("InputManager");
    copy->AddComponent<InputManager>();
    Frame();
    EXPECT_EQ(InputManager::instance, first);
    EXPECT_EQ(engine.ActiveScene().Find("InputManager", true), nullptr);
    EXPECT_NE(engine.PersistentScene().Find("InputManager"), nullptr);

    int main = 0;
    Listener skater(InputManager::mainButtonEvent, main);
    Key(Key::Space, true);
    EXPECT_EQ(main, 1) << "one hub answers, once";
    EXPECT_TRUE(engine::Mouse::TouchSimulation());
}

// --------------------------------------------------------------- in a level

// A level with the hub and a touch screen and a pad beside the level run's keyboard.
class InLevel : public ::testing::Test {
protected:
    void SetUp() override {
        engine::ui::UIRoot::SetScreenSize(1280, 720);
        run = std::make_unique<LevelRun>("flat.json");
        ASSERT_TRUE(run->problem.empty()) << run->problem;
    }
    void TearDown() override { run.reset(); }
    Player& player() { return run->player(); }
    // Fingers fed before the next frame, as the program feeds them.
    void Frame(const std::function<void()>& feed = {}) {
        screen.BeginFrame();
        if (feed) feed();
        run->Frame();
    }
    void WaitForStartMenu() {
        run->RunUntil([this] { return run->hud().onWaitAfterObjectives; });
    }

    engine::Touchscreen screen;
    engine::Gamepad pad;
    std::unique_ptr<LevelRun> run;
};

TEST_F(InLevel, TheMainButtonChargesAndReleasesAJumpFromKeyboardOrPad) {
    run->StartRun();
    run->Frames(60);
    ASSERT_EQ(player().state, "onGround");
    run->Down(Key::Space);
    run->Frames(10);
    EXPECT_TRUE(player().jumpKeyIsPressed);
    EXPECT_NEAR(player().prepareJumpTimer, 0.2f, 1e-4f);
    run->Up(Key::Space);
    run->Frame();
    EXPECT_EQ(player().state, "onTrick");

    run->RunUntil([this] { return player().state == "onGround"; });
    run->Frames(20);  // past the landing's tap window
    pad.SetButton(GamepadControl::ButtonSouth, true);
    run->Frames(5);
    EXPECT_TRUE(player().jumpKeyIsPressed);
    pad.SetButton(GamepadControl::ButtonSouth, false);
    run->Frame();
    EXPECT_EQ(player().state, "onTrick");

    // A disabled skater hears the hub no more.
    player().SetEnabled(false);
    pad.SetButton(GamepadControl::ButtonSouth, true);
    EXPECT_FALSE(player().jumpKeyIsPressed);
    pad.SetButton(GamepadControl::ButtonSouth, false);
}

// Every way of starting the run gives the two pushes of the start: the press that started it is no third
// push, and the controls did nothing before (W in the tutorial, Space in the start menu).
TEST_F(InLevel, EveryWayOfStartingGivesTheSameTwoPushes) {
    struct Way {
        const char* name;
        std::function<void()> start;
    };
    auto key = [this](Key k) {
        return [this, k] {
            run->Down(k);
            Frame();
            run->Up(k);
            Frame();
        };
    };
    const Way ways[] = {
        {"W", key(Key::W)},
        {"N", key(Key::N)},
        {"Ctrl", key(Key::LeftCtrl)},
        {"pad east",
         [this] {
             pad.SetButton(GamepadControl::ButtonEast, true);
             Frame();
             pad.SetButton(GamepadControl::ButtonEast, false);
             Frame();
         }},
        {"left touch",
         [this] {
             Frame([this] { screen.Feed(0, TouchPhase::Began, {100, 300}); });
             Frame([this] { screen.Feed(0, TouchPhase::Ended, {100, 300}); });
         }},
        {"HUD push button",
         [this] {
             run->hud().PushPressDown();
             Frame();
         }},
    };
    float reference = 0.0f;
    for (const Way& way : ways) {
        run.reset();
        run = std::make_unique<LevelRun>("flat.json");
        const float x = player().transform().Position().x;
        // While the start menu grows: Space charges nothing, W and Ctrl push nothing.
        run->Down(Key::Space);
        run->Frames(30);
        run->Up(Key::Space);
        run->Frame();
        run->Tap(Key::LeftCtrl);
        run->Tap(Key::W);
        ASSERT_FALSE(run->hud().onWaitAfterObjectives) << way.name;
        WaitForStartMenu();
        EXPECT_EQ(run->main().hiddenScore, 0) << way.name;
        EXPECT_EQ(player().combo, 0) << way.name;
        EXPECT_FALSE(player().hasPushed) << way.name;
        EXPECT_NEAR(player().transform().Position().x, x, 1e-3f) << way.name;
        ASSERT_FALSE(run->main().onPlay) << way.name;

        way.start();
        ASSERT_TRUE(run->main().onPlay) << way.name;
        EXPECT_FALSE(player().pushKeyPressed) << way.name;
        run->Frames(20);
        EXPECT_EQ(player().state, "onGround") << way.name;
        const float speed = player().speedHorizontal;
        EXPECT_GT(speed, 12.5f) << way.name;
        EXPECT_LT(speed, 13.0f) << way.name;
        if (&way == &ways[0]) reference = speed;
        EXPECT_NEAR(speed, reference, 0.05f) << way.name;
        // The controls are live from the next frame on (once the start's push move has played).
        run->Frames(20);
        run->Tap(Key::LeftCtrl);
        run->Frames(40);
        EXPECT_GT(player().speedHorizontal, speed + 5.0f) << way.name;
    }
}

// A click on the pause menu's Resume (the mouse is also a touch on the right half) resumes, and the skater
// does not take it for a jump.
TEST_F(InLevel, TheResumeClickIsNoJump) {
    run->StartRun();
    run->Frames(60);
    run->Tap(Key::Escape);
    ASSERT_EQ(engine::Time::timeScale, 0.0f);
    engine::GameObject* resume = engine::GameObject::Find("UI Root/PauseMenuHUD/Resume");
    ASSERT_NE(resume, nullptr);
    glm::vec2 at;
    ASSERT_TRUE(engine::ui::UIInput::ScreenPoint(*resume, at));
    ASSERT_GT(at.x, 640.0f) << "on the jump half";
    // A quick click: down and up between two frames (the touch's end is seen a frame later).
    Frame([&] {
        screen.Feed(0, TouchPhase::Began, at);
        engine::ui::UIInput::PointerDown(engine::ui::UIInput::kMouse, at);
        screen.Feed(0, TouchPhase::Ended, at);
        engine::ui::UIInput::PointerUp(engine::ui::UIInput::kMouse, at);
    });
    ASSERT_EQ(engine::Time::timeScale, 1.0f) << "resumed";
    for (int i = 0; i < 40; ++i) {
        Frame();
        ASSERT_EQ(player().state, "onGround") << "frame " << i;
        ASSERT_FALSE(player().onPrepareJump) << "frame " << i;
    }
    EXPECT_FALSE(player().jumpKeyIsPressed);
}

// The tutorial's close button and the start menu's play button take Enter, Space and the pad's south
// button, as every menu's focused button does; the press that starts the run is no jump.
TEST_F(InLevel, MenuButtonsTakeEnterSpaceAndTheSouthButton) {
    const struct {
        const char* name;
        std::function<void(bool)> set;
    } ways[] = {
        {"Enter", [this](bool down) { down ? run->Down(Key::Enter) : run->Up(Key::Enter); }},
        {"Space", [this](bool down) { down ? run->Down(Key::Space) : run->Up(Key::Space); }},
        {"pad south", [this](bool down) { pad.SetButton(GamepadControl::ButtonSouth, down); }},
    };
    for (const auto& way : ways) {
        run.reset();
        run = std::make_unique<LevelRun>("../../content/levels/M1N2.json");
        auto press = [&] {
            way.set(true);
            Frame();
            way.set(false);
            Frame();
        };
        ASSERT_TRUE(run->RunUntil([this] { return run->hud().TutorialClosable(); })) << way.name;
        press();
        EXPECT_FALSE(run->hud().TutorialClosable()) << way.name;
        EXPECT_TRUE(engine::GameObject::Find("UI Root/ObjHUD/StartGame")->ActiveSelf()) << way.name;
        ASSERT_TRUE(run->RunUntil([this] { return run->hud().onWaitAfterObjectives; })) << way.name;
        EXPECT_FALSE(run->main().onPlay) << way.name;
        press();
        ASSERT_TRUE(run->main().onPlay) << way.name;
        run->Frames(30);
        EXPECT_EQ(player().state, "onGround") << way.name;
        EXPECT_EQ(player().combo, 0) << way.name;
        EXPECT_GT(player().speedHorizontal, 12.0f) << way.name;  // the two pushes of the start
        EXPECT_LT(player().speedHorizontal, 13.0f) << way.name;
    }
}

TEST_F(InLevel, TouchesOnEachHalfAndOnTheLine) {
    WaitForStartMenu();
    Frame([&] { screen.Feed(0, TouchPhase::Began, {100, 300}); });
    Frame([&] { screen.Feed(0, TouchPhase::Ended, {100, 300}); });
    EXPECT_TRUE(run->main().onPlay) << "a left touch starts the run";
    struct Case {
        std::vector<glm::vec2> fingers;
        int width;
        bool push, jump;
    };
    const Case cases[] = {
        {{{100, 300}}, 1280, true, false},   // left half
        {{{1000, 300}}, 1280, false, true},  // right half
        {{{640, 300}}, 1280, false, false},  // exactly W / 2
        {{{639.5f, 300}}, 1280, true, false},
        {{{640.3f, 300}}, 1281, false, true},           // W / 2 is 640 in whole pixels
        {{{100, 300}, {1000, 300}}, 1280, true, true},  // two at once
        {{{1000, 300}, {100, 300}}, 1280, true, true},
        {{{100, 300}, {1000, 300}, {1100, 300}}, 1280, false, false},  // three: nothing
    };
    for (const Case& c : cases) {
        engine::ui::UIRoot::SetScreenSize(c.width, 720);
        run->Frame();  // the last case's push is taken
        player().jumpKeyIsPressed = false;
        Frame([&] {
            for (std::size_t i = 0; i < c.fingers.size(); ++i)
                screen.Feed(static_cast<int>(i), TouchPhase::Began, c.fingers[i]);
        });
        const std::string what =
            std::to_string(c.fingers.size()) + " finger(s), first at " + std::to_string(c.fingers[0].x);
        EXPECT_EQ(player().pushKeyPressed, c.push) << what;
        EXPECT_EQ(player().jumpKeyIsPressed, c.jump) << what;
        // Held fingers do nothing more; lifting the right one releases the jump.
        Frame();
        EXPECT_FALSE(player().pushKeyPressed) << what;
        Frame([&] {
            for (std::size_t i = 0; i < c.fingers.size(); ++i)
                screen.Feed(static_cast<int>(i), TouchPhase::Ended, c.fingers[i]);
        });
        EXPECT_EQ(player().jumpKeyReleased, c.jump) << what;
        EXPECT_FALSE(player().jumpKeyIsPressed) << what;
    }
}

}  // namespace
