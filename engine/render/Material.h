#pragma once

#include <memory>
#include <string>

#include <glm/glm.hpp>

#include "engine/render/Texture.h"

namespace engine {

// How a surface looks: a colour (multiplied by the mesh's vertex colours), an optional texture with a
// scrolling offset, and whether light touches it. A value type: each renderer has its own copy, so changing
// one object's material never changes another's.
struct Material {
    glm::vec4 color{1.0f};
    std::shared_ptr<Texture> mainTexture;
    glm::vec2 mainTextureOffset{0.0f};
    glm::vec2 mainTextureScale{1.0f};
    float emission = 0.0f;  // 0: lit as usual; 1: full colour whatever the light
    bool unlit = false;
    bool transparent = false;  // drawn after opaque objects, far to near; also when color.a < 1
    bool additive = false;     // glowing effects: adds light instead of covering
    bool doubleSided = false;  // draw the back faces too (flat cards seen from behind)

    bool IsTransparent() const { return transparent || additive || color.a < 0.999f; }

    // The texture property names scenes use; only the main texture exists here.
    void SetTextureOffset(const std::string& property, glm::vec2 offset) {
        if (property == "_MainTex") mainTextureOffset = offset;
    }
    glm::vec2 GetTextureOffset(const std::string& property) const {
        return property == "_MainTex" ? mainTextureOffset : glm::vec2(0.0f);
    }
};

}  // namespace engine
