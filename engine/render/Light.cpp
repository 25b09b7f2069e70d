/*
 * Keeps a list of the lights that currently exist, in order of construction, and turns an object's
 * rotation into a light direction.
 */
#include "engine/render/Light.h"

#include <algorithm>

namespace engine {
namespace {
std::vector<Light*>& Registry() {
    static std::vector<Light*> all;
    return all;
}
}  // namespace

Light::Light() {
    Registry().push_back(this);
}
// Registers the copy too, since the destructor erases its own entry.
Light::Light(const Light& o) : Component(o), color(o.color), intensity(o.intensity) {
    Registry().push_back(this);
}
Light::~Light() {
    auto& all = Registry();
    all.erase(std::find(all.begin(), all.end(), this));
}

glm::vec3 Light::Direction() const {
    return glm::normalize(transform().Rotation() * glm::vec3(0, 0, 1));
}

const std::vector<Light*>& Light::All() {
    return Registry();
}

}  // namespace engine
