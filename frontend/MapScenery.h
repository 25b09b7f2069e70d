#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine::ui {
class Panel;
}

// The map's 3D world follows the map: it lives beside the interface rather than under it, so that the
// interface's walk over its widgets each frame does not visit hundreds of model parts. For the same reason
// the level buttons well off the screen are not drawn (their panels are off).
class MapScenery : public engine::Component {
public:
    engine::Weak<engine::GameObject> map;
    std::vector<engine::Weak<engine::ui::Panel>> buttonPanels;
    float margin = 0.5f;  // beyond the screen's edge, in half screen heights

    void Start() override { Follow(); }
    void LateUpdate() override { Follow(); }
    void Follow();
};
