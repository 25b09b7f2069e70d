#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/Event.h"
#include "engine/input/InputDevice.h"

namespace engine {

// Physical keys, named after their place on a US layout whatever the layout in use.
enum class Key : std::uint8_t {
    None,
    A,
    B,
    C,
    D,
    E,
    F,
    G,
    H,
    I,
    J,
    K,
    L,
    M,
    N,
    O,
    P,
    Q,
    R,
    S,
    T,
    U,
    V,
    W,
    X,
    Y,
    Z,
    Digit0,
    Digit1,
    Digit2,
    Digit3,
    Digit4,
    Digit5,
    Digit6,
    Digit7,
    Digit8,
    Digit9,
    Space,
    Enter,
    Escape,
    Tab,
    Backspace,
    LeftCtrl,
    RightCtrl,
    LeftShift,
    RightShift,
    LeftAlt,
    RightAlt,
    UpArrow,
    DownArrow,
    LeftArrow,
    RightArrow,
    F1,
    F2,
    F3,
    F4,
    F5,
    F6,
    F7,
    F8,
    F9,
    F10,
    F11,
    F12,
    Delete,
    Count
};

// The keyboard device: which keys are held, and which went down or up during the current frame.
// The window feeds it from key events by physical scancode, so a key is found at the same place whatever
// the layout (W is the key right of Q on an AZERTY keyboard too); headless runs feed it from an input
// timeline. One keyboard is current at a time (made by its constructor, cleared by its destructor), so tests
// make a fresh one per case. Game code reads it through Current(), which is null when there is no keyboard.
// As an input device its controls are the keys (control = the Key's value).
class Keyboard : public InputDevice {
public:
    Keyboard();
    ~Keyboard() override;

    static Keyboard* Current();

    // Call before feeding a frame's key changes: the previous frame's edges are forgotten.
    void BeginFrame();
    // A key went down or up. Repeats of the same state are ignored.
    void SetKey(Key key, bool down);
    // Every held key goes up (focus lost).
    void ReleaseAll();

    bool IsHeld(Key key) const { return held_[Index(key)]; }
    bool WasPressed(Key key) const { return pressed_[Index(key)]; }
    bool WasReleased(Key key) const { return released_[Index(key)]; }

    // Raised at each change, as it is fed (before the frame that sees it).
    Event<Key, bool> changed;

    // Names as input timelines write them: "a".."z", "0".."9", "space", "enter", "escape", "tab",
    // "backspace", "ctrl" (= "leftCtrl"), "leftCtrl", "rightCtrl", "shift", "leftShift", "rightShift",
    // "alt", "leftAlt", "rightAlt", "upArrow", "downArrow", "leftArrow", "rightArrow", "f1".."f12", "delete".
    static std::optional<Key> FromName(std::string_view name);
    static std::string_view Name(Key key);
    using InputDevice::Name;
    // An SDL scancode (SDL_Scancode) to a key; Key::None for keys the game does not know.
    static Key FromScancode(int scancode);
    // Every accepted name, comma separated, for error messages.
    static std::string NameList();
    // A key to its SDL scancode (0 for Key::None).
    static int ToScancode(Key key);
    // The name the player's own layout prints on the key at this place ("Z" for Key::W on AZERTY), for
    // texts that name a key. Without a video system, the US name.
    static std::string DisplayName(Key key);
    // What DisplayName says for a scancode while SDL has not been opened (null for one the game does not
    // know): SDL's name for it before anything of SDL is started.
    static const char* UnstartedName(int scancode);
    // What the layout gives the key at a scancode (an SDL_Keycode). SDL's keymap unless replaced: tests
    // stand in a layout of their own; null puts SDL's back.
    using Keymap = int (*)(int scancode);
    static void SetKeymap(Keymap keymap);

    // Binding paths: a key's name, and "ctrl", "shift", "alt" for either key of the pair.
    static std::vector<int> ControlsFor(std::string_view path);
    glm::vec2 Value(int control) const override;

private:
    static std::size_t Index(Key key) { return static_cast<std::size_t>(key); }
    static constexpr std::size_t kCount = static_cast<std::size_t>(Key::Count);
    std::array<bool, kCount> held_{};
    std::array<bool, kCount> pressed_{};
    std::array<bool, kCount> released_{};
};

}  // namespace engine
