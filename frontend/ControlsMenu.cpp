/*
 * Runs the rebinding screen as a small state machine that is either idle or waiting for one press.
 * OnControl queues presses, Update hands them to Take, and Take leaves the screen, ends the wait
 * or assigns and saves through ControlsBindings. Listen starts a wait and turns the menu
 * navigation off; LateUpdate arms the wait and, once it is over, turns navigation on again.
 * Refresh repaints the rows each frame from the live bindings.
 */
#include "frontend/ControlsMenu.h"

#include <fstream>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/input/Gamepad.h"
#include "engine/input/Keyboard.h"
#include "engine/platform/ArabicShaper.h"
#include "engine/platform/DataFolder.h"
#include "frontend/BackToMap.h"
#include "gameplay/InputManager.h"
#include "i18n/KeyNames.h"
#include "ui/level/MenuNavigation.h"

namespace {

using engine::InputDevice;
using Layout = engine::InputDevice::Layout;

// The search resumes after the inserted text, so a replacement that contains the marker is not
// expanded again. The marker must not be empty, since an empty one would match at every position
// without end.
void Replace(std::string& s, const std::string& from, const std::string& to) {
    for (std::size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size()))
        s.replace(at, from.size(), to);
}

}  // namespace

ControlsMenu::Texts ControlsMenu::Texts::Read(const std::string& lang) {
    Texts t;
    std::ifstream in(engine::ContentPath() / "i18n" / "controls.json");
    // A file that cannot be opened also fails to parse, so it ends in the same warning as broken
    // JSON and the texts keep their initial values.
    const nlohmann::json j = nlohmann::json::parse(in, nullptr, false);
    // English stands in for a whole missing language, not for single texts. A key absent from a
    // language that exists keeps the initial value of its field.
    const std::string use = j.is_object() && j.contains(lang) ? lang : "en";
    if (!j.is_object() || !j.contains(use) || !j[use].is_object()) {
        engine::Log::Warning("controls: no texts for \"" + lang + "\" in controls.json");
        return t;
    }
    const nlohmann::json& e = j[use];
    const std::pair<const char*, std::string*> fields[] = {
        {"title", &t.title},       {"keyboard", &t.keyboard},   {"gamepad", &t.gamepad},
        {"jump", &t.jump},         {"push", &t.push},           {"pause", &t.pause},
        {"steer", &t.steer},       {"menus", &t.menus},         {"touch", &t.touch},
        {"touchText", &t.touchText}, {"menuKeys", &t.menuKeys}, {"sticks", &t.sticks},
        {"reset", &t.reset},       {"hint", &t.hint},           {"pressKey", &t.pressKey},
        {"pressButton", &t.pressButton}, {"taken", &t.taken},   {"reserved", &t.reserved},
        {"saved", &t.saved},       {"resetDone", &t.resetDone}, {"notSaved", &t.notSaved}};
    for (auto [key, field] : fields)
        if (e.contains(key) && e[key].is_string()) *field = e[key].get<std::string>();
    return t;
}

// The markers are filled before shaping, so an Arabic sentence is shaped once as a whole, inserted
// names included. Callers pass an empty text for a marker their sentence does not use.
std::string ControlsMenu::Format(const std::string& text, const std::string& key, const std::string& action) const {
    std::string s = text;
    Replace(s, "{key}", key);
    Replace(s, "{action}", action);
    Replace(s, "{cancel}", engine::Gamepad::ButtonLabel(engine::GamepadControl::Start, PadStyle()));
    return lang == "ar" ? engine::ArabicShaper::Shape(s) : s;
}

void ControlsMenu::Awake() {
    // Without input controls bindings_ stays null. Listen and ResetToDefaults then return at once,
    // so no wait begins and Take does not reach the assignment.
    InputManager* hub = InputManager::instance;
    if (hub && hub->controls)
        bindings_ = std::make_unique<ControlsBindings>(*hub->controls);
    else
        engine::Log::Warning("controls: no input controls to rebind");
}

