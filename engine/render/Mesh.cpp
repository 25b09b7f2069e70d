/*
 * Queues the GL names of destroyed meshes and textures until TakePending collects them, and
 * computes a mesh's bounding box.
 */
#include "engine/render/Mesh.h"

#include <utility>

namespace engine {
namespace gpu {
namespace {
// Never destroyed: meshes held by statics release into it at exit.
Pending& Queue() {
    static Pending* pending = new Pending();
    return *pending;
}
}  // namespace

void ReleaseBuffers(unsigned vao, unsigned vbo, unsigned ibo) {
    // Zero means no GL object was made, as for a mesh never drawn.
    if (vao) Queue().vaos.push_back(vao);
    if (vbo) Queue().buffers.push_back(vbo);
    if (ibo) Queue().buffers.push_back(ibo);
}

void ReleaseTexture(unsigned texture) {
    if (texture) Queue().textures.push_back(texture);
}

Pending TakePending() {
    // Leaves an empty queue behind, so no name is handed out twice.
    return std::exchange(Queue(), {});
}
}  // namespace gpu

Mesh::~Mesh() {
    gpu::ReleaseBuffers(gpu_.vao, gpu_.vbo, gpu_.ibo);
}

void Mesh::RecalculateBounds() {
    if (vertices.empty()) {
        boundsMin_ = boundsMax_ = glm::vec3(0.0f);
        return;
    }
    // Starts from a real vertex, so the origin isn't pulled into the box.
    boundsMin_ = boundsMax_ = vertices[0].position;
    for (const Vertex& v : vertices) {
        boundsMin_ = glm::min(boundsMin_, v.position);
        boundsMax_ = glm::max(boundsMax_, v.position);
    }
}

}  // namespace engine
