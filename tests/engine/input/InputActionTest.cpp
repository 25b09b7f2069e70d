/*
 * Follows input from the action file to the phases an action raises. Assets are parsed from JSON,
 * checked for their contents or their error texts, and overlaid with a player's bindings; then
 * keys, pads and touches are fed by hand and a PhaseLog records what the enabled actions report.
 * Devices raise phases during the feeding call itself, so most tests need no frame loop; the
 * touchscreen is the exception and moves on with BeginFrame. The last test sends a virtual SDL
 * controller down the same path through SDL's event queue.
 */
#include <string>
#include <vector>

#include <SDL.h>
#include <gtest/gtest.h>

#include "engine/input/Gamepad.h"
#include "engine/input/InputActionAsset.h"
#include "engine/input/InputSystem.h"
#include "engine/input/Keyboard.h"

namespace {

using engine::GamepadControl;
using engine::InputAction;
using engine::InputActionAsset;
using engine::Key;
using Phase = InputAction::Phase;

// The phases an action raised, in order, with the value each carried.
struct PhaseLog {
    std::vector<std::string> seen;
    // The handlers hold this and are not removed here, so the log must stay at its address for as
    // long as the action can raise a phase.
    explicit PhaseLog(InputAction& action) {
        action.started.Add([this](const InputAction::CallbackContext& c) { Note("started", c); });
        action.performed.Add([this](const InputAction::CallbackContext& c) { Note("performed", c); });
        action.canceled.Add([this](const InputAction::CallbackContext& c) { Note("canceled", c); });
    }
    void Note(const char* phase, const InputAction::CallbackContext& c) {
        std::string s = phase;
        // A button's entry is the phase alone. Other types add x and y cut to four characters, so
        // 0.6 becomes "0.60" while -0.5 becomes "-0.5", the sign taking up one of the four.
        if (c.action->type() != InputAction::Type::Button)
            s += "(" + std::to_string(c.value.x).substr(0, 4) + "," + std::to_string(c.value.y).substr(0, 4) +
                 ")";
        seen.push_back(s);
    }
    // Empties the log as it returns it, so each call gives only the phases raised since the one
    // before.
    std::vector<std::string> Take() { return std::exchange(seen, {}); }
};

// A text that does not parse fails the test but does not stop it: the null pointer still goes back
// to the caller.
std::unique_ptr<InputActionAsset> ParseOk(const std::string& text) {
    std::string error;
    auto asset = InputActionAsset::Parse(text, "t.json", &error);
    EXPECT_TRUE(asset) << error;
    return asset;
}

TEST(InputActionAsset, TheGameFileHoldsThePlayerMapInItsOrder) {
    std::string error;
    auto asset =
        InputActionAsset::Load(std::string(CUPCAKE_CONTENT_DIR) + "/input/InputControls.json", &error);
    // Everything below reads through the asset, so a file that does not load has to end the test
    // here, with the loader's own message.
    ASSERT_TRUE(asset) << error;
    EXPECT_EQ(asset->name(), "InputControls");
    ASSERT_EQ(asset->actionMaps().size(), 1u);
    const engine::InputActionMap& map = *asset->actionMaps()[0];
    EXPECT_EQ(map.name(), "Player");

    // One expected row per action. Rows are compared with the map by position, so the order of the
    // actions in the file counts as much as their settings.
    struct Want {
        const char* name;
        InputAction::Type type;
        const char* control;
        const char* interactions;
    };
    const Want actions[] = {
        {"TouchPress", InputAction::Type::Button, "Button", "Press(behavior=2)"},
        {"Touch", InputAction::Type::Value, "Vector2", ""},
        {"Movement", InputAction::Type::Value, "Vector2", ""},
        {"MenuNavigation", InputAction::Type::Value, "Vector2", ""},
        {"MainButton", InputAction::Type::Button, "Button", ""},
        {"Pause Button", InputAction::Type::Button, "Button", ""},
        {"SecondaryButton", InputAction::Type::Button, "Button", ""},
    };
    // The sizes must agree before the loop, which indexes both lists with the same i.
    ASSERT_EQ(map.actions().size(), std::size(actions));
    for (std::size_t i = 0; i < std::size(actions); ++i) {
        const InputAction& a = *map.actions()[i];
        EXPECT_EQ(a.name(), actions[i].name);
        EXPECT_EQ(a.type(), actions[i].type) << a.name();
        EXPECT_EQ(a.expectedControlType(), actions[i].control) << a.name();
        EXPECT_EQ(a.interactions(), actions[i].interactions) << a.name();
    }
    // Bindings per action, in the file's order, with their groups.
    auto bindings = [&](const char* action) {
        std::vector<std::string> out;
        // Joins path and groups with one space, so a binding without a group ends in a space, as
        // "<Gamepad>/buttonEast " does below. The found action is dereferenced unchecked: the name
        // has to exist in the map.
        for (const auto& b : map.FindAction(action)->bindings) out.push_back(b.path + " " + b.groups);
        return out;
    };
    using V = std::vector<std::string>;
    EXPECT_EQ(bindings("Movement"), (V{"<Gamepad>/rightStick Gamepad", "<Gamepad>/leftStick Gamepad",
                                       "<Touchscreen>/position Mouse&Keyboard"}));
    EXPECT_EQ(bindings("Touch"), (V{"<Touchscreen>/primaryTouch/startPosition Mouse&Keyboard"}));
    EXPECT_EQ(bindings("TouchPress"), (V{"<Touchscreen>/primaryTouch/press Mouse&Keyboard"}));
    EXPECT_EQ(bindings("MenuNavigation"), (V{"<Gamepad>/rightStick Gamepad", "<Gamepad>/leftStick Gamepad"}));
    EXPECT_EQ(bindings("Pause Button"), (V{"<Gamepad>/start Gamepad", "<Keyboard>/escape Mouse&Keyboard"}));
    EXPECT_EQ(bindings("SecondaryButton"), (V{"<Gamepad>/buttonEast ", "<Keyboard>/ctrl Mouse&Keyboard"}));
    EXPECT_EQ(bindings("MainButton"),
              (V{"<Gamepad>/buttonSouth Gamepad", "<Keyboard>/space Mouse&Keyboard"}));

    ASSERT_EQ(asset->controlSchemes().size(), 2u);
    // The index is the scheme's place in the list, so swapping the two schemes in the file changes
    // both results.
    EXPECT_EQ(asset->FindControlSchemeIndex("Gamepad"), 0);
    EXPECT_EQ(asset->FindControlSchemeIndex("Mouse&Keyboard"), 1);
    EXPECT_EQ(asset->controlSchemes()[1].bindingGroup, "Mouse&Keyboard");
    EXPECT_TRUE(asset->controlSchemes()[1].devices.empty());
    // The asset takes "map/action" as a path, spaces in the name included. Comparing pointers
    // shows that both lookups reach the same action and not an equal copy.
    EXPECT_EQ(asset->FindAction("Player/Pause Button"), map.FindAction("Pause Button"));
}

TEST(InputActionAsset, RefusesBadEntriesByName) {
    // Leaves the map object and the arrays around it open after "actions"; each case that uses it
    // adds "bindings" and closes them. Jump is the only action a binding can name here.
    const std::string head =
        R"({ "maps": [ { "name": "Player", "actions": [ { "name": "Jump", "type": "Button" } ], )";
    // Each pair is a text with one mistake and a piece of the error it must give. The pieces name
    // the place by index and, where it is known, by name, such as maps[0] "Player".bindings[0], so
    // that a mistake can be found in a long file.
    const std::pair<std::string, std::string> cases[] = {
        {head + R"("bindings": [ { "path": "<Keyboard>/spacebar", "action": "Jump" } ] } ] })",
         "t.json: maps[0] \"Player\".bindings[0]: \"path\" \"<Keyboard>/spacebar\": the Keyboard has no "
         "control "
         "\"spacebar\""},
        {head + R"("bindings": [ { "path": "<Joystick>/trigger", "action": "Jump" } ] } ] })",
         "bindings[0]: \"path\" \"<Joystick>/trigger\": unknown device \"Joystick\""},
        {head + R"("bindings": [ { "path": "space", "action": "Jump" } ] } ] })",
         "expected \"<Device>/control\""},
        {head + R"("bindings": [ { "path": "<Keyboard>/space", "action": "Fly" } ] } ] })",
         "bindings[0]: \"action\": no action \"Fly\" in this map"},
        {head +
             R"("bindings": [ { "path": "<Keyboard>/space", "action": "Jump", "processors": "invert" } ] } ] })",
         "bindings[0]: \"processors\": not supported"},
        {R"({ "maps": [ { "name": "Player", "actions": [ { "name": "Jump", "type": "Trigger" } ] } ] })",
         "maps[0] \"Player\".actions[0] \"Jump\": \"type\": expected \"Button\", \"Value\" or "
         "\"PassThrough\""},
        {R"({ "maps": [ { "name": "P", "actions": [ { "name": "J", "type": "Button", "interactions": "Hold" } ] } ] })",
         "actions[0] \"J\": \"interactions\": expected \"\" or \"Press(behavior=0|1|2)\", not \"Hold\""},
        {R"({ "maps": [ { "name": "P", "actions": [ { "name": "J", "type": "Button" }, { "name": "J", "type": "Value" } ] } ] })",
         "actions[1] \"J\": a second action of this name"},
        {R"({ "maps": [ { "name": "P", "actions": [] } ], "controlSchemes": [ { "bindingGroup": "G" } ] })",
         "controlSchemes[0]: \"name\": expected a string"},
        {R"({ "maps": 3 })", "t.json: file: \"maps\": expected an array"},
        {R"({ "maps": [ )", "t.json: file: not valid JSON"},
    };
    for (const auto& [text, message] : cases) {
        std::string error;
        EXPECT_FALSE(InputActionAsset::Parse(text, "t.json", &error)) << text;
        // The message only has to contain the piece, which lets most cases leave out the file name
        // and the outer part of the place.
        EXPECT_NE(error.find(message), std::string::npos) << error;
    }
}

TEST(InputActionAsset, PlayerBindingsReplaceOnlyTheActionsTheyBind) {
    auto game = ParseOk(R"({ "maps": [ { "name": "Player",
        "actions": [ { "name": "Jump", "type": "Button" }, { "name": "Push", "type": "Button" } ],
        "bindings": [ { "path": "<Keyboard>/space", "action": "Jump" }, { "path": "<Keyboard>/ctrl", "action": "Push" } ] } ] })");
    // Push is declared here but has no binding, which is different from binding it to nothing:
    // only Jump is replaced. Its two new bindings take the place of the single old one and are not
    // added to it.
    auto own = ParseOk(R"({ "maps": [ { "name": "Player", "actions": [ { "name": "Jump", "type": "Button" },
        { "name": "Push", "type": "Button" } ],
        "bindings": [ { "path": "<Keyboard>/enter", "action": "Jump" }, { "path": "<Gamepad>/buttonNorth", "action": "Jump" } ] } ] })");
    std::string error;
    ASSERT_TRUE(game->ApplyOverrides(*own, "bindings.json", &error)) << error;
    const auto& jump = game->FindAction("Jump")->bindings;
    ASSERT_EQ(jump.size(), 2u);
    EXPECT_EQ(jump[0].path, "<Keyboard>/enter");
    EXPECT_EQ(jump[1].path, "<Gamepad>/buttonNorth");
    ASSERT_EQ(game->FindAction("Push")->bindings.size(), 1u);  // not bound by the player: the game's stay

    // Jump is valid and stands before the unknown Fly. If overrides were applied while they were
    // being read, Jump would already be on "a" when Fly is refused; the last check finds it still
    // on enter, so a refused file changes nothing.
    auto unknown =
        ParseOk(R"({ "maps": [ { "name": "Player", "actions": [ { "name": "Jump", "type": "Button" },
        { "name": "Fly", "type": "Button" } ],
        "bindings": [ { "path": "<Keyboard>/a", "action": "Jump" }, { "path": "<Keyboard>/f", "action": "Fly" } ] } ] })");
    EXPECT_FALSE(game->ApplyOverrides(*unknown, "bindings.json", &error));
    EXPECT_EQ(error,
              "bindings.json: maps[0] \"Player\".actions[1] \"Fly\": the game has no action of this name");
    EXPECT_EQ(game->FindAction("Jump")->bindings[0].path, "<Keyboard>/enter");  // nothing changed
}

