#pragma once

#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"

namespace engine {

// A line of text standing in the 3D scene (name plates in the gallery, signs on buildings). The text is
// drawn with an outline into a texture when it changes, and shown on a quad facing -z (the camera's way)
// centred on the object, `characterSize` world units tall. Needs the DejaVu font (fonts-dejavu-core);
// without it the label is simply not drawn.
class TextMesh : public Component {
public:
    TextMesh();
    TextMesh(const TextMesh& other);
    ~TextMesh() override;

    std::string text;
    glm::vec4 color{1.0f};
    glm::vec4 outlineColor{0.15f, 0.12f, 0.3f, 1.0f};
    float characterSize = 0.3f;
    bool billboard = false;  // turn to face the camera
    int sortingOrder = 10;

    // Builds the quad and its texture when the text changed; false when no font could be loaded.
    bool Prepare();
    const std::shared_ptr<Mesh>& QuadMesh() const { return mesh_; }
    const Material& QuadMaterial() const { return material_; }

    static const std::vector<TextMesh*>& All();

private:
    std::string builtText_;
    glm::vec4 builtOutline_{-1.0f};
    float builtSize_ = 0.0f;
    std::shared_ptr<Mesh> mesh_;
    Material material_;
};

}  // namespace engine
