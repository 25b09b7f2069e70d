#pragma once

#include <glm/glm.hpp>

#include "engine/core/GameObject.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"

namespace engine {

// Calls `visit` with the eight corners of the bounds of every mesh drawn under `root` (hidden parts too),
// each mapped from world space by `toSpace`: what measuring a model's extent in some frame comes down to.
template <class Visit>
void ForEachDrawnCorner(GameObject* root, const glm::mat4& toSpace, Visit visit) {
    for (auto* r : root->GetComponentsInChildren<MeshRenderer>(true)) {
        if (!r->mesh) continue;
        const glm::mat4 m = toSpace * r->transform().LocalToWorld();
        const glm::vec3 lo = r->mesh->BoundsMin(), hi = r->mesh->BoundsMax();
        for (int i = 0; i < 8; ++i) {
            const glm::vec3 c((i & 1) ? hi.x : lo.x, (i & 2) ? hi.y : lo.y, (i & 4) ? hi.z : lo.z);
            visit(glm::vec3(m * glm::vec4(c, 1.0f)));
        }
    }
}

}  // namespace engine
