#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

// In a level scene: the scenery of the other mode goes away when the level starts. Easy mode shows the
// group "EasyAssets" and hides every object tagged "HardAsset"; normal mode does the reverse.
class GameplayMode : public engine::Component {
public:
    engine::Weak<engine::GameObject> _easyAssetsGB;
    std::vector<engine::Weak<engine::GameObject>> _hardAssetsToRemove;

    void OnEnable() override;

private:
    bool _done = false;
};
