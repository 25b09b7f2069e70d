/*
 * Turns world points into window pixels and back for a camera, and keeps the list of living
 * cameras. WorldToScreenPoint goes through the view and projection matrices by way of
 * WorldToViewportPoint; ScreenToWorldPoint goes back along the ray that ScreenPointToRay makes
 * from their inverse. The results depend on aspect, pixelWidth and pixelHeight, which
 * DrawList::Build overwrites on each run.
 */
#include "engine/render/Camera.h"

#include <algorithm>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/Engine.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Screen.h"

namespace engine {
namespace {
std::vector<Camera*>& Registry() {
    static std::vector<Camera*> all;
    return all;
}
}  // namespace

Camera::Camera() : aspect(Screen::Aspect()), pixelWidth(Screen::width), pixelHeight(Screen::height) {
    Registry().push_back(this);
}

Camera::Camera(const Camera& o)
    : Component(o),
      fieldOfView(o.fieldOfView),
      nearClipPlane(o.nearClipPlane),
      farClipPlane(o.farClipPlane),
      orthographic(o.orthographic),
      orthographicSize(o.orthographicSize),
      backgroundColor(o.backgroundColor),
      clearFlags(o.clearFlags),
      depth(o.depth),
      cullingMask(o.cullingMask),
      aspect(o.aspect),
      pixelWidth(o.pixelWidth),
      pixelHeight(o.pixelHeight) {
    // A copy needs its own entry: All would miss it otherwise, and the destructor expects to find
    // one.
    Registry().push_back(this);
}

Camera::~Camera() {
    auto& all = Registry();
    all.erase(std::find(all.begin(), all.end(), this));
}

const std::vector<Camera*>& Camera::All() {
    return Registry();
}

void Camera::Awake() {
    if (Scene* scene = gameObject()->scene()) RenderSettings::Of(*scene);
}

glm::mat4 Camera::ViewMatrix() const {
    // The world is left-handed (z into the screen); OpenGL's eye space looks down -z. Flipping z after
    // the inverse camera pose turns one into the other. Scale is left out, as a camera's scale means nothing.
    const Transform& t = transform();
    // An unrotated camera at z = -10 has the origin at z = 10 before the flip and at -10 after it.
    glm::mat4 pose = glm::translate(glm::mat4(1.0f), t.Position()) * glm::mat4_cast(t.Rotation());
    return glm::scale(glm::mat4(1.0f), glm::vec3(1.0f, 1.0f, -1.0f)) * glm::inverse(pose);
}

glm::mat4 Camera::ProjectionMatrix() const {
    const float a = aspect > 0.0f ? aspect : 1.0f;
    if (orthographic)
        return glm::ortho(-orthographicSize * a, orthographicSize * a, -orthographicSize, orthographicSize,
                          nearClipPlane, farClipPlane);
    return glm::perspective(glm::radians(fieldOfView), a, nearClipPlane, farClipPlane);
}

glm::vec3 Camera::WorldToViewportPoint(const glm::vec3& world) const {
    const glm::vec4 eye = ViewMatrix() * glm::vec4(world, 1.0f);
    const glm::vec4 clip = ProjectionMatrix() * eye;
    // Keeps the divisor away from zero. In perspective a point behind the camera has a negative w
    // and comes out mirrored, so only a positive z marks a usable result.
    const glm::vec3 ndc = glm::vec3(clip) / (std::abs(clip.w) > 1e-8f ? clip.w : 1e-8f);
    return {ndc.x * 0.5f + 0.5f, ndc.y * 0.5f + 0.5f, -eye.z};
}

glm::vec3 Camera::WorldToScreenPoint(const glm::vec3& world) const {
    const glm::vec3 v = WorldToViewportPoint(world);
    return {v.x * pixelWidth, v.y * pixelHeight, v.z};
}

glm::vec3 Camera::ScreenToWorldPoint(const glm::vec3& screen) const {
    const Ray r = ScreenPointToRay(screen);
    // z is the distance along the camera's forward axis, not along the ray.
    const glm::vec3 forward = transform().Rotation() * glm::vec3(0, 0, 1);
    const float along = glm::dot(r.direction, forward);
    // The ray starts on the near plane, so the depth already covered is taken off first. With z =
    // 10, a near plane at 0.3 and along = 0.97, t is 9.7 / 0.97 = 10.
    const float t =
        (screen.z - glm::dot(r.origin - transform().Position(), forward)) / (along > 1e-6f ? along : 1e-6f);
    return r.origin + r.direction * t;
}

Ray Camera::ScreenPointToRay(const glm::vec3& screen) const {
    const float nx = pixelWidth > 0 ? screen.x / pixelWidth * 2.0f - 1.0f : 0.0f;
    const float ny = pixelHeight > 0 ? screen.y / pixelHeight * 2.0f - 1.0f : 0.0f;
    const glm::mat4 inv = glm::inverse(ViewProjection());
    // Unprojects the pixel at both ends of clip depth. Taking the origin from the near point also
    // gives an orthographic camera its parallel rays.
    glm::vec4 nearP = inv * glm::vec4(nx, ny, -1.0f, 1.0f);
    glm::vec4 farP = inv * glm::vec4(nx, ny, 1.0f, 1.0f);
    nearP /= nearP.w;
    farP /= farP.w;
    Ray r;
    r.origin = glm::vec3(nearP);
    r.direction = glm::normalize(glm::vec3(farP - nearP));
    return r;
}

Camera* Camera::Main() {
    Engine* e = Engine::TryCurrent();
    if (!e) return nullptr;
    GameObject* go = GameObject::FindWithTag("MainCamera");
    Camera* cam = go ? go->GetComponent<Camera>() : nullptr;
    // A tagged object without a Camera falls through to the name; a tagged camera that is off does
    // not, and gives null.
    if (!cam) {
        go = e->Find("Main Camera");
        cam = go ? go->GetComponent<Camera>() : nullptr;
    }
    return cam && cam->IsActiveAndEnabled() ? cam : nullptr;
}

}  // namespace engine
