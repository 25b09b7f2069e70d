#pragma once

#include <string>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Event.h"

namespace engine::ui {

class Sprite;
class Widget;

// A tappable control. It shows its state on its target (its own object unless tweenTarget names another): the
// sprite takes normalSprite, hoverSprite, pressedSprite or disabledSprite (an empty name keeps the normal
// one), and the target is tinted while pressed, or greyed while disabled without a disabled picture. A sprite
// name set on the target directly stays until the button's state or state pictures change. A disabled button
// (isEnabled false) neither reacts nor blocks taps.
class Button : public Component {
public:
    enum class State { Normal, Hover, Pressed, Disabled };

    bool isEnabled = true;
    std::string normalSprite;  // taken from the target sprite when left empty
    std::string hoverSprite;
    std::string pressedSprite;
    std::string disabledSprite;
    Weak<GameObject> tweenTarget;
    glm::vec4 hoverColor{1.0f};
    glm::vec4 pressedColor{0.8f, 0.8f, 0.8f, 1.0f};
    glm::vec4 disabledColor{0.75f, 0.75f, 0.8f, 0.8f};

    Event<> onClick;

    // A click from code (the gamepad's validation, the navigation grids): the handlers run once when the
    // button is enabled and active, as for a tap.
    void Click();

    State GetState() const { return isEnabled ? state_ : State::Disabled; }
    // The pointer sets this; a gallery can show a state with it.
    void SetState(State state);

    GameObject* Target() const;
    Widget* TargetWidget() const;

    void Awake() override;
    void OnDisable() override;
    void LateUpdate() override;

private:
    void Apply();
    State state_ = State::Normal;
    std::string applied_;
    // The target's widget as last found, asked for again only when the target changes or it goes: a
    // widget found first stays first, as components only join at the end.
    mutable Weak<GameObject> widgetOf_;
    mutable Weak<Widget> widget_;
    mutable Sprite* sprite_ = nullptr;  // the widget as a sprite, when it is one
};

}  // namespace engine::ui