void ControlsMenu::Start() {
    engine::Log::Info("controls: " + std::to_string(rows.size()) + " actions to rebind");
}

void ControlsMenu::OnEnable() {
    subscription_ = InputDevice::ControlChanged().Add(this, &ControlsMenu::OnControl);
}

void ControlsMenu::OnDisable() {
    // Paired with the Add in OnEnable, so a disabled screen gathers no presses. An open wait ends
    // with it.
    InputDevice::ControlChanged().Remove(subscription_);
    subscription_ = 0;
    StopListening();
}

void ControlsMenu::OnControl(InputDevice& device, int control) {
    // Only presses of keys and pad buttons; the first frame of a wait belongs to the press that began it.
    if (device.layout() != Layout::Keyboard && device.layout() != Layout::Gamepad) return;
    // Releases fall below the press point and are dropped here, as is a trigger pulled only part
    // of the way.
    if (device.Value(control).x < engine::InputAction::kPressPoint) return;
    if (device.layout() == Layout::Gamepad && engine::Gamepad::IsStick(static_cast<engine::GamepadControl>(control)))
        return;
    if (Listening() && !armed_) return;
    // Only queued, so rebinding and leaving happen in Update and not inside the device's
    // notification.
    presses_.push_back({device.layout(), control});
}

void ControlsMenu::Listen(int row, Layout layout) {
    if (row < 0 || row >= static_cast<int>(rows.size()) || !bindings_) return;
    // Choosing the cell that is already waiting cancels the wait. Choosing another cell moves the
    // wait there without a cancel in between.
    if (listenRow_ == row && listenLayout_ == layout) {
        StopListening();
        Say(Format(texts.hint, "", ""));
        return;
    }
    listenRow_ = row;
    listenLayout_ = layout;
    // A new wait starts unarmed and with an empty queue, so neither the press that opened it nor
    // an earlier one can be taken as the answer.
    armed_ = false;
    presses_.clear();
    // The menu's own keys must not act on the press the player is choosing.
    if (MenuNavigation* nav = navigation.Get()) nav->SetEnabled(false);
    Say(Format(layout == Layout::Keyboard ? texts.pressKey : texts.pressButton, "", rows[row].name));
    engine::Log::Info("controls: waiting for a " + std::string(layout == Layout::Keyboard ? "key" : "pad button") +
                      " for " + rows[row].action->name());
    Refresh();
}

void ControlsMenu::StopListening() {
    // -1 matches no row, so Refresh shows the bindings again in place of the dots. Navigation is
    // left off here, because LateUpdate restores it.
    listenRow_ = -1;
    armed_ = false;
}

// Escape and the pad's Start leave the screen when idle and end the wait when one is open. As both
// are handled before any assignment, neither can be bound from this screen.
void ControlsMenu::Take(Layout layout, int control) {
    const bool cancel = (layout == Layout::Keyboard && control == static_cast<int>(engine::Key::Escape)) ||
                        (layout == Layout::Gamepad && control == static_cast<int>(engine::GamepadControl::Start));
    if (!Listening()) {
        if (cancel) GoToMenuLevels();
        return;
    }
    if (cancel) {
        StopListening();
        Say(Format(texts.hint, "", ""));
        return;
    }
    // A press on the other device is ignored and the wait goes on: a pad button does not answer a
    // wait for a key.
    if (layout != listenLayout_) return;
    // The row has to be fetched before StopListening, which sets listenRow_ to -1. The wait ends
    // whatever the outcome, so after a refusal the player must pick the cell again.
    Row& row = rows[listenRow_];
    StopListening();
    ControlsBindings::Answer answer;
    std::string name;
    if (layout == Layout::Keyboard) {
        const auto key = static_cast<engine::Key>(control);
        name = KeyNames::Written(key);  // shaped with the sentence it goes in
        answer = bindings_->AssignKey(*row.action, key);
    } else {
        const auto button = static_cast<engine::GamepadControl>(control);
        name = engine::Gamepad::ButtonLabel(button, PadStyle());
        answer = bindings_->AssignButton(*row.action, button);
    }
    if (answer.refusal == ControlsBindings::Refusal::Reserved) {
        Say(Format(texts.reserved, name, ""));
        return;
    }
    if (answer.refusal == ControlsBindings::Refusal::Taken) {
        // Starts from the action's internal name and prefers the name shown on screen when the
        // holder is one of the rows.
        std::string other = answer.other ? answer.other->name() : "";
        for (const Row& r : rows)
            if (r.action == answer.other) other = r.name;
        Say(Format(texts.taken, name, other));
        return;
    }
    std::string error;
    // The assignment has already been made at this point, so after a failed save the new control
    // works but is not in the file.
    if (!bindings_->Save(&error)) {
        engine::Log::Error("controls: " + error);
        Say(Format(texts.notSaved, "", ""));
        return;
    }
    engine::Log::Info("controls: " + row.action->name() + " on " + name + ", saved to " +
                      ControlsBindings::FilePath().string());
    Say(Format(texts.saved, name, row.name));
}

