#pragma once

#include <deque>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Component.h"

namespace engine {

// A ribbon left behind a moving object, facing the camera, that fades over `time` seconds.
class TrailRenderer : public Component {
public:
    struct Point {
        glm::vec3 position;
        float born;
    };

    TrailRenderer();
    TrailRenderer(const TrailRenderer& other);
    ~TrailRenderer() override;

    float time = 0.5f;
    float startWidth = 0.2f;
    float endWidth = 0.0f;
    glm::vec4 startColor{1.0f};
    glm::vec4 endColor{1.0f, 1.0f, 1.0f, 0.0f};
    float minVertexDistance = 0.1f;
    bool emitting = true;
    bool additive = false;
    std::string texture;  // empty: plain colour
    int sortingOrder = 0;

    void Clear() { points_.clear(); }
    const std::deque<Point>& Points() const { return points_; }
    float Now() const;

    void OnEnable() override;
    void LateUpdate() override;

    static const std::vector<TrailRenderer*>& All();

private:
    std::deque<Point> points_;
};

}  // namespace engine