// Actions hear the devices as they are fed.
class Actions : public ::testing::Test {
protected:
    engine::InputSystem input;
    // A reference to the pad that input owns, so input has to be declared first. Both outlive the
    // asset, as members are destroyed in reverse order.
    engine::Gamepad& pad = input.AddGamepad("pad");
    std::unique_ptr<InputActionAsset> asset = ParseOk(R"J({ "maps": [ { "name": "Player", "actions": [
        { "name": "Main", "type": "Button" },
        { "name": "Push", "type": "Button" },
        { "name": "Both", "type": "Button", "interactions": "Press(behavior=2)" },
        { "name": "Release", "type": "Button", "interactions": "Press(behavior=1)" },
        { "name": "Stick", "type": "Value", "expectedControlType": "Vector2" } ],
      "bindings": [
        { "path": "<Keyboard>/space", "action": "Main" }, { "path": "<Gamepad>/buttonSouth", "action": "Main" },
        { "path": "<Keyboard>/ctrl", "action": "Push" },
        { "path": "<Keyboard>/a", "action": "Both" }, { "path": "<Keyboard>/b", "action": "Release" },
        { "path": "<Gamepad>/leftStick", "action": "Stick" }, { "path": "<Gamepad>/rightStick", "action": "Stick" } ] } ] })J");
    InputAction& Action(const char* name) { return *asset->FindAction(name); }
    // Disabled actions hear nothing, so this has to come before a test feeds any device.
    void SetUp() override { asset->Enable(); }
};

