/*
 * Turns SDL events, and the same calls made by code, into state changes on the keyboard, mouse,
 * touch screen and gamepads, and passes mouse moves, the left button and fingers on to the
 * interface as pointers. HandleEvent sorts an event by type, converts its coordinates or axis
 * value and calls the feeding method or the pad. A pad from SDL is kept in two places: gamepads_
 * owns the device, while controllers_ maps SDL's instance id to the open handle and to that pad.
 * OpenGameControllers starts the SDL subsystem that those pads depend on.
 */
#include "engine/input/InputSystem.h"

#include <algorithm>
#include <cassert>
#include <filesystem>

#include <SDL.h>

#include "engine/core/Log.h"
#include "engine/platform/Application.h"
#include "engine/platform/DataFile.h"
#include "engine/platform/SdlLibrary.h"
#include "engine/ui/UIInput.h"
#include "engine/ui/UIRoot.h"

namespace engine {
namespace {

// The community mapping file is about 500 KB.
constexpr std::size_t kMaxMappingsBytes = std::size_t{16} << 20;

// Set by the constructor and cleared by the destructor, so Current() is nullptr while no
// InputSystem exists.
InputSystem* current = nullptr;

// SDL's A, B, X and Y are taken as the south, east, west and north places, which relies on
// OpenGameControllers turning button labels off. Buttons without a counterpart here give nullopt
// and are dropped by HandleEvent.
std::optional<GamepadControl> FromSdlButton(int button) {
    switch (button) {
        case SDL_CONTROLLER_BUTTON_A:
            return GamepadControl::ButtonSouth;
        case SDL_CONTROLLER_BUTTON_B:
            return GamepadControl::ButtonEast;
        case SDL_CONTROLLER_BUTTON_X:
            return GamepadControl::ButtonWest;
        case SDL_CONTROLLER_BUTTON_Y:
            return GamepadControl::ButtonNorth;
        case SDL_CONTROLLER_BUTTON_START:
            return GamepadControl::Start;
        case SDL_CONTROLLER_BUTTON_BACK:
            return GamepadControl::Select;
        case SDL_CONTROLLER_BUTTON_LEFTSHOULDER:
            return GamepadControl::LeftShoulder;
        case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER:
            return GamepadControl::RightShoulder;
        case SDL_CONTROLLER_BUTTON_LEFTSTICK:
            return GamepadControl::LeftStickPress;
        case SDL_CONTROLLER_BUTTON_RIGHTSTICK:
            return GamepadControl::RightStickPress;
        case SDL_CONTROLLER_BUTTON_DPAD_UP:
            return GamepadControl::DpadUp;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
            return GamepadControl::DpadDown;
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
            return GamepadControl::DpadLeft;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
            return GamepadControl::DpadRight;
        default:
            return std::nullopt;
    }
}

// Sint16 reaches one step further down than up: -32768 / 32767 is about -1.00003 and is cut to -1,
// while 32767 gives exactly 1.
float Axis(Sint16 raw) {
    return std::max(-1.0f, static_cast<float>(raw) / 32767.0f);
}

// Window points to drawable pixels (they differ on high-density screens).
glm::vec2 ToPixels(Uint32 windowId, float x, float y) {
    // Without SDL opened there is no window (a timeline's events, headless).
    SDL_Window* w = SdlLibrary::Opened() ? SDL_GetWindowFromID(windowId) : nullptr;
    // Both stay 0 without a window, which selects the unscaled return below and keeps the division
    // away from zero.
    int ww = 0, wh = 0;
    if (w) SDL_GetWindowSize(w, &ww, &wh);
    const glm::vec2 window(ui::UIRoot::WindowSize());
    if (ww <= 0 || wh <= 0) return ui::UIRoot::WindowToScreen(glm::vec2(x, y));
    // With an SDL window 800 points wide and a WindowSize of 1600 pixels, x = 100 becomes 100 *
    // 1600 / 800 = 200 before WindowToScreen.
    return ui::UIRoot::WindowToScreen(glm::vec2(x * window.x / ww, y * window.y / wh));
}

// Returns -1 for other buttons, such as the side buttons, and HandleEvent then skips the event.
int MouseButtonOf(Uint8 sdlButton) {
    switch (sdlButton) {
        case SDL_BUTTON_LEFT:
            return Mouse::kLeftButton;
        case SDL_BUTTON_RIGHT:
            return Mouse::kRightButton;
        case SDL_BUTTON_MIDDLE:
            return Mouse::kMiddleButton;
        default:
            return -1;
    }
}

}  // namespace

InputSystem::InputSystem() {
    assert(current == nullptr && "only one InputSystem at a time");
    current = this;
    // The callback captures this, so the handle is kept for the destructor to remove it.
    focus_ = Application::focusChanged.Add([this](bool focused) {
        if (!focused) ReleaseAll();
    });
}

InputSystem::~InputSystem() {
    // Removed first, so that a focus change can no longer reach an object that is being taken
    // apart. The SDL handles are then closed while their subsystem is still running, and the map
    // with its plain pad pointers is emptied before the pads are destroyed.
    Application::focusChanged.Remove(focus_);
    for (auto& [id, entry] : controllers_)
        SDL_GameControllerClose(static_cast<SDL_GameController*>(entry.handle));
    controllers_.clear();
    gamepads_.clear();
    if (controllersOpen_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    if (current == this) current = nullptr;
}

InputSystem* InputSystem::Current() {
    return current;
}

bool InputSystem::OpenGameControllers(const std::string& mappingsFolder, std::string* error) {
    // A repeated call after a success does nothing, so a different mappingsFolder is ignored then.
    if (controllersOpen_) return true;
    // Buttons by their place on the pad: a pad that prints A on its east button still jumps with south.
    SDL_SetHint(SDL_HINT_GAMECONTROLLER_USE_BUTTON_LABELS, "0");
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
        if (error) *error = std::string("gamepads: cannot start SDL's game controllers: ") + SDL_GetError();
        return false;
    }
    controllersOpen_ = true;
    // Mappings go in before the pads are opened below, because SDL counts a joystick as a game
    // controller when it has a mapping for it. A problem with the file costs the extra mappings
    // but does not fail the start.
    if (!mappingsFolder.empty()) {
        const std::filesystem::path db = std::filesystem::path(mappingsFolder) / "gamecontrollerdb.txt";
        // Read by us, not by SDL, so that a named pipe or a device in its place cannot hang the start.
        const DataFile file = DataFile::Read(db, kMaxMappingsBytes);
        // A missing file is normal and passes silently; another read failure is logged.
        if (!file && !file.missing) {
            Log::Warning("gamepads: " + file.error);
        } else if (file) {
            SDL_RWops* rw = SDL_RWFromConstMem(file.bytes->data(), static_cast<int>(file.bytes->size()));
            // The argument 1 makes SDL free rw after reading. The bytes still belong to file,
            // which outlives the call. A failed rw counts as -1 and ends in the same warning as a
            // failed read.
            const int added = rw ? SDL_GameControllerAddMappingsFromRW(rw, 1) : -1;
            if (added < 0)
                Log::Warning("gamepads: " + db.string() + ": " + SDL_GetError());
            else
                Log::Info("gamepads: " + std::to_string(added) + " mappings from " + db.string());
        }
    }
    // This counts all joysticks; AddController passes over those that are not game controllers.
    for (int i = 0; i < SDL_NumJoysticks(); ++i) AddController(i);
    return true;
}

void InputSystem::AddController(int deviceIndex) {
    if (!SDL_IsGameController(deviceIndex)) return;
    // The device index shifts as pads come and go, while the instance id stays with a pad for as
    // long as it is connected, so the id is the map's key.
    const SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(deviceIndex);
    if (controllers_.count(id)) return;  // already open (SDL also announces pads present at start)
    SDL_GameController* controller = SDL_GameControllerOpen(deviceIndex);
    if (!controller) {
        Log::Warning(std::string("gamepads: cannot open a controller: ") + SDL_GetError());
        return;
    }
    // SDL may have no name for the pad and return null.
    const char* name = SDL_GameControllerName(controller);
    Gamepad& pad = AddGamepad(name ? name : "Gamepad");
    switch (SDL_GameControllerGetType(controller)) {
        case SDL_CONTROLLER_TYPE_XBOX360:
        case SDL_CONTROLLER_TYPE_XBOXONE:
            pad.style = Gamepad::Style::Xbox;
            break;
        case SDL_CONTROLLER_TYPE_PS3:
        case SDL_CONTROLLER_TYPE_PS4:
        case SDL_CONTROLLER_TYPE_PS5:
            pad.style = Gamepad::Style::PlayStation;
            break;
        case SDL_CONTROLLER_TYPE_NINTENDO_SWITCH_PRO:
            pad.style = Gamepad::Style::Nintendo;
            break;
        default:
            break;
    }
    // The raw stick axes start at (0, 0) until the first axis events arrive.
    controllers_[id] = Controller{controller, &pad, {}};
    Log::Info("gamepads: \"" + pad.Name() + "\" connected");
}

// An id that was never opened is ignored. The pad pointer is copied out before erase invalidates
// the iterator, and the log line comes before RemoveGamepad because that call destroys the pad and
// its name.
void InputSystem::RemoveController(int instanceId) {
    auto it = controllers_.find(instanceId);
    if (it == controllers_.end()) return;
    Gamepad* pad = it->second.pad;
    SDL_GameControllerClose(static_cast<SDL_GameController*>(it->second.handle));
    controllers_.erase(it);
    Log::Info("gamepads: \"" + pad->Name() + "\" disconnected");
    RemoveGamepad(*pad);
}

Gamepad* InputSystem::PadFor(int instanceId) {
    auto it = controllers_.find(instanceId);
    return it == controllers_.end() ? nullptr : it->second.pad;
}

// The reference survives later additions and removals of other pads, because the vector holds
// unique_ptrs.
Gamepad& InputSystem::AddGamepad(std::string name) {
    gamepads_.push_back(std::make_unique<Gamepad>(std::move(name)));
    return *gamepads_.back();
}

// Destroys the pad, so references to it end here. For a pad opened through SDL, RemoveController
// has already dropped the controllers_ entry that points to it.
void InputSystem::RemoveGamepad(Gamepad& pad) {
    pad.ReleaseAll();  // what it held is let go before it leaves
    gamepads_.erase(std::remove_if(gamepads_.begin(), gamepads_.end(),
                                   [&pad](const std::unique_ptr<Gamepad>& p) { return p.get() == &pad; }),
                    gamepads_.end());
}

void InputSystem::BeginFrame() {
    keyboard_.BeginFrame();
    touchscreen_.BeginFrame();
}

void InputSystem::ReleaseAll() {
    keyboard_.ReleaseAll();
    // Goes through MouseButton rather than straight to the device, so the interface also gets the
    // PointerUp of a held left button, at the last known position.
    for (int b : {Mouse::kLeftButton, Mouse::kRightButton, Mouse::kMiddleButton})
        if (mouse_.IsPressed(b)) MouseButton(b, false, mouse_.Position());
    touchscreen_.CancelAll();
    for (auto& pad : gamepads_) pad->ReleaseAll();
}

// The device is updated before the interface hears of it. The right and middle buttons stop at the
// device and never become pointers.
void InputSystem::MouseButton(int button, bool down, glm::vec2 pixel) {
    mouse_.SetButton(button, down, pixel);
    if (button != Mouse::kLeftButton) return;
    if (down)
        ui::UIInput::PointerDown(ui::UIInput::kMouse, pixel);
    else
        ui::UIInput::PointerUp(ui::UIInput::kMouse, pixel);
}

void InputSystem::MouseMove(glm::vec2 pixel) {
    mouse_.Move(pixel);
    ui::UIInput::PointerMove(ui::UIInput::kMouse, pixel);
}

// The interface knows just down, move and up: a stationary finger is passed as a move to the same
// place, and a cancelled one as an up.
void InputSystem::Finger(int id, TouchPhase phase, glm::vec2 pixel) {
    touchscreen_.Feed(id, phase, pixel);
    switch (phase) {
        case TouchPhase::Began:
            ui::UIInput::PointerDown(id, pixel);
            break;
        case TouchPhase::Moved:
        case TouchPhase::Stationary:
            ui::UIInput::PointerMove(id, pixel);
            break;
        case TouchPhase::Ended:
        case TouchPhase::Canceled:
            ui::UIInput::PointerUp(id, pixel);
            break;
    }
}

void InputSystem::HandleEvent(const SDL_Event& e) {
    switch (e.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            // By physical position; auto-repeat is not a press.
            if (!e.key.repeat)
                keyboard_.SetKey(Keyboard::FromScancode(e.key.keysym.scancode), e.type == SDL_KEYDOWN);
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            // Fingers also arrive as mouse events; the finger events themselves are used.
            if (e.button.which == SDL_TOUCH_MOUSEID) break;
            const int button = MouseButtonOf(e.button.button);
            if (button < 0) break;
            MouseButton(
                button, e.type == SDL_MOUSEBUTTONDOWN,
                ToPixels(e.button.windowID, static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
            break;
        }
        case SDL_MOUSEMOTION:
            if (e.motion.which == SDL_TOUCH_MOUSEID) break;
            MouseMove(
                ToPixels(e.motion.windowID, static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)));
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            // SDL gives finger positions as fractions of the window, so they are multiplied by its
            // size instead of going through ToPixels: 0.5 in a window 1920 wide is 960.
            const glm::vec2 window(ui::UIRoot::WindowSize());
            const glm::vec2 pixel =
                ui::UIRoot::WindowToScreen({e.tfinger.x * window.x, e.tfinger.y * window.y});
            // Keeps the low 30 bits, so the id is a non-negative int and stays the same from a
            // finger's down to its up.
            const int id = static_cast<int>(e.tfinger.fingerId & 0x3FFFFFFF);
            Finger(id,
                   e.type == SDL_FINGERDOWN ? TouchPhase::Began
                   : e.type == SDL_FINGERUP ? TouchPhase::Ended
                                            : TouchPhase::Moved,
                   pixel);
            break;
        }
        case SDL_CONTROLLERDEVICEADDED:
            // Here which is a device index; in the removal, button and axis events it is an
            // instance id.
            AddController(e.cdevice.which);
            break;
        case SDL_CONTROLLERDEVICEREMOVED:
            RemoveController(e.cdevice.which);
            break;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP:
            if (Gamepad* pad = PadFor(e.cbutton.which))
                if (auto button = FromSdlButton(e.cbutton.button))
                    pad->SetButton(*button, e.type == SDL_CONTROLLERBUTTONDOWN);
            break;
        case SDL_CONTROLLERAXISMOTION: {
            // Looks up the whole entry instead of using PadFor, because the stored stick axes are
            // needed as well.
            auto it = controllers_.find(e.caxis.which);
            if (it == controllers_.end()) break;
            Controller& c = it->second;
            Gamepad* pad = c.pad;
            // SDL's y axes point down; the pad's point up.
            const float v = Axis(e.caxis.value);
            // SDL reports one axis per event but SetStick takes both, so the other axis is
            // remembered. Full right on LEFTX gives raw (1, 0); full up on LEFTY then arrives as
            // -1, is negated, and gives (1, 1) rather than (0, 1).
            auto stickAxis = [&c](GamepadControl stick, int axis, float value) {
                glm::vec2& raw = c.sticks[stick == GamepadControl::LeftStick ? 0 : 1];
                raw[axis] = value;
                c.pad->SetStick(stick, raw);
            };
            switch (e.caxis.axis) {
                case SDL_CONTROLLER_AXIS_LEFTX:
                    stickAxis(GamepadControl::LeftStick, 0, v);
                    break;
                case SDL_CONTROLLER_AXIS_LEFTY:
                    stickAxis(GamepadControl::LeftStick, 1, -v);
                    break;
                case SDL_CONTROLLER_AXIS_RIGHTX:
                    stickAxis(GamepadControl::RightStick, 0, v);
                    break;
                case SDL_CONTROLLER_AXIS_RIGHTY:
                    stickAxis(GamepadControl::RightStick, 1, -v);
                    break;
                case SDL_CONTROLLER_AXIS_TRIGGERLEFT:
                    // SDL's triggers run from 0 to 32767, so v is 0 to 1 here and needs no change
                    // of sign.
                    pad->SetTrigger(GamepadControl::LeftTrigger, v);
                    break;
                case SDL_CONTROLLER_AXIS_TRIGGERRIGHT:
                    pad->SetTrigger(GamepadControl::RightTrigger, v);
                    break;
                default:
                    break;
            }
            break;
        }
        default:
            break;
    }
}

}  // namespace engine
