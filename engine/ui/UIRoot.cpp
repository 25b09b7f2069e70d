/*
 * Fits the interface's screen into the window and converts between pixels, world space and a
 * transform's local space. SetScreenSize fills the window size, screen size and origin shared by
 * the whole file, which the projection and the pixel conversions then read, so it has to run first
 * whenever the window changes. ViewProjection and ScreenRay use the same camera pose and half
 * height, which keeps drawing and pointing in step. Constructors and the destructor maintain a
 * registry of living roots, from which All picks and orders the active ones.
 */
#include "engine/ui/UIRoot.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/render/Screen.h"
#include "engine/ui/UIInput.h"

namespace engine::ui {
namespace {
// Shared by every root. The starting values agree with each other (16:9, no bars), so the
// conversions give usable results even before the first SetScreenSize.
glm::ivec2 windowSize{1280, 720};
glm::ivec2 screenSize{1280, 720};
glm::ivec2 screenOrigin{0, 0};
// Depth range of the interface camera, in virtual heights in front of and behind the root.
constexpr float kDepthRange = 8.0f;

// Every root that exists, so that finding the roots never looks at every object of a scene.
std::vector<UIRoot*>& Registry() {
    static std::vector<UIRoot*> all;
    return all;
}
}  // namespace

UIRoot::UIRoot() {
    Registry().push_back(this);
}

// A copy has to register its own address: otherwise All would miss it, and the destructor's search
// would find nothing to erase.
UIRoot::UIRoot(const UIRoot& other) : Panel(other), manualHeight(other.manualHeight) {
    Registry().push_back(this);
}

UIRoot::~UIRoot() {
    auto& all = Registry();
    all.erase(std::find(all.begin(), all.end(), this));
}

void UIRoot::SetScreenSize(int width, int height) {
    // At least one pixel each way, so that a window of size 0 cannot lead to a division by zero
    // here or in Aspect.
    windowSize = {std::max(width, 1), std::max(height, 1)};
    screenSize = windowSize;
    const float aspect = static_cast<float>(windowSize.x) / static_cast<float>(windowSize.y);
    // The tolerance keeps rounding from giving bars to a window that is exactly 4:3 or 21:9. A
    // 1000 by 1000 window is too narrow: its screen becomes 1000 by 750, with its origin at (0,
    // 125).
    if (aspect < kMinAspect - 1e-4f)
        screenSize.y = std::max(1, static_cast<int>(std::lround(windowSize.x / kMinAspect)));
    else if (aspect > kMaxAspect + 1e-4f)
        screenSize.x = std::max(1, static_cast<int>(std::lround(windowSize.y * kMaxAspect)));
    screenOrigin = (windowSize - screenSize) / 2;
    Screen::originX = screenOrigin.x;
    // Counted from the window's bottom edge, unlike screenOrigin. The two differ when the bars
    // share an odd number of rows: a 1000 by 1001 window has 125 above the screen and 126 below.
    Screen::originY = windowSize.y - screenOrigin.y - screenSize.y;
}
glm::ivec2 UIRoot::ScreenSize() {
    return screenSize;
}
glm::ivec2 UIRoot::ScreenOrigin() {
    return screenOrigin;
}
glm::ivec2 UIRoot::WindowSize() {
    return windowSize;
}
glm::vec2 UIRoot::WindowToScreen(glm::vec2 windowPixel) {
    return windowPixel - glm::vec2(screenOrigin);
}
float UIRoot::Aspect() {
    return static_cast<float>(screenSize.x) / static_cast<float>(screenSize.y);
}

float UIRoot::VirtualWidth() const {
    return static_cast<float>(manualHeight) * Aspect();
}
float UIRoot::PixelsPerUnit() const {
    return static_cast<float>(screenSize.y) / static_cast<float>(manualHeight);
}

Transform* UIRoot::Camera() const {
    return transform().Find("Camera");
}

// The absolute value keeps the extent positive under a mirrored root. With the usual scale this is
// 2 / 768 * 768 * 0.5 = 1.
float UIRoot::HalfHeightWorld() const {
    return std::abs(transform().LossyScale().y) * static_cast<float>(manualHeight) * 0.5f;
}

// The camera is a child of the root and inherits its small scale. Leaving that out keeps the view
// in world units, the units HalfHeightWorld measures in.
glm::mat4 UIRoot::CameraMatrix() const {
    // The camera's pose without its scale; with no camera, the root's own origin.
    glm::vec3 position = transform().Position();
    glm::quat rotation = transform().Rotation();
    if (Transform* cam = Camera()) {
        position = cam->Position();
        rotation = cam->Rotation();
    }
    glm::mat4 m = glm::mat4_cast(rotation);
    m[3] = glm::vec4(position, 1.0f);
    return m;
}

// An orthographic projection, so depth does not change a widget's size. With a half height of 1,
// range is 16, and z from -16 to 16 around the camera maps to -1 to 1.
glm::mat4 UIRoot::ViewProjection() const {
    const float halfH = HalfHeightWorld();
    const float halfW = halfH * Aspect();
    const float range = halfH * 2.0f * kDepthRange;
    glm::mat4 proj(1.0f);
    proj[0][0] = 1.0f / halfW;
    proj[1][1] = 1.0f / halfH;
    proj[2][2] = 1.0f / range;  // z grows into the screen: nearer is smaller depth
    return proj * glm::inverse(CameraMatrix());
}

glm::vec2 UIRoot::WorldToScreen(const glm::vec3& world) const {
    const glm::vec4 clip = ViewProjection() * glm::vec4(world, 1.0f);
    const glm::vec2 ndc(clip.x / clip.w, clip.y / clip.w);
    return {(ndc.x * 0.5f + 0.5f) * screenSize.x, (0.5f - ndc.y * 0.5f) * screenSize.y};
}

// Reverses WorldToScreen: on a 1280 by 720 screen, pixel (1280, 0) becomes (1, 1), the top right.
// As the projection is parallel, the pixel moves only the origin; the direction is the same for
// the whole screen.
void UIRoot::ScreenRay(glm::vec2 pixel, glm::vec3& origin, glm::vec3& direction) const {
    const float halfH = HalfHeightWorld();
    const float halfW = halfH * Aspect();
    const float range = halfH * 2.0f * kDepthRange;
    const glm::vec2 ndc(pixel.x / screenSize.x * 2.0f - 1.0f, 1.0f - pixel.y / screenSize.y * 2.0f);
    const glm::mat4 cam = CameraMatrix();
    origin = glm::vec3(cam * glm::vec4(ndc.x * halfW, ndc.y * halfH, -range, 1.0f));
    direction = glm::normalize(glm::vec3(cam * glm::vec4(0.0f, 0.0f, 1.0f, 0.0f)));
}

// The direction is transformed with w = 0, so the space's translation leaves it alone. A ray
// parallel to the plane returns false and does not write `local`. A negative t is accepted, so a
// plane behind the ray's origin still gives a point.
bool UIRoot::ScreenToLocal(glm::vec2 pixel, const Transform& space, glm::vec3& local) const {
    glm::vec3 origin, direction;
    ScreenRay(pixel, origin, direction);
    const glm::mat4 toLocal = space.WorldToLocal();
    const glm::vec3 o = glm::vec3(toLocal * glm::vec4(origin, 1.0f));
    const glm::vec3 d = glm::vec3(toLocal * glm::vec4(direction, 0.0f));
    if (std::abs(d.z) < 1e-9f) return false;
    const float t = -o.z / d.z;
    local = o + d * t;
    return true;
}

std::vector<UIRoot*> UIRoot::All() {
    std::vector<UIRoot*> roots;
    Engine* engine = Engine::TryCurrent();
    if (!engine) return roots;
    // The objects holding a root, in the order of the scenes' objects (as a walk over them would find them).
    struct Holder {
        std::size_t scene, index;
        const GameObject* object;
        bool operator<(const Holder& o) const { return scene != o.scene ? scene < o.scene : index < o.index; }
        bool operator==(const Holder& o) const { return object == o.object; }
    };
    std::vector<Holder> holders;
    const Scene* scenes[2] = {&engine->ActiveScene(), &engine->PersistentScene()};
    for (const UIRoot* root : Registry()) {
        const GameObject* go = root->gameObject();
        if (!go || go->IsDestroyed() || root->IsDestroyed()) continue;
        for (std::size_t s = 0; s < 2; ++s) {
            if (go->scene() != scenes[s]) continue;
            const auto& objects = scenes[s]->Objects();
            const auto at =
                std::find_if(objects.begin(), objects.end(), [&](const auto& o) { return o.get() == go; });
            const Holder h{s, static_cast<std::size_t>(at - objects.begin()), go};
            // An object with two roots appears twice in the registry but must be held once,
            // because GetComponents below returns both of its roots.
            if (at != objects.end() && std::find(holders.begin(), holders.end(), h) == holders.end())
                holders.push_back(h);
            break;
        }
    }
    std::sort(holders.begin(), holders.end());
    for (const Holder& h : holders)
        if (h.object->ActiveInHierarchy())
            for (UIRoot* root : h.object->GetComponents<UIRoot>())
                if (root->IsActiveAndEnabled()) roots.push_back(root);
    // Stable, so roots of equal depth keep the order built above: the active scene's first, then
    // the persistent scene's.
    std::stable_sort(roots.begin(), roots.end(), [](UIRoot* a, UIRoot* b) { return a->depth < b->depth; });
    return roots;
}

GameObject* UIRoot::Create(Scene& scene, std::string name) {
    GameObject* go = scene.CreateObject(std::move(name));
    auto* root = go->AddComponent<UIRoot>();
    go->transform().SetLocalScale(2.0f / static_cast<float>(root->manualHeight));
    scene.CreateObject("Camera", go);
    return go;
}

// Sets the scale from manualHeight, replacing whatever the object came with; a changed
// manualHeight needs the scale set again.
void UIRoot::Awake() {
    transform().SetLocalScale(2.0f / static_cast<float>(manualHeight));
    if (!Camera()) gameObject()->scene()->CreateObject("Camera", gameObject());
}

void UIRoot::Update() {
    UIInput::ProcessEvents();
}

}  // namespace engine::ui
