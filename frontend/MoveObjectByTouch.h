#pragma once

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class BoxCollider;
}

// Drags the level map sideways with a finger (or the mouse), lets it glide on after the release and keeps
// its box inside "MapBounds". The map switches it off while a panel is open.
class MoveObjectByTouch : public engine::Component {
public:
    static constexpr float kCastRadius = 0.3f;
    // Pixels a finger may move before its touch counts as a drag rather than a tap.
    static constexpr float kTapSlop = 20.0f;

    engine::Weak<engine::GameObject> _MapOfLevels;
    engine::Weak<engine::BoxCollider> _mapCollider;
    engine::Weak<engine::GameObject> _mapBounds;
    engine::Weak<engine::BoxCollider> _mapBoundsCollider;
    bool _draggingMode = false;
    glm::vec3 _GOcenter{0.0f};
    glm::vec3 _touchPosition{0.0f};
    glm::vec3 _offset{0.0f};
    glm::vec3 _newGOCenter{0.0f};
    glm::vec3 _velocity{0.0f};
    bool _underInertia = false;
    float _time = 0.0f;
    float _SmoothTime = 0.6f;
    float _inertiaSpeed = 1.0f;

    // The current (or last) touch moved further than a tap may.
    bool Dragged() const { return _dragged; }
    // Keeps the map's box inside the bounds; runs after every frame, callable by whoever moved the map.
    void ClampToBounds();

    void OnEnable() override;
    void Update() override;
    void LateUpdate() override;

private:
    glm::vec3 WorldPoint(glm::vec2 pixel) const;
    bool HitsMap(glm::vec2 pixel) const;
    // After a release: the map slides on at its last speed, slowing, for _SmoothTime seconds.
    void Glide(engine::GameObject& map);
    // A touch that landed on the map takes hold of it where it touched.
    void BeginDrag(const engine::GameObject& map, glm::vec2 pixel, int touchId);
    void DragTo(engine::GameObject& map, glm::vec2 pixel);
    void Release();
    int _touchId = -1;
    glm::vec2 _startPixel{0.0f};
    bool _dragged = false;
    int _releaseFrame = 0;
};
