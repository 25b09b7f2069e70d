#pragma once

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

class Player;

// A crash the child can see: the level hides the crashed skater, so a copy of its figure (board and all) is
// thrown up and forward, turning over, and falls out of the picture, while the crash burst plays where it
// was. Looks only: the copy has no collider and the run's outcome is settled already.
class CrashTumble : public engine::Component {
public:
    engine::Weak<Player> player;
    engine::Weak<engine::GameObject> figure;  // "Player/Perso"
    float lifetime = 2.5f;                    // seconds before the copy goes

    void LateUpdate() override;

    engine::GameObject* Copy() const { return copy_.Get(); }

private:
    void Throw();

    engine::Weak<engine::GameObject> copy_;
    bool thrown_ = false;
    glm::vec3 velocity_{0.0f};
    float time_ = 0.0f;
};
