#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"

// Scrolls the credits up for ever; the first frame they pass local y 1400 the three end logos pop in.
class CreditsUp : public engine::Component {
public:
    static constexpr float kLogosAtY = 1400.0f;
    static constexpr float kPopSeconds = 0.2f;

    float _speed = 2.0f;  // world units a second
    engine::Weak<engine::GameObject> _quillonLogo;
    engine::Weak<engine::GameObject> _superVantroLogo;
    engine::Weak<engine::GameObject> _cakeLogo;
    bool _doneOnce = false;

    void Update() override;
};
