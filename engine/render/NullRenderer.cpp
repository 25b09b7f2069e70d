/*
 * Builds the frame's draw list without drawing it, leaving the list and a triangle count as the
 * result.
 */
#include "engine/render/Renderer.h"

namespace engine {
namespace {
class NullRenderer : public Renderer {
public:
    void Draw(Engine& engine, int width, int height) override {
        BuildList(engine, width, height);
        triangles_ = 0;
        // Items without a mesh count loose vertices, so 6 of them make 2 triangles.
        for (const auto& pass : list_.passes)
            for (const auto* items : {&pass.opaque, &pass.transparent})
                for (const auto& item : *items)
                    triangles_ += item.mesh ? item.mesh->TriangleCount() : item.count / 3;
    }
};
}  // namespace

std::unique_ptr<Renderer> Renderer::CreateNull() {
    return std::make_unique<NullRenderer>();
}

}  // namespace engine
