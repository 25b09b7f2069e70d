#pragma once

#include "engine/core/Object.h"
#include "ui/level/ShapeLayout.h"

namespace engine::ui {
class Label;
class Widget;
}  // namespace engine::ui

// Where the HUD's parts go for the window's shape, and the one place that puts them there: two rows along
// the top (score, banner and pause; cupcakes, special items and clock), the trick's texts in the middle
// column, the combo between it and the right edge, the trick names between the two big buttons. Wide screens
// follow the screen's edges; narrow ones (4:3 to 3:2) put the groups at fixed places. Every part keeps clear
// of the others in both. Laid out when built and again whenever the window changes shape during a level.
class HudLayout : public ShapeLayout {
public:
    static constexpr float kMiddleHalf = 240.0f;  // the middle column, both sides of 0

    // The parts placed (set by the scene).
    engine::Weak<engine::GameObject> totalScore, cupcakes, timer, pauseButton, pushButton, jumpButton;
    engine::Weak<engine::ui::Label> comboText, combo, tricks, bannerText;
    engine::Weak<engine::GameObject> comboEffect, bannerTick;
    engine::Weak<engine::ui::Widget> bannerBack;

    // Half the virtual screen's width at the current shape.
    static float HalfWidth();
    // The banner's half width: between the score's box and the pause button.
    static float BannerHalf(float halfW, bool narrow);
    static float ComboX(float halfW) { return (halfW + kMiddleHalf) * 0.5f; }
    static float ComboWidth(float halfW) { return halfW - kMiddleHalf - 24.0f; }
    // Between the push and jump buttons, wherever they stand.
    static float TricksWidth(float halfW, bool narrow);

protected:
    void LayOut() override;
};
