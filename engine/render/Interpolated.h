#pragma once

#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {

class Engine;

// Draws an object that moves in physics steps smoothly at any display rate: its world pose is recorded
// after every physics step, and the renderer shows it between the last two recorded poses by the fraction
// of a step the engine has already run ahead. Game code keeps seeing the stepped pose. Children are drawn
// with their parent's correction. When something moves the object outside a step (a teleport) the
// current pose is drawn as it is.
//
// An object that follows an interpolated one in LateUpdate (the follow camera) sets `follow` to it and is
// drawn with the same correction, so the pair never jitters against each other.
class Interpolated : public Component {
public:
    Interpolated() = default;
    Interpolated(const Interpolated& other);
    ~Interpolated() override;

    Weak<GameObject> follow;

    // World pose to draw this frame, given the engine's step fraction (0..1).
    glm::mat4 Correction(float fraction) const;

    void OnEnable() override;
    void OnDisable() override;

    // Called by the engine's step hook.
    void RecordStep();

    static const std::vector<Interpolated*>& All();

private:
    glm::mat4 previous_{1.0f};
    glm::mat4 current_{1.0f};
    bool recorded_ = false;
    std::uint64_t hook_ = 0;
};

}  // namespace engine
