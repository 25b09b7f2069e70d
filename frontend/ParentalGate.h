#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class GameObject;
}
namespace engine::ui {
class Label;
class Sprite;
}

// The grown-ups' check before the game opens any address (a store page, the social page, the partner
// site). It asks for a product of two numbers written in words, answered on two digit wheels and confirmed
// by holding the tick for two seconds, so that a child tapping around never gets through. Mouse and touch
// use the wheels' arrows and the tick; keys: arrows, digits, Enter held, Escape; gamepad: the pad, south
// held, east.
//
// Only https addresses are ever opened, through the desktop's handler, and never headless (logged instead).
class MenuNavigation;

class ParentalGate : public engine::Component {
public:
    static constexpr float kHoldSeconds = 2.0f;

    // The popup's parts; the scene's builder fills them.
    engine::Weak<engine::GameObject> _panel;
    engine::Weak<engine::ui::Label> _title;
    engine::Weak<engine::ui::Label> _question;
    engine::Weak<engine::ui::Label> _hint;
    engine::Weak<engine::ui::Label> _digits[2];
    engine::Weak<engine::ui::Sprite> _focus[2];
    engine::Weak<engine::ui::Sprite> _holdFill;
    float holdFillWidth = 0;

    // What a passed check opens; tests replace it.
    std::function<void(const std::string&)> opener = OpenAddress;

    // The gate of the current scene, if it has one.
    static ParentalGate* Current();
    // Opens `address` once a grown-up has answered.
    void Request(std::string address);
    void Close();
    bool IsOpen() const { return open_; }

    // The controls, as the pointer, the keys and the gamepad reach them.
    void Turn(int wheel, int delta);
    void Type(int digit);
    void PressTick();
    void ReleaseTick();

    int A() const { return a_; }
    int B() const { return b_; }
    int Value() const { return wheel_[0] * 10 + wheel_[1]; }

    // https only, and only in a window.
    static void OpenAddress(const std::string& address);

    void Update() override;

private:
    void NewQuestion();
    void Show();
    void ReadKeysAndGamepad();
    std::string address_;
    bool open_ = false;
    int a_ = 0, b_ = 0;
    int wheel_[2] = {0, 0};
    int focus_ = 0;
    bool holding_ = false;
    bool keyHolding_ = false;
    bool keysArmed_ = false;
    float held_ = 0;
    unsigned gamepadWas_ = 0;
    std::vector<engine::Weak<MenuNavigation>> paused_;
};
