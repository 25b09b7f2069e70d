/*
 * Records an object's path as a queue of timed points, oldest first. LateUpdate() drops expired
 * points, then adds the present position when it is far enough from the last one. Living trails
 * register themselves for All().
 */
#include "engine/render/TrailRenderer.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"

namespace engine {
namespace {
std::vector<TrailRenderer*>& Registry() {
    static std::vector<TrailRenderer*> all;
    return all;
}
}  // namespace

TrailRenderer::TrailRenderer() {
    Registry().push_back(this);
}

// The recorded points are not copied: a copy starts with an empty trail.
TrailRenderer::TrailRenderer(const TrailRenderer& o)
    : Component(o),
      time(o.time),
      startWidth(o.startWidth),
      endWidth(o.endWidth),
      startColor(o.startColor),
      endColor(o.endColor),
      minVertexDistance(o.minVertexDistance),
      emitting(o.emitting),
      additive(o.additive),
      texture(o.texture),
      sortingOrder(o.sortingOrder) {
    Registry().push_back(this);
}

TrailRenderer::~TrailRenderer() {
    auto& all = Registry();
    all.erase(std::find(all.begin(), all.end(), this));
}

const std::vector<TrailRenderer*>& TrailRenderer::All() {
    return Registry();
}

float TrailRenderer::Now() const {
    return Time::time;
}

void TrailRenderer::OnEnable() {
    // Otherwise the ribbon could stretch from where the object was disabled to where it reappears.
    points_.clear();
}

void TrailRenderer::LateUpdate() {
    const float now = Now();
    while (!points_.empty() && now - points_.front().born > time) points_.pop_front();
    // Expiry comes first, so an existing trail still runs out after emitting stops.
    if (!emitting) return;
    const glm::vec3 here = transform().Position();
    if (points_.empty() || glm::distance(points_.back().position, here) >= minVertexDistance)
        points_.push_back({here, now});
}

}  // namespace engine
