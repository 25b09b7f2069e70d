#pragma once

#include <vector>

#include "engine/core/Object.h"
#include "ui/level/ShapeLayout.h"

namespace engine {
class MeshRenderer;
}
namespace engine::ui {
class Sprite;
}
class EndGameUI;

// Where the end screen's parts go for the window's shape: the column of score, cupcakes and hearts on the
// left, the objectives panel in the middle, the winner on the right, and the layers that cover the whole
// screen behind the level's menus. Narrow screens (4:3 to 3:2) get a tighter arrangement.
class EndScreenLayout : public ShapeLayout {
public:
    struct Columns {
        float columnX, objectivesX, objectivesWidth, winnerX;
    };
    static Columns ForShape();
    // The end screen's rows of objectives, their pills and stars, follow the panel's width.
    static constexpr float kRowInset = 36.0f, kTextLeft = 42.0f, kTextRight = 100.0f, kStarIn = 52.0f;
    static constexpr float kWinnerY = -120.0f, kWinnerDepth = -182.0f, kWinnerSlide = 320.0f;
    static constexpr float kGlowY = -10.0f, kGlowDepth = 150.0f, kFxY = 40.0f;

    // The parts placed (set by the scene).
    engine::Weak<engine::GameObject> scorePanel, cupcakesPanel, heartsPanel, objectivesPanel, modeButton;
    engine::Weak<engine::GameObject> winner, winnerGlow, winnerFx;
    engine::Weak<engine::MeshRenderer> night;
    std::vector<engine::Weak<engine::ui::Sprite>> covers;
    engine::Weak<EndGameUI> ui;

protected:
    void LayOut() override;
};
