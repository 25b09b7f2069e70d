#pragma once

#include "engine/core/Object.h"
#include "ui/level/ShapeLayout.h"

namespace engine {
class BoxCollider;
class GameObject;
}  // namespace engine
class MenuPrincipalManager;

// Places the level map's bar and corner for the window's shape, again whenever the shape changes: the bar
// keeps to the right edge, the counters, the shop's tabs and the winner to the left one, and narrow screens
// take the manager's narrow places. The drag bounds follow the screen's width.
class MapLayout : public ShapeLayout {
public:
    engine::Weak<MenuPrincipalManager> menu;
    engine::Weak<engine::GameObject> bar, counters, options, achievements, links, unlock, loto, mode, inventory,
        winner, version, partner;
    engine::Weak<engine::BoxCollider> bounds;
    float boundsWidth = 0.0f;  // the bounds' width on a screen of no width

protected:
    void LayOut() override;
};
