/*
 * Shows a button's state on its target widget. Awake, SetState, OnDisable and LateUpdate all end
 * in Apply, which works out picture and tint afresh from GetState; the call each frame is what
 * picks up direct changes to public fields such as isEnabled or the colours.
 */
#include "engine/ui/Button.h"

#include "engine/ui/Sprite.h"

namespace engine::ui {

GameObject* Button::Target() const {
    GameObject* t = tweenTarget.Get();
    return t ? t : gameObject();
}

Widget* Button::TargetWidget() const {
    GameObject* target = Target();
    Widget* widget = widget_.Get();
    // The cached widget serves only while it lives and the target is the same. sprite_ is a bare
    // pointer renewed only here, so Apply calls this before using it.
    if (widget && !widget->IsDestroyed() && widgetOf_.Get() == target) return widget;
    widget = target->GetComponent<Widget>();
    widgetOf_ = target;
    widget_ = widget;
    sprite_ = dynamic_cast<Sprite*>(widget);
    return widget;
}

void Button::Click() {
    if (!isEnabled || !IsActiveAndEnabled()) return;
    onClick.Invoke();
}

void Button::SetState(State state) {
    state_ = state;
    Apply();
}

void Button::Awake() {
    if (normalSprite.empty())
        if (auto* sprite = Target()->GetComponent<Sprite>()) normalSprite = sprite->spriteName;
    Apply();
}

void Button::OnDisable() {
    state_ = State::Normal;
    Apply();
}

void Button::LateUpdate() {
    Apply();
}

void Button::Apply() {
    Widget* widget = TargetWidget();
    if (!widget) return;
    const State s = GetState();
    const std::string* name = &normalSprite;
    glm::vec4 tint(1.0f);
    switch (s) {
        case State::Hover:
            if (!hoverSprite.empty()) name = &hoverSprite;
            tint = hoverColor;
            break;
        case State::Pressed:
            if (!pressedSprite.empty()) name = &pressedSprite;
            tint = pressedColor;
            break;
        case State::Disabled:
            if (!disabledSprite.empty())
                name = &disabledSprite;
            else
                tint = disabledColor;
            break;
        case State::Normal:
            break;
    }
    widget->stateTint = tint;
    // Compared with the last name applied, not the sprite's current one, so a name set from
    // outside is not overwritten each frame.
    if (Sprite* sprite = sprite_; sprite && !name->empty() && *name != applied_) {
        sprite->spriteName = *name;
        applied_ = *name;
    }
}

}  // namespace engine::ui
