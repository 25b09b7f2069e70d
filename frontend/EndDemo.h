#pragma once

#include "engine/core/Component.h"

// Sends the game back to its start-up scene after `_time` seconds of the scene it is in.
class EndDemo : public engine::Component {
public:
    static constexpr const char* kStartScene = "LogoOnApplicationStart";

    float _time = 3.0f;
    float _actualTime = 0.0f;

    void Update() override;

private:
    bool sent_ = false;
};
