#pragma once

#include <string>
#include <vector>

#include "engine/ui/Panel.h"

namespace engine {
class Scene;
}

namespace engine::ui {

// The top of an interface ("UI Root"): a virtual screen 768 units high whatever the window, origin at the
// centre, y up, its width following the window's aspect ratio. The root's own scale is 2 / 768, so one world
// unit is half the screen's height, and its child "Camera" looks at it: moving (shaking) the camera moves the
// whole interface. Only widgets under a root are drawn and hit.
class UIRoot : public Panel {
public:
    static constexpr int kVirtualHeight = 768;
    // Screens at this aspect ratio or narrower use the narrow layouts.
    static constexpr float kNarrowAspect = 1.55f;

    int manualHeight = kVirtualHeight;

    UIRoot();
    UIRoot(const UIRoot& other);
    UIRoot& operator=(const UIRoot&) = default;
    ~UIRoot() override;

    // The widest and narrowest shapes laid out; a window beyond them shows the nearest one with bars (a
    // portrait window shows the 4:3 layout across its width, never a cut one).
    static constexpr float kMinAspect = 4.0f / 3.0f;
    static constexpr float kMaxAspect = 21.0f / 9.0f;

    // The window's drawable size in pixels; the app sets it from the window (or --size when headless).
    static void SetScreenSize(int width, int height);
    // The part of the window the game draws in: its size (the "screen" of every pixel position of the
    // interface), and its top left corner in the window's pixels.
    static glm::ivec2 ScreenSize();
    static glm::ivec2 ScreenOrigin();
    static glm::ivec2 WindowSize();
    // Window pixels (top left origin) to the game's screen pixels.
    static glm::vec2 WindowToScreen(glm::vec2 windowPixel);
    static float Aspect();
    static bool IsNarrow() { return Aspect() <= kNarrowAspect + 1e-5f; }

    float VirtualWidth() const;
    float VirtualHeight() const { return static_cast<float>(manualHeight); }
    float PixelsPerUnit() const;
    glm::vec2 Size() const override { return {VirtualWidth(), VirtualHeight()}; }

    // The child "Camera" (made on Awake when the scene has none).
    Transform* Camera() const;
    // World space to clip space, as the interface is drawn (3D models shown in the interface use it too).
    glm::mat4 ViewProjection() const;
    // Pixels are the drawable's, origin at the top left, y down.
    glm::vec2 WorldToScreen(const glm::vec3& world) const;
    // The pointer's ray in world space: from in front of everything, straight into the screen.
    void ScreenRay(glm::vec2 pixel, glm::vec3& origin, glm::vec3& direction) const;
    // Where the pointer meets the z = 0 plane of `space`, in that transform's local units.
    bool ScreenToLocal(glm::vec2 pixel, const Transform& space, glm::vec3& local) const;

    // Every active root of the active scene and of the persistent one, lowest depth first.
    static std::vector<UIRoot*> All();
    // A root object with its camera, ready for children.
    static GameObject* Create(Scene& scene, std::string name = "UI Root");

    void Awake() override;
    void Update() override;

private:
    glm::mat4 CameraMatrix() const;
    float HalfHeightWorld() const;
};

}  // namespace engine::ui
