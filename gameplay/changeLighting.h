#pragma once

#include "engine/core/Component.h"

// A light switch: the skater entering it dims the scene's ambient light to mid grey for the rest of the
// level.
class changeLighting : public engine::Component {
public:
    void OnTriggerEnter(engine::Collider& other) override;
};
