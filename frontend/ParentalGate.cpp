/*
 * Holds back the opening of an address until a multiplication has been answered. Request stores
 * the address, switches the screen's navigation off and draws a question; Turn and Type then set
 * the two answer wheels. Update reads the keys and gamepads, adds up how long a confirmation is
 * held and, at the full time, compares the wheels with the product. A right answer closes the gate
 * and passes the address to the opener, while a wrong one brings a new question. The pointer and
 * the keys have separate hold flags but share one hold time.
 */
#include "frontend/ParentalGate.h"

#include <fstream>
#include <map>
#include <random>

#include <nlohmann/json.hpp>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/input/Gamepad.h"
#include "engine/input/Keyboard.h"
#include "engine/platform/Address.h"
#include "engine/platform/ArabicShaper.h"
#include "engine/platform/DataFolder.h"
#include "engine/ui/Label.h"
#include "engine/ui/Sprite.h"
#include "i18n/Lang.h"
#include "ui/level/MenuNavigation.h"

namespace {

// The question carries the marks {a} and {b}. The numbers are indexed by digit, so the list must
// keep ten entries.
struct Texts {
    std::string title, question, hint;
    std::vector<std::string> numbers;
};

// The gate's texts, read once from the content folder; English words if a language is missing there.
const Texts& TextsFor(const std::string& lang) {
    static std::map<std::string, Texts> cache;
    if (auto it = cache.find(lang); it != cache.end()) return it->second;
    static nlohmann::json all;
    static bool read = false;
    if (!read) {
        // Set before the file is read, so a missing or broken file is tried and logged once, not
        // for each language.
        read = true;
        std::ifstream in(engine::ContentPath() / "i18n" / "gate.json");
        // With exceptions turned off, bad input gives a discarded value. That is no object, so the
        // built-in English texts below stay.
        all = nlohmann::json::parse(in, nullptr, false);
        if (all.is_discarded()) engine::Log::Error("gate.json: unreadable; the grown-ups' check shows plain digits");
    }
    Texts t{"For grown-ups", "{a} x {b} = ?", "", {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"}};
    const nlohmann::json* entry = nullptr;
    if (all.is_object()) {
        if (all.contains(lang)) entry = &all[lang];
        else if (all.contains("en")) entry = &all["en"];
    }
    if (entry && entry->is_object()) {
        t.title = entry->value("title", t.title);
        t.question = entry->value("question", t.question);
        t.hint = entry->value("hint", t.hint);
        // A list of any other length is ignored and the plain digits stay, since Show indexes it
        // by factor.
        if (auto n = entry->find("numbers"); n != entry->end() && n->is_array() && n->size() == 10) {
            t.numbers.clear();
            for (const auto& w : *n) t.numbers.push_back(w.is_string() ? w.get<std::string>() : "?");
        }
    }
    // The question is left unshaped here because its number words are still to be filled in; Show
    // shapes the finished sentence.
    if (lang == "ar") {
        t.title = engine::ArabicShaper::Shape(t.title);
        t.hint = engine::ArabicShaper::Shape(t.hint);
    }
    // The returned reference stays valid when further languages are added, because a std::map does
    // not move its entries.
    return cache[lang] = t;
}

// Replaces the first occurrence only; a text without the key comes back unchanged.
std::string Replace(std::string text, const std::string& key, const std::string& with) {
    if (auto at = text.find(key); at != std::string::npos) text.replace(at, key.size(), with);
    return text;
}

// The gate's own draws, so that opening it never moves the game's random sequence (replays stay exact).
std::mt19937& Draws() {
    // Seeded once, at the first draw; later questions continue the same sequence.
    static std::mt19937 draws(engine::Random::Seed() ^ 0x9a7e5eedu);
    return draws;
}

void SetText(const engine::Weak<engine::ui::Label>& label, const std::string& text) {
    if (label) label->text = text;
}

}  // namespace

ParentalGate* ParentalGate::Current() {
    engine::Engine* e = engine::Engine::TryCurrent();
    return e ? e->FindObjectOfType<ParentalGate>() : nullptr;
}

void ParentalGate::Request(std::string address) {
    address_ = std::move(address);
    open_ = true;
    // A key or button still held from what opened the gate must be let go before it can confirm.
    keysArmed_ = false;
    // The screen's own key and gamepad navigation waits while the gate is up.
    paused_.clear();
    for (const auto& go : engine::Engine::Current().ActiveScene().Objects())
        if (auto* nav = go->GetComponent<MenuNavigation>(); nav && nav->IsEnabled()) {
            // Only components that were enabled are remembered, so Close does not switch on one
            // that was already off.
            nav->SetEnabled(false);
            paused_.emplace_back(nav);
        }
    NewQuestion();
    if (_panel) _panel->SetActive(true);
}

void ParentalGate::Close() {
    open_ = false;
    // Both holds and the time are dropped, so the next question cannot start half confirmed.
    holding_ = keyHolding_ = false;
    held_ = 0;
    if (_panel) _panel->SetActive(false);
    for (auto& nav : paused_)
        if (nav) nav->SetEnabled(true);
    paused_.clear();
}

void ParentalGate::NewQuestion() {
    // Both ends are included, so products run from 9 to 81 and fit on two wheels. The starting 00
    // is never the answer.
    std::uniform_int_distribution<int> factor(3, 9);
    a_ = factor(Draws());
    b_ = factor(Draws());
    wheel_[0] = wheel_[1] = 0;
    focus_ = 0;
    held_ = 0;
    Show();
}

void ParentalGate::Show() {
    const Texts& t = TextsFor(Lang::currentLang);
    std::string question = Replace(Replace(t.question, "{a}", t.numbers[a_]), "{b}", t.numbers[b_]);
    if (Lang::currentLang == "ar") question = engine::ArabicShaper::Shape(question);
    SetText(_title, t.title);
    SetText(_question, question);
    SetText(_hint, t.hint);
    for (int i = 0; i < 2; ++i) {
        SetText(_digits[i], std::to_string(wheel_[i]));
        if (_focus[i]) _focus[i]->alpha = i == focus_ ? 1.0f : 0.0f;
    }
    if (_holdFill) {
        // Half a second of the two gives 0.25, a quarter of the full width. The width never falls
        // below 1, so an empty bar is hidden through its alpha instead.
        const float part = std::min(held_ / kHoldSeconds, 1.0f);
        _holdFill->SetDimensions(std::max(1, static_cast<int>(holdFillWidth * part)), _holdFill->height);
        _holdFill->alpha = part > 0 ? 1.0f : 0.0f;
    }
}

void ParentalGate::Turn(int wheel, int delta) {
    if (!open_ || wheel < 0 || wheel > 1) return;
    // The remainder of a negative number is negative in C++, hence the added 10: turning 0 down
    // gives -1, then 9. Turning 9 up gives 0.
    wheel_[wheel] = ((wheel_[wheel] + delta) % 10 + 10) % 10;
    focus_ = wheel;
    Show();
}

// Typing 5 and 6 takes the wheels from 00 through 05 to 56, and a further 3 pushes the 5 out and
// leaves 63. The focus stays where it was.
void ParentalGate::Type(int digit) {
    if (!open_ || digit < 0 || digit > 9) return;
    // Typed digits come in from the right, as on a calculator.
    wheel_[0] = wheel_[1];
    wheel_[1] = digit;
    Show();
}

void ParentalGate::PressTick() {
    if (open_) holding_ = true;
}

void ParentalGate::ReleaseTick() {
    holding_ = false;
    // The time survives if a key or gamepad button is still holding the confirmation.
    if (!keyHolding_) held_ = 0;
    Show();
}

void ParentalGate::OpenAddress(const std::string& address) {
    if (address.rfind("https://", 0) != 0) {
        engine::Log::Warning("Not opening \"" + address + "\": only https addresses are opened");
        return;
    }
    if (!engine::Address::Open(address)) engine::Log::Info("Address not opened here (no window): " + address);
}

void ParentalGate::ReadKeysAndGamepad() {
    bool hold = false;
    if (engine::Keyboard* keys = engine::Keyboard::Current()) {
        using engine::Key;
        if (keys->WasPressed(Key::Escape)) {
            Close();
            return;
        }
        if (keys->WasPressed(Key::UpArrow)) Turn(focus_, 1);
        if (keys->WasPressed(Key::DownArrow)) Turn(focus_, -1);
        if (keys->WasPressed(Key::LeftArrow)) focus_ = 0, Show();
        if (keys->WasPressed(Key::RightArrow)) focus_ = 1, Show();
        for (int d = 0; d <= 9; ++d)
            if (auto k = engine::Keyboard::FromName(std::to_string(d)); k && keys->WasPressed(*k)) Type(d);
        hold = keys->IsHeld(Key::Enter) || keys->IsHeld(Key::Space);
    }
    using engine::GamepadControl;
    // The position in this list is the bit number used below: 0 to 3 for the pad, 4 for east, 5
    // for south. Reordering it changes what the tests mean.
    const GamepadControl watched[] = {GamepadControl::DpadUp, GamepadControl::DpadDown, GamepadControl::DpadLeft,
                                      GamepadControl::DpadRight, GamepadControl::ButtonEast,
                                      GamepadControl::ButtonSouth};
    unsigned now = 0;
    for (engine::InputDevice* device : engine::InputDevice::All())
        if (auto* pad = dynamic_cast<engine::Gamepad*>(device))
            for (int i = 0; i < 6; ++i)
                if (pad->IsPressed(watched[i])) now |= 1u << i;
    // Keeps only buttons that were up at the last reading, so a held direction turns a wheel once.
    // All gamepads share one mask.
    const unsigned pressed = now & ~gamepadWas_;
    gamepadWas_ = now;
    if (pressed & (1u << 4)) {
        Close();
        return;
    }
    if (pressed & 1u) Turn(focus_, 1);
    if (pressed & 2u) Turn(focus_, -1);
    if (pressed & 4u) focus_ = 0, Show();
    if (pressed & 8u) focus_ = 1, Show();
    hold = hold || (now & (1u << 5));
    // Has to come before the next line: a key held since Request does not count until one reading
    // finds every confirming key up.
    if (!hold) keysArmed_ = true;
    hold = hold && keysArmed_;
    if (hold != keyHolding_) {
        keyHolding_ = hold;
        if (!hold && !holding_) held_ = 0;
    }
}

void ParentalGate::Update() {
    if (!open_) return;
    ReadKeysAndGamepad();
    // Asked again because Escape or the east button may just have closed the gate.
    if (!open_) return;
    if (!holding_ && !keyHolding_) return;
    // Real time: the check works while a level is paused.
    held_ += engine::Time::unscaledDeltaTime;
    if (held_ >= kHoldSeconds) {
        if (Value() == a_ * b_) {
            // Copied, and the gate closed first, so that the opener runs with the navigation
            // restored and could even make a new Request without changing the address it was
            // given.
            const std::string address = address_;
            Close();
            opener(address);
        } else {
            engine::Log::Info("Grown-ups' check: wrong answer, a new question");
            // A pointer still down must press the tick again before time counts for the new
            // question.
            holding_ = keyHolding_ = false;
            NewQuestion();
            return;
        }
    }
    Show();
}
