#pragma once

#include "ui/level/ShapeLayout.h"

// For a screen laid out once for the window's shape that holds nothing a player would miss (every choice
// on it is kept as it is made): when the shape changes, the screen is built again at the new one.
class RebuildOnShapeChange : public ShapeLayout {
protected:
    void LayOut() override;

private:
    bool built_ = false;
};
