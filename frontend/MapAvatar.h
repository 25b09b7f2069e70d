#pragma once

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

class MenuPrincipalManager;

// The player's skater standing on the map beside the level the map focuses, walking over when the focus
// moves on. Dressed in the chosen character when it starts.
class MapAvatar : public engine::Component {
public:
    engine::Weak<MenuPrincipalManager> menu;
    glm::vec3 offset{-88.0f, -58.0f, -30.0f};  // from the focused button, in the map's units
    float scale = 40.0f;

    void Start() override;
    void LateUpdate() override;

private:
    bool Target(glm::vec3& at) const;
    bool _placed = false;
};