void ControlsMenu::ResetToDefaults() {
    if (!bindings_) return;
    StopListening();
    std::string error;
    if (!bindings_->ResetToDefaults(&error)) {
        engine::Log::Error("controls: " + error);
        Say(Format(texts.notSaved, "", ""));
    } else {
        engine::Log::Info("controls: back to the game's own bindings");
        Say(Format(texts.resetDone, "", ""));
    }
    Refresh();
}

void ControlsMenu::GoToMenuLevels() {
    BackToMap(leaving_, "controls");
}

void ControlsMenu::Update() {
    std::vector<Press> presses;
    // Swapping empties the queue before the presses are handled, so a change to presses_ during
    // Take cannot disturb the loop.
    presses.swap(presses_);
    for (const Press& p : presses) Take(p.layout, p.control);
    // Repainting every frame also lets the pad labels follow when another pad comes into use.
    Refresh();
}

void ControlsMenu::LateUpdate() {
    if (Listening()) {
        // Arming at the end of the frame means that a wait opened in one frame accepts presses
        // from the next.
        armed_ = true;
    } else if (MenuNavigation* nav = navigation.Get(); nav && !nav->IsEnabled()) {
        // Back after the frame of the press that ended the wait, so that press validates nothing.
        nav->SetEnabled(true);
    }
}

void ControlsMenu::Say(const std::string& text) {
    if (engine::ui::Label* l = message.Get()) l->text = text;
}

// Prefers the pad used last, then the first pad in the device list, then the generic style. With
// the keyboard in use, the labels therefore still match a connected pad. The layout test before
// each cast is what makes the cast valid.
engine::Gamepad::Style ControlsMenu::PadStyle() const {
    const InputDevice* last = InputDevice::LastUsed();
    if (last && last->layout() == Layout::Gamepad) return static_cast<const engine::Gamepad*>(last)->style;
    for (const InputDevice* d : InputDevice::All())
        if (d->layout() == Layout::Gamepad) return static_cast<const engine::Gamepad*>(d)->style;
    return engine::Gamepad::Style::Generic;
}

void ControlsMenu::Refresh() {
    const engine::Gamepad::Style style = PadStyle();
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const Row& row = rows[i];
        if (!row.action) continue;
        // Row and device must both match, so at most one cell shows the dots.
        const bool waitKey = listenRow_ == static_cast<int>(i) && listenLayout_ == Layout::Keyboard;
        const bool waitPad = listenRow_ == static_cast<int>(i) && listenLayout_ == Layout::Gamepad;
        if (engine::ui::Label* l = row.key.Get()) {
            const std::string text = waitKey ? "..." : ControlsBindings::KeyText(*row.action);
            // Compared first, so a label is written only when its text changes and not on every
            // frame.
            if (l->text != text) l->text = text;
        }
        if (engine::ui::Label* l = row.pad.Get()) {
            const std::string text = waitPad ? "..." : ControlsBindings::PadText(*row.action, style);
            if (l->text != text) l->text = text;
        }
    }
}
