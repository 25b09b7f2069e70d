#pragma once

#include "engine/core/Object.h"

namespace engine::ui {
class Button;
}

// One entry of a navigation grid: a button and its place, column x and row y (rows grow upwards).
class UICoordinate {
public:
    engine::Weak<engine::ui::Button> button;
    int x = 0;
    int y = 0;

    UICoordinate() = default;
    UICoordinate(engine::ui::Button* button, int x, int y);
};
