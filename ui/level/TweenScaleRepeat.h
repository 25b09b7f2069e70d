#pragma once

#include <glm/glm.hpp>

#include "engine/core/Component.h"

// Turns the scale tween on its object round after each play (bind SetTweenFalse to the tween's end): a
// tween that grew from 0 to its size is made ready to shrink from 1 to 0, and the other way round. Left
// switched off at its beginning; the game plays it again by enabling it.
class TweenScaleRepeat : public engine::Component {
public:
    glm::vec3 _scaleFactor{0.0f};  // the tween's end value when first enabled

    void OnEnable() override;
    void SetTweenFalse();

private:
    bool stored_ = false;
};
