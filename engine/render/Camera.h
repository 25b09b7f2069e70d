#pragma once

#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Component.h"

namespace engine {

struct Ray {
    glm::vec3 origin{0.0f};
    glm::vec3 direction{0.0f, 0.0f, 1.0f};
};

// A view of the scene. It looks along its object's +z (into the screen) with +y up. Screen points are in
// pixels from the bottom-left corner of the window, with z the distance from the camera.
class Camera : public Component {
public:
    enum class ClearFlags { SolidColor, DepthOnly, Nothing };

    Camera();
    Camera(const Camera& other);
    ~Camera() override;

    float fieldOfView = 60.0f;  // vertical, degrees
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.0f;
    bool orthographic = false;
    float orthographicSize = 5.0f;  // half the view's height in world units
    glm::vec4 backgroundColor{0.53f, 0.81f, 0.92f, 1.0f};
    ClearFlags clearFlags = ClearFlags::SolidColor;
    float depth = 0.0f;          // cameras draw in increasing depth; the later ones over the earlier
    unsigned cullingMask = ~0u;  // bit n set: objects on layer n are drawn
    // Drawn after the interface, over it (a model shown in a popup); it clears depth at most.
    bool overInterface = false;
    // Width over height of what the camera draws. Kept current by the renderer (and from Screen before the
    // first frame); screens read it to choose narrow layouts.
    float aspect;
    int pixelWidth;
    int pixelHeight;

    glm::mat4 ViewMatrix() const;        // world to OpenGL eye space (right-handed, looking down -z)
    glm::mat4 ProjectionMatrix() const;  // OpenGL clip space
    glm::mat4 ViewProjection() const { return ProjectionMatrix() * ViewMatrix(); }

    glm::vec3 WorldToScreenPoint(const glm::vec3& world) const;
    glm::vec3 ScreenToWorldPoint(const glm::vec3& screen) const;
    glm::vec3 WorldToViewportPoint(const glm::vec3& world) const;  // 0..1 across the view
    Ray ScreenPointToRay(const glm::vec3& screen) const;

    bool Draws(int layer) const { return (cullingMask >> (layer & 31)) & 1u; }

    // Makes the scene's RenderSettings, so that game code may change them later from anywhere (a trigger
    // inside a physics step included).
    void Awake() override;

    // The camera of the object tagged "MainCamera", else of the object named "Main Camera"; null when
    // neither exists or the camera is off.
    static Camera* Main();
    static const std::vector<Camera*>& All();
};

}  // namespace engine
