#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine::ui {
class Label;
class Sprite;
}  // namespace engine::ui

// One objective's panel of the start menu and the end recap: its description, its background, and the
// tick or cross the recap shows.
class UIObjective : public engine::Component {
public:
    engine::Weak<engine::ui::Label> labelObjective;
    engine::Weak<engine::ui::Sprite> backObjective;
    engine::Weak<engine::ui::Sprite> checkYes;
    engine::Weak<engine::ui::Sprite> checkNo;
};
