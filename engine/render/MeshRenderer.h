#pragma once

#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"

namespace engine {

// Draws a mesh with a material at its object's transform, while enabled and active in the hierarchy.
class MeshRenderer : public Component {
public:
    MeshRenderer();
    MeshRenderer(const MeshRenderer& other);
    ~MeshRenderer() override;

    std::shared_ptr<Mesh> mesh;
    Material material;
    // Among transparent objects, a higher order draws later (over the others) whatever the distance.
    int sortingOrder = 0;

    // Every live MeshRenderer, in creation order (the renderer walks this instead of every object).
    static const std::vector<MeshRenderer*>& All();
};

}  // namespace engine
