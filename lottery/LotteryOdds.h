#pragma once

#include <array>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine::ui {
class Button;
class Label;
class Sprite;
}  // namespace engine::ui

// "What can I win?": the chance of each prize kind on the next spin, as the lottery's draw list gives it,
// for the grown-up beside the child. Opens over the wheel and closes with its button, by keys and gamepad
// too.
class LotteryOdds : public engine::Component {
public:
    // Per kind (indexed by kind): the percentage, the name line and the gauge.
    std::array<engine::Weak<engine::ui::Label>, 5> percent;
    std::array<engine::Weak<engine::ui::Label>, 5> name;
    std::array<engine::Weak<engine::ui::Sprite>, 5> gauge;
    engine::Weak<engine::GameObject> panel;
    engine::Weak<engine::ui::Button> closeButton;
    bool isOpen = false;

    // Shows the chances of the list the next spin draws from.
    void Refresh();
    void Open();
    void Close();
};