TEST_F(Actions, AButtonHeldOnTwoDevicesEndsWhenBothLetGo) {
    PhaseLog log(Action("Main"));
    input.keyboard().SetKey(Key::Space, true);
    EXPECT_EQ(log.Take(), (std::vector<std::string>{"started", "performed"}));
    // The second control joins an action that is already in progress, so it raises nothing, and
    // letting go of Space is just as silent because South still holds the action. Only the last
    // release cancels it.
    pad.SetButton(GamepadControl::ButtonSouth, true);
    input.keyboard().SetKey(Key::Space, false);
    EXPECT_TRUE(log.Take().empty());
    EXPECT_TRUE(Action("Main").IsPressed());
    pad.SetButton(GamepadControl::ButtonSouth, false);
    EXPECT_EQ(log.Take(), (std::vector<std::string>{"canceled"}));
    EXPECT_EQ(Action("Main").phase(), Phase::Waiting);

    // "ctrl" is either Ctrl key.
    PhaseLog push(Action("Push"));
    input.keyboard().SetKey(Key::RightCtrl, true);
    input.keyboard().SetKey(Key::RightCtrl, false);
    input.keyboard().SetKey(Key::LeftCtrl, true);
    // The right key gives a full press and release, the left one a new press. That one is left
    // held on purpose, so that Disable below finds an action in progress.
    EXPECT_EQ(push.Take(),
              (std::vector<std::string>{"started", "performed", "canceled", "started", "performed"}));
    // Disabling an action in progress cancels it; a disabled one hears nothing.
    asset->Disable();
    EXPECT_EQ(push.Take(), (std::vector<std::string>{"canceled"}));
    input.keyboard().SetKey(Key::LeftCtrl, false);
    // A fresh press after Disable, since the release alone would not show whether the action still
    // listens.
    input.keyboard().SetKey(Key::LeftCtrl, true);
    EXPECT_TRUE(push.Take().empty());
    EXPECT_EQ(Action("Push").phase(), Phase::Disabled);
}

