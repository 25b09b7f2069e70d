#pragma once

#include <functional>

#include "ui/level/ShapeLayout.h"

// For a screen laid out once for the window's shape that holds nothing a player would miss (every choice
// on it is kept as it is made): when the shape changes, the screen is built again at the new one.
class RebuildOnShapeChange : public ShapeLayout {
public:
    // While this says no (a spin or a load under way), the screen waits to be built again.
    std::function<bool()> ready;
    // Called just before the screen is built again: keeps what it should open on.
    std::function<void()> keep;

    void Update() override;

protected:
    void LayOut() override;

private:
    bool built_ = false;
};
