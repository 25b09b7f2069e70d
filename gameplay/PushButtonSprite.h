#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine::ui {
class Button;
class Sprite;
}  // namespace engine::ui

// The HUD push button's picture: during a trick it shows the landing-tap sprite, otherwise the push one.
class PushButtonSprite : public engine::Component {
public:
    engine::Weak<engine::ui::Button> _buttonPush;
    engine::Weak<engine::ui::Sprite> _tacleSprite;
    engine::Weak<engine::ui::Sprite> _pushSprite;

    void OnEnable() override;
    void Update() override;
};