TEST_F(Actions, PressInteractions) {
    PhaseLog both(Action("Both")), release(Action("Release"));
    // Both keys go down and up in turn, yet each log holds one press: an action hears only the
    // keys bound to it.
    for (Key k : {Key::A, Key::B}) {
        input.keyboard().SetKey(k, true);
        input.keyboard().SetKey(k, false);
    }
    // Behavior 2 performs on the press and again on the release, and the release then raises no
    // canceled.
    EXPECT_EQ(both.Take(), (std::vector<std::string>{"started", "performed", "performed"}));
    // Behavior 1 raises started on the press and holds performed back until the release.
    EXPECT_EQ(release.Take(), (std::vector<std::string>{"started", "performed"}));
}

TEST_F(Actions, AStickStartsMovesAndRestsWithItsDeadZone) {
    PhaseLog log(Action("Stick"));
    pad.SetStick(GamepadControl::LeftStick, {0.1f, 0.0f});  // within the dead zone: at rest
    EXPECT_TRUE(log.Take().empty());
    // Leaving rest raises started and performed together, both with the new value; the later moves
    // raise performed alone.
    pad.SetStick(GamepadControl::LeftStick, {0.6f, 0.0f});
    pad.SetStick(GamepadControl::LeftStick, {0.6f, -0.5f});
    // The stick pushed furthest drives the value.
    pad.SetStick(GamepadControl::RightStick, {0.0f, 0.9f});
    // The right stick had taken over because 0.9 is more than the length of {0.6, -0.5}, about
    // 0.78. Back at rest it hands the value to the left stick, which raises performed once more
    // although that stick did not move.
    pad.SetStick(GamepadControl::RightStick, {0.0f, 0.0f});
    // Now neither stick is pushed, so the action ends, and canceled carries the zero value.
    pad.SetStick(GamepadControl::LeftStick, {0.0f, 0.0f});
    EXPECT_EQ(log.Take(), (std::vector<std::string>{"started(0.60,0.00)", "performed(0.60,0.00)",
                                                    "performed(0.60,-0.5)", "performed(0.00,0.90)",
                                                    "performed(0.60,-0.5)", "canceled(0.00,0.00)"}));
    // Unplugging a pad lets go of what it held.
    PhaseLog main(Action("Main"));
    pad.SetButton(GamepadControl::ButtonSouth, true);
    // The button is never let go by hand, so the canceled below can come only from the removal.
    input.RemoveGamepad(pad);
    EXPECT_EQ(main.Take(), (std::vector<std::string>{"started", "performed", "canceled"}));
}

