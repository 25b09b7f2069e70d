#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include <glm/glm.hpp>

namespace engine {

struct Vertex {
    glm::vec3 position{0.0f};
    glm::vec3 normal{0.0f, 1.0f, 0.0f};
    glm::vec4 color{1.0f};
    glm::vec2 uv{0.0f};
};

// Triangles in the object's own space, with per-vertex colours so that a whole low-poly body part made of
// several shapes is one mesh and one draw. The GPU copy is made on first draw and refreshed after
// MarkChanged(); meshes are shared between objects through shared_ptr and never change behind a draw.
class Mesh {
public:
    Mesh() = default;
    Mesh(const Mesh&) = delete;
    Mesh& operator=(const Mesh&) = delete;
    ~Mesh();

    std::vector<Vertex> vertices;
    std::vector<std::uint32_t> indices;

    void RecalculateBounds();
    void MarkChanged() { ++revision_; }
    const glm::vec3& BoundsMin() const { return boundsMin_; }
    const glm::vec3& BoundsMax() const { return boundsMax_; }
    glm::vec3 BoundsCenter() const { return (boundsMin_ + boundsMax_) * 0.5f; }
    int TriangleCount() const { return static_cast<int>(indices.size() / 3); }

    // GPU side, owned by the OpenGL renderer.
    struct Gpu {
        unsigned vao = 0, vbo = 0, ibo = 0;
        std::uint64_t revision = ~0ull;
    };
    Gpu& GpuData() const { return gpu_; }
    std::uint64_t Revision() const { return revision_; }

private:
    glm::vec3 boundsMin_{0.0f};
    glm::vec3 boundsMax_{0.0f};
    std::uint64_t revision_ = 0;
    mutable Gpu gpu_;
};

// GL names of destroyed meshes and textures wait here until a renderer with a live context frees them.
namespace gpu {
void ReleaseBuffers(unsigned vao, unsigned vbo, unsigned ibo);
void ReleaseTexture(unsigned texture);
struct Pending {
    std::vector<unsigned> vaos, buffers, textures;
};
Pending TakePending();
}  // namespace gpu

}  // namespace engine
