#pragma once

#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Component.h"

namespace engine {

// A sun: light of one colour from the direction its object's +z points to. The first enabled light of the
// active scene (else of the persistent one) lights everything; with none, a soft default sun does.
class Light : public Component {
public:
    Light();
    Light(const Light& other);
    ~Light() override;

    glm::vec3 color{1.0f, 0.97f, 0.9f};
    float intensity = 1.0f;

    glm::vec3 Direction() const;  // where the light travels, world space
    static const std::vector<Light*>& All();
};

}  // namespace engine
