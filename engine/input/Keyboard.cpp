/*
 * Keeps the state of one keyboard per frame and translates between keys, their text names and SDL
 * scancodes. Key changes enter through SetKey, which updates the held state, marks a press or
 * release edge and then tells the listeners; BeginFrame must run before a frame's changes are fed,
 * or old edges linger. Timeline names and binding paths resolve through one name table, while
 * scancodes go through FromScancode, which ToScancode searches to get the reverse. DisplayName
 * builds on both to find the text shown to the player. The current keyboard and the keymap are
 * shared by the whole process.
 */
#include "engine/input/Keyboard.h"

#include <cassert>

#include <SDL.h>

#include "engine/platform/SdlLibrary.h"

namespace engine {
namespace {

// Not owning: the constructor points it at the new keyboard and the destructor clears it.
Keyboard* current = nullptr;

// One accepted name and its key. A key may have several rows: "leftCtrl" and "ctrl" both give
// LeftCtrl, and Name() answers "leftCtrl" because that row comes first.
struct Named {
    std::string_view name;
    Key key;
};

// Canonical names first: Name() answers the first entry of a key.
constexpr Named kNames[] = {
    {"a", Key::A},
    {"b", Key::B},
    {"c", Key::C},
    {"d", Key::D},
    {"e", Key::E},
    {"f", Key::F},
    {"g", Key::G},
    {"h", Key::H},
    {"i", Key::I},
    {"j", Key::J},
    {"k", Key::K},
    {"l", Key::L},
    {"m", Key::M},
    {"n", Key::N},
    {"o", Key::O},
    {"p", Key::P},
    {"q", Key::Q},
    {"r", Key::R},
    {"s", Key::S},
    {"t", Key::T},
    {"u", Key::U},
    {"v", Key::V},
    {"w", Key::W},
    {"x", Key::X},
    {"y", Key::Y},
    {"z", Key::Z},
    {"0", Key::Digit0},
    {"1", Key::Digit1},
    {"2", Key::Digit2},
    {"3", Key::Digit3},
    {"4", Key::Digit4},
    {"5", Key::Digit5},
    {"6", Key::Digit6},
    {"7", Key::Digit7},
    {"8", Key::Digit8},
    {"9", Key::Digit9},
    {"space", Key::Space},
    {"enter", Key::Enter},
    {"escape", Key::Escape},
    {"tab", Key::Tab},
    {"backspace", Key::Backspace},
    {"leftCtrl", Key::LeftCtrl},
    {"ctrl", Key::LeftCtrl},
    {"rightCtrl", Key::RightCtrl},
    {"leftShift", Key::LeftShift},
    {"shift", Key::LeftShift},
    {"rightShift", Key::RightShift},
    {"leftAlt", Key::LeftAlt},
    {"alt", Key::LeftAlt},
    {"rightAlt", Key::RightAlt},
    {"upArrow", Key::UpArrow},
    {"downArrow", Key::DownArrow},
    {"leftArrow", Key::LeftArrow},
    {"rightArrow", Key::RightArrow},
    {"f1", Key::F1},
    {"f2", Key::F2},
    {"f3", Key::F3},
    {"f4", Key::F4},
    {"f5", Key::F5},
    {"f6", Key::F6},
    {"f7", Key::F7},
    {"f8", Key::F8},
    {"f9", Key::F9},
    {"f10", Key::F10},
    {"f11", Key::F11},
    {"f12", Key::F12},
    {"delete", Key::Delete},
};

}  // namespace

Keyboard::Keyboard() : InputDevice(Layout::Keyboard, "Keyboard") {
    assert(current == nullptr && "only one Keyboard at a time");
    current = this;
}

Keyboard::~Keyboard() {
    // With asserts compiled out, a second keyboard takes over as current; the check keeps the
    // first one's destruction from clearing it.
    if (current == this) current = nullptr;
}

Keyboard* Keyboard::Current() {
    return current;
}

// Clears the edges only. A key kept down stays in held_, so it reads as held in later frames but
// as pressed only in the one where it went down.
void Keyboard::BeginFrame() {
    pressed_.fill(false);
    released_.fill(false);
}

void Keyboard::SetKey(Key key, bool down) {
    // Count is the size of the arrays, so using it as an index would run one past their end.
    if (key == Key::None || key == Key::Count) return;
    const std::size_t i = Index(key);
    // A repeated "down" for a held key stops here, so it makes no second press edge and no event.
    if (held_[i] == down) return;
    // State and edge are stored before the events go out, so a listener that reads this keyboard
    // sees the new state. A key that goes down and up within one frame ends not held, with both
    // its pressed and released edges set.
    held_[i] = down;
    (down ? pressed_ : released_)[i] = true;
    changed.Invoke(key, down);
    RaiseChanged(static_cast<int>(key));
}

void Keyboard::ReleaseAll() {
    // Goes through SetKey so that each release leaves its edge and raises its events. Index 0 is
    // Key::None, which is never held.
    for (std::size_t i = 1; i < kCount; ++i)
        if (held_[i]) SetKey(static_cast<Key>(i), false);
}

std::optional<Key> Keyboard::FromName(std::string_view name) {
    // The match is exact, case included: "leftCtrl" is found, "leftctrl" is not.
    for (const Named& n : kNames)
        if (n.name == name) return n.key;
    return std::nullopt;
}

std::string_view Keyboard::Name(Key key) {
    for (const Named& n : kNames)
        if (n.key == key) return n.name;
    // Reached for keys without a row, such as Key::None. FromName does not accept "none" back.
    return "none";
}

std::string Keyboard::NameList() {
    std::string out;
    for (const Named& n : kNames) {
        if (!out.empty()) out += ", ";
        out += n.name;
    }
    return out;
}

std::vector<int> Keyboard::ControlsFor(std::string_view path) {
    // The pair names must be tested before FromName, whose table maps "ctrl", "shift" and "alt" to
    // the left key alone.
    auto both = [](Key a, Key b) { return std::vector<int>{static_cast<int>(a), static_cast<int>(b)}; };
    if (path == "ctrl") return both(Key::LeftCtrl, Key::RightCtrl);
    if (path == "shift") return both(Key::LeftShift, Key::RightShift);
    if (path == "alt") return both(Key::LeftAlt, Key::RightAlt);
    if (std::optional<Key> key = FromName(path)) return {static_cast<int>(*key)};
    // An unknown path gives an empty list, not an error.
    return {};
}

glm::vec2 Keyboard::Value(int control) const {
    // Control numbers come in as plain ints, so None and anything outside the key range read as
    // zero instead of indexing held_.
    if (control <= 0 || control >= static_cast<int>(kCount)) return glm::vec2(0.0f);
    return glm::vec2(held_[static_cast<std::size_t>(control)] ? 1.0f : 0.0f, 0.0f);
}

int Keyboard::ToScancode(Key key) {
    // Inverts FromScancode by trying scancodes upwards, so the lowest match wins: Key::Enter gives
    // the Return key, not the keypad's Enter.
    for (int s = 0; s < SDL_NUM_SCANCODES; ++s)
        if (key != Key::None && FromScancode(s) == key) return s;
    return 0;
}

namespace {
Keyboard::Keymap& CurrentKeymap() {
    // Null until SetKeymap is called, which means SDL's own keymap is used.
    static Keyboard::Keymap keymap = nullptr;
    return keymap;
}

// What SDL names the scancodes the game knows before anything of it is started (no keyboard layout, so
// its scancode names): a run that opens no window gets its key names without loading SDL. A test holds
// this to SDL's own answers.
const char* ScancodeName(int scancode) {
    static const char* const kLetters[] = {"A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M",
                                           "N", "O", "P", "Q", "R", "S", "T", "U", "V", "W", "X", "Y", "Z"};
    // Follows SDL's digit order, where 0 comes after 9: SDL_SCANCODE_0 is 9 past SDL_SCANCODE_1
    // and so picks the last entry, "0".
    static const char* const kDigits[] = {"1", "2", "3", "4", "5", "6", "7", "8", "9", "0"};
    static const char* const kFunctions[] = {"F1", "F2", "F3", "F4", "F5", "F6",
                                             "F7", "F8", "F9", "F10", "F11", "F12"};
    if (scancode >= SDL_SCANCODE_A && scancode <= SDL_SCANCODE_Z) return kLetters[scancode - SDL_SCANCODE_A];
    if (scancode >= SDL_SCANCODE_1 && scancode <= SDL_SCANCODE_0) return kDigits[scancode - SDL_SCANCODE_1];
    if (scancode >= SDL_SCANCODE_F1 && scancode <= SDL_SCANCODE_F12)
        return kFunctions[scancode - SDL_SCANCODE_F1];
    switch (scancode) {
        case SDL_SCANCODE_RETURN: return "Return";
        case SDL_SCANCODE_ESCAPE: return "Escape";
        case SDL_SCANCODE_BACKSPACE: return "Backspace";
        case SDL_SCANCODE_TAB: return "Tab";
        case SDL_SCANCODE_SPACE: return "Space";
        case SDL_SCANCODE_DELETE: return "Delete";
        case SDL_SCANCODE_RIGHT: return "Right";
        case SDL_SCANCODE_LEFT: return "Left";
        case SDL_SCANCODE_DOWN: return "Down";
        case SDL_SCANCODE_UP: return "Up";
        case SDL_SCANCODE_KP_ENTER: return "Keypad Enter";
        case SDL_SCANCODE_LCTRL: return "Left Ctrl";
        case SDL_SCANCODE_LSHIFT: return "Left Shift";
        case SDL_SCANCODE_LALT: return "Left Alt";
        case SDL_SCANCODE_RCTRL: return "Right Ctrl";
        case SDL_SCANCODE_RSHIFT: return "Right Shift";
        case SDL_SCANCODE_RALT: return "Right Alt";
    }
    return nullptr;
}
}  // namespace

const char* Keyboard::UnstartedName(int scancode) { return ScancodeName(scancode); }

void Keyboard::SetKeymap(Keymap keymap) { CurrentKeymap() = keymap; }

std::string Keyboard::DisplayName(Key key) {
    const int scancode = ToScancode(key);
    // A key without a scancode, such as Key::None, falls back to its table name.
    if (scancode == 0) return std::string(Name(key));
    // The fixed names serve only while no keymap is set and SDL is unopened; a replaced keymap
    // always takes the route through SDL_GetKeyName below.
    if (!CurrentKeymap() && !SdlLibrary::Opened())
        if (const char* name = ScancodeName(scancode)) return name;
    // The keymap is the video system's; without it SDL answers the US layout.
    const SDL_Keycode code = CurrentKeymap() ? static_cast<SDL_Keycode>(CurrentKeymap()(scancode))
                                             : SDL_GetKeyFromScancode(static_cast<SDL_Scancode>(scancode));
    const char* name = SDL_GetKeyName(code);
    // An empty key name means the layout gives nothing printable here, so the scancode's name is
    // used.
    if (name && *name) return name;
    return SDL_GetScancodeName(static_cast<SDL_Scancode>(scancode));
}

Key Keyboard::FromScancode(int scancode) {
    // The ranges rely on Key listing A to Z, Digit1 to Digit9 and F1 to F12 in SDL's order without
    // gaps: SDL_SCANCODE_D is 3 past A and gives Key::A + 3, Key::D. Reordering the enum breaks
    // this.
    if (scancode >= SDL_SCANCODE_A && scancode <= SDL_SCANCODE_Z)
        return static_cast<Key>(static_cast<int>(Key::A) + (scancode - SDL_SCANCODE_A));
    // SDL orders the digit row 1..9 then 0.
    if (scancode >= SDL_SCANCODE_1 && scancode <= SDL_SCANCODE_9)
        return static_cast<Key>(static_cast<int>(Key::Digit1) + (scancode - SDL_SCANCODE_1));
    if (scancode >= SDL_SCANCODE_F1 && scancode <= SDL_SCANCODE_F12)
        return static_cast<Key>(static_cast<int>(Key::F1) + (scancode - SDL_SCANCODE_F1));
    switch (scancode) {
        // Kept out of the digit range because Key puts Digit0 before Digit1: an offset of 9 from
        // Digit1 would land on Key::Space.
        case SDL_SCANCODE_0:
            return Key::Digit0;
        case SDL_SCANCODE_SPACE:
            return Key::Space;
        case SDL_SCANCODE_RETURN:
            return Key::Enter;
        // Both Enter keys share one Key, so the held state cannot tell them apart.
        case SDL_SCANCODE_KP_ENTER:
            return Key::Enter;
        case SDL_SCANCODE_ESCAPE:
            return Key::Escape;
        case SDL_SCANCODE_TAB:
            return Key::Tab;
        case SDL_SCANCODE_BACKSPACE:
            return Key::Backspace;
        case SDL_SCANCODE_LCTRL:
            return Key::LeftCtrl;
        case SDL_SCANCODE_RCTRL:
            return Key::RightCtrl;
        case SDL_SCANCODE_LSHIFT:
            return Key::LeftShift;
        case SDL_SCANCODE_RSHIFT:
            return Key::RightShift;
        case SDL_SCANCODE_LALT:
            return Key::LeftAlt;
        case SDL_SCANCODE_RALT:
            return Key::RightAlt;
        case SDL_SCANCODE_UP:
            return Key::UpArrow;
        case SDL_SCANCODE_DOWN:
            return Key::DownArrow;
        case SDL_SCANCODE_LEFT:
            return Key::LeftArrow;
        case SDL_SCANCODE_RIGHT:
            return Key::RightArrow;
        case SDL_SCANCODE_DELETE:
            return Key::Delete;
        default:
            // SetKey ignores None, so scancodes not listed here can be passed on to it without a
            // check.
            return Key::None;
    }
}

}  // namespace engine
