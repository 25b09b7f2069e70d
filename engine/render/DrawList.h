#pragma once

#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

#include "engine/render/Material.h"
#include "engine/render/Mesh.h"

namespace engine {

class Camera;
class Engine;

// What one frame draws, made on the CPU without touching OpenGL: for every camera, the visible meshes
// (opaque near to far, transparent far to near) and the sprites of particles, trails and labels as
// triangles in world space. The OpenGL renderer uploads and draws it; the null renderer and the
// benchmarks stop here.
struct DrawItem {
    const Mesh* mesh = nullptr;          // null: `count` vertices of the frame's dynamic buffer from `first`
    const Material* material = nullptr;  // null for dynamic geometry (see texture, additive)
    glm::vec4 tint{1.0f};
    glm::mat4 model{1.0f};
    std::uint32_t first = 0;
    std::uint32_t count = 0;
    const Texture* texture = nullptr;  // dynamic geometry's sprite
    bool additive = false;
    int sortingOrder = 0;
    float depth = 0.0f;  // distance along the camera's forward axis
};

struct CameraPass {
    Camera* camera = nullptr;
    glm::mat4 view{1.0f};
    glm::mat4 projection{1.0f};
    glm::vec3 position{0.0f};
    bool clearColor = true;
    bool clearDepth = true;
    glm::vec4 background{0.53f, 0.81f, 0.92f, 1.0f};
    std::vector<DrawItem> opaque;
    std::vector<DrawItem> transparent;
};

struct FrameLighting {
    glm::vec3 lightDirection{0.35f, -0.8f, 0.45f};  // where the light travels
    glm::vec3 lightColor{1.0f, 0.97f, 0.9f};
    glm::vec4 ambient{0.55f, 0.57f, 0.62f, 1.0f};
    bool fog = false;
    glm::vec4 fogColor{1.0f};
    float fogStart = 40.0f;
    float fogEnd = 160.0f;
};

struct DrawList {
    std::vector<CameraPass> passes;
    std::vector<Vertex> dynamicVertices;
    FrameLighting lighting;
    int width = 0;
    int height = 0;

    void Clear();
    int ItemCount() const;

    // Fills the list for the engine's scenes at this drawable size; also keeps Screen and every camera's
    // aspect ratio and pixel size current.
    void Build(Engine& engine, int width, int height);
};

}  // namespace engine