TEST(Touchscreen, PhasesPerFrameAndThePrimaryTouch) {
    engine::InputSystem input;
    engine::Touchscreen& screen = input.touchscreen();
    using engine::TouchPhase;
    // Writes each touch as "id:phase " in the order of the list, so one string checks which
    // fingers exist, their order and their phases. Every entry ends in a space, the last one too.
    auto phases = [&] {
        std::string s;
        for (const auto& t : screen.Touches())
            s += std::to_string(t.id) + ":" + std::string(engine::Touchscreen::PhaseName(t.phase)) + " ";
        return s;
    };
    screen.BeginFrame();
    screen.Feed(1, TouchPhase::Began, {100, 100});
    screen.Feed(2, TouchPhase::Began, {900, 100});
    EXPECT_EQ(phases(), "1:began 2:began ");
    // Finger 1 came down first and is the primary touch, which alone drives the press value.
    EXPECT_EQ(screen.Value(engine::Touchscreen::kPress).x, 1.0f);
    screen.BeginFrame();
    screen.Feed(2, TouchPhase::Moved, {910, 120});
    screen.Feed(1, TouchPhase::Ended, {100, 100});
    EXPECT_EQ(phases(), "1:ended 2:moved ");
    // Finger 2 is still down, but it does not inherit the primary role, so the press reads 0.
    EXPECT_EQ(screen.Value(engine::Touchscreen::kPress).x, 0.0f);  // the primary lifted
    // A new frame drops the finger that ended in the last one, and a finger with no news since
    // then becomes stationary.
    screen.BeginFrame();
    EXPECT_EQ(phases(), "2:stationary ");
    // A finger down and up between two frames is seen to begin, then to end a frame later.
    screen.Feed(3, TouchPhase::Began, {50, 50});
    screen.Feed(3, TouchPhase::Ended, {50, 50});
    EXPECT_EQ(phases(), "2:stationary 3:began ");
    screen.BeginFrame();
    EXPECT_EQ(phases(), "2:stationary 3:ended ");
    screen.BeginFrame();
    EXPECT_EQ(phases(), "2:stationary ");

    // With touch simulation the left mouse button is a finger too; a lost focus cancels every finger.
    engine::Mouse::SetTouchSimulation(true);
    input.MouseButton(engine::Mouse::kLeftButton, true, {300, 200});
    input.MouseMove({310, 210});
    // Finger 2 is still down and keeps the first place, so the simulated one is found at index 1.
    EXPECT_EQ(screen.TouchCount(), 2);
    EXPECT_EQ(screen.Touches()[1].id, engine::Mouse::kSimulatedTouch);
    EXPECT_EQ(screen.Touches()[1].position, glm::vec2(310, 210));
    // Moving the mouse changes the position only; the start stays where the button went down.
    EXPECT_EQ(screen.Touches()[1].startPosition, glm::vec2(300, 200));
    input.ReleaseAll();
    // Finger 2 shows its cancel at once. The simulated finger began in this same frame, so its
    // begin stays visible and its end has to wait, as with finger 3 above.
    EXPECT_EQ(phases(), "2:canceled " + std::to_string(engine::Mouse::kSimulatedTouch) + ":began ");
    // The switch is static and would carry over into later tests if it stayed on.
    engine::Mouse::SetTouchSimulation(false);
    input.MouseButton(engine::Mouse::kLeftButton, true, {300, 200});
    // Two frames are needed: one in which the waiting end of the simulated finger can show, one to
    // drop it. A count of 0 then also proves that the press just made, with simulation off, put
    // down no finger.
    screen.BeginFrame();
    screen.BeginFrame();
    EXPECT_EQ(screen.TouchCount(), 0);
}

