#pragma once

#include <vector>

#include "engine/ui/WidgetBuilder.h"
#include "ui/level/UICoordinate.h"

class HandAnimation;
class MenuNavigation;

// The pointing hand's four pictures on `hand`, pressing and lifting.
HandAnimation* AddHandPictures(const engine::ui::WidgetBuilder& b, engine::GameObject* hand, int depth);

// A screen's key and gamepad grid over `entries`, with the pointing hand that follows the chosen button.
MenuNavigation* BuildMenuHand(const engine::ui::WidgetBuilder& b, engine::GameObject* root,
                              std::vector<UICoordinate> entries, int columns, int rows, int depth);