TEST(Keyboard, KeysByPlaceAndTheirLocalNames) {
    // Without a video system SDL names keys after the US layout.
    EXPECT_EQ(engine::Keyboard::DisplayName(Key::W), "W");
    EXPECT_EQ(engine::Keyboard::DisplayName(Key::Space), "Space");
    EXPECT_EQ(engine::Keyboard::ToScancode(Key::W), SDL_SCANCODE_W);
    // There and back through the scancode must give the same key, or a binding would answer to
    // another key than the one it names.
    EXPECT_EQ(engine::Keyboard::FromScancode(engine::Keyboard::ToScancode(Key::Enter)), Key::Enter);
}

// Before SDL is opened the names come from the game's own list, which must say what SDL says.
TEST(Keyboard, NamesWithoutSdlAreSdlsOwn) {
    int known = 0;
    for (int s = 0; s < SDL_NUM_SCANCODES; ++s) {
        // Scancodes the game has no key for need no name in its list.
        if (engine::Keyboard::FromScancode(s) == Key::None) continue;
        ++known;
        ASSERT_NE(engine::Keyboard::UnstartedName(s), nullptr) << "scancode " << s;
        EXPECT_STREQ(engine::Keyboard::UnstartedName(s), SDL_GetScancodeName(static_cast<SDL_Scancode>(s)))
            << "scancode " << s;
    }
    // Without this the test would pass while checking nothing, should FromScancode return None for
    // every code.
    EXPECT_GT(known, 60);
}

// A game controller plugged in through SDL (a virtual one) reaches the actions like any pad.
TEST(InputSystem, SdlGameControllersArePlaceMappedAndHotPlugged) {
    // Set before the controllers are opened, so that SDL's HIDAPI drivers are already off when it
    // looks for devices.
    SDL_SetHint(SDL_HINT_JOYSTICK_HIDAPI, "0");
    engine::InputSystem input;
    std::string error;
    // A machine on which SDL cannot open controllers skips the test instead of failing it.
    if (!input.OpenGameControllers("", &error)) GTEST_SKIP() << error;
    auto asset = ParseOk(R"({ "maps": [ { "name": "P", "actions": [ { "name": "Main", "type": "Button" },
        { "name": "Nav", "type": "Value" } ],
      "bindings": [ { "path": "<Gamepad>/buttonSouth", "action": "Main" }, { "path": "<Gamepad>/leftStick", "action": "Nav" } ] } ] })");
    asset->Enable();
    PhaseLog main(*asset->FindAction("Main")), nav(*asset->FindAction("Nav"));

    const int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                                SDL_CONTROLLER_BUTTON_MAX, 0);
    ASSERT_GE(index, 0) << SDL_GetError();
    // The test's own handle, needed to set the virtual device's buttons and axes; the input system
    // finds the device by itself through the events.
    SDL_Joystick* joystick = SDL_JoystickOpen(index);
    ASSERT_TRUE(joystick);
    // Values set on a virtual joystick become events only when SDL updates its joysticks, so the
    // update has to come before the queue is drained into the input system. Nothing set below
    // reaches the actions until this runs.
    auto pump = [&] {
        SDL_JoystickUpdate();
        SDL_Event e;
        while (SDL_PollEvent(&e)) input.HandleEvent(e);
    };
    // Delivers the event of the device being attached. The pad must exist before the button and
    // the axis are set.
    pump();
    ASSERT_EQ(input.Gamepads().size(), 1u);
    SDL_JoystickSetVirtualButton(joystick, SDL_CONTROLLER_BUTTON_A, 1);
    // SDL's vertical axis is negative upwards while the action's y is positive upwards, so -32767
    // arrives as 1.00.
    SDL_JoystickSetVirtualAxis(joystick, SDL_CONTROLLER_AXIS_LEFTY, -32767);  // pushed up
    pump();
    EXPECT_EQ(main.Take(), (std::vector<std::string>{"started", "performed"}));
    EXPECT_EQ(nav.Take(), (std::vector<std::string>{"started(0.00,1.00)", "performed(0.00,1.00)"}));
    SDL_JoystickClose(joystick);
    SDL_JoystickDetachVirtual(index);
    // Delivers the removal. South was still down, so taking the pad away is what cancels Main.
    pump();
    EXPECT_TRUE(input.Gamepads().empty());
    EXPECT_EQ(main.Take(), (std::vector<std::string>{"canceled"}));
}

}  // namespace
