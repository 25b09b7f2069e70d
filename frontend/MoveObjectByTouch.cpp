// The level map's finger drag: where a touch lands on the map, how the map follows it, the glide after the
// release, and the clamp that keeps the map inside its bounds.
#include "frontend/MoveObjectByTouch.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/input/Touchscreen.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/ui/UIRoot.h"

namespace {

// Walks up from the object itself through its parents and returns the nearest UIRoot, or null for
// a null object or when no ancestor has one.
engine::ui::UIRoot* RootOf(const engine::GameObject* go) {
    for (const engine::Transform* t = go ? &go->transform() : nullptr; t; t = t->Parent())
        if (auto* root = t->gameObject()->GetComponent<engine::ui::UIRoot>()) return root;
    return nullptr;
}

}  // namespace

// References already set are kept, and only empty ones are looked up. The bounds object has to be
// found before its collider, which is read from it.
void MoveObjectByTouch::OnEnable() {
    if (!_MapOfLevels) _MapOfLevels = gameObject();
    if (!_mapCollider) _mapCollider = GetComponent<engine::BoxCollider>();
    if (!_mapBounds) _mapBounds = engine::GameObject::Find("MapBounds");
    if (!_mapBoundsCollider && _mapBounds)
        _mapBoundsCollider = _mapBounds->GetComponent<engine::BoxCollider>();
    // A drag cut short by a panel opening does not carry on when the map comes back.
    _draggingMode = false;
    _underInertia = false;
    _time = 0.0f;
    _touchId = -1;
}

// Uses only the origin of the screen ray and flattens it to z 0, which gives the touched point as
// long as the rays run along z. Without a root each pixel gives the zero point.
glm::vec3 MoveObjectByTouch::WorldPoint(glm::vec2 pixel) const {
    engine::ui::UIRoot* root = RootOf(gameObject());
    if (!root) return glm::vec3(0.0f);
    glm::vec3 origin, direction;
    root->ScreenRay(pixel, origin, direction);
    return {origin.x, origin.y, 0.0f};
}

// Casts a sphere of kCastRadius instead of a thin ray, so a touch slightly beside a collider still
// counts. With no root or no active physics world the answer is false, and no drag can begin.
bool MoveObjectByTouch::HitsMap(glm::vec2 pixel) const {
    engine::ui::UIRoot* root = RootOf(gameObject());
    engine::PhysicsWorld* world = engine::PhysicsWorld::Active();
    if (!root || !world) return false;
    glm::vec3 origin, direction;
    root->ScreenRay(pixel, origin, direction);
    engine::RaycastHit hit;
    return world->SphereCast(origin, kCastRadius, direction, 1e6f, hit);
}

void MoveObjectByTouch::Update() {
    engine::GameObject* map = _MapOfLevels.Get();
    if (!map) return;
    // The release of a drag has been seen by the buttons: the next tap is a tap again.
    if (_dragged && !_draggingMode && engine::Time::frameCount > _releaseFrame) _dragged = false;
    // Runs before the touches are read, so a release seen below makes its first glide step in the
    // next frame.
    Glide(*map);

    const engine::Touchscreen* screen = engine::Touchscreen::Current();
    if (!screen) return;
    for (const engine::Touchscreen::Touch& touch : screen->Touches()) {
        // Moves and releases of other fingers are ignored. A second finger that lands on the map
        // takes the drag over, because BeginDrag replaces _touchId.
        const bool ours = _draggingMode && touch.id == _touchId;
        switch (touch.phase) {
            case engine::TouchPhase::Began:
                // A new touch stops the glide even when it misses the map.
                _underInertia = false;
                if (HitsMap(touch.position)) BeginDrag(*map, touch.position, touch.id);
                break;
            case engine::TouchPhase::Moved:
                if (ours) DragTo(*map, touch.position);
                break;
            case engine::TouchPhase::Ended:
                if (ours) Release();
                break;
            case engine::TouchPhase::Canceled:
                // A lost focus drops the drag where it is.
                if (touch.id == _touchId) {
                    // Unlike Release, this leaves _underInertia off, so the map does not glide.
                    _draggingMode = false;
                    _touchId = -1;
                }
                break;
            case engine::TouchPhase::Stationary:
                break;
        }
    }
}

void MoveObjectByTouch::Glide(engine::GameObject& map) {
    if (_underInertia && _time <= _SmoothTime) {
        // _velocity is the distance covered by the last move, not a speed per second, so it is
        // applied without deltaTime.
        map.transform().Translate({_velocity.x * _inertiaSpeed, 0.0f, 0.0f});
        // The share taken off grows with _time. With frames of 0.1 s the steps keep 100%, 90%, 80%
        // and so on of the speed before them, until _time passes _SmoothTime.
        _velocity = glm::mix(_velocity, glm::vec3(0.0f), std::clamp(_time, 0.0f, 1.0f));
        _time += engine::Time::deltaTime;
    } else {
        _underInertia = false;
        _time = 0.0f;
    }
}

void MoveObjectByTouch::BeginDrag(const engine::GameObject& map, glm::vec2 pixel, int touchId) {
    _GOcenter = map.transform().Position();
    _touchPosition = WorldPoint(pixel);
    // Keeping the distance from map to finger stops the map from jumping under the touch. With the
    // map at x 2 and a touch at x 5 the offset is 3, so a finger at x 6 puts the map at x 3.
    _offset = _touchPosition - _GOcenter;
    _draggingMode = true;
    _touchId = touchId;
    _startPixel = pixel;
    _dragged = false;
    // With no speed and the centre taken from the map, a tap that never moves glides nowhere, and
    // the first move is measured from where the map stands.
    _velocity = glm::vec3(0.0f);
    _newGOCenter = _GOcenter;
}

void MoveObjectByTouch::DragTo(engine::GameObject& map, glm::vec2 pixel) {
    // Measured from the first pixel and not undone when the finger comes back. Exactly kTapSlop
    // pixels is still a tap.
    if (glm::length(pixel - _startPixel) > kTapSlop) _dragged = true;
    _touchPosition = WorldPoint(pixel);
    const glm::vec3 before = _newGOCenter;
    // This centre is not clamped. After a pull past the bounds, the finger must come back over the
    // excess before the map follows again.
    _newGOCenter = _touchPosition - _offset;
    const glm::vec3 at = map.transform().Position();
    map.transform().SetPosition({_newGOCenter.x, at.y, at.z});
    _velocity = _newGOCenter - before;
}

void MoveObjectByTouch::Release() {
    _draggingMode = false;
    _underInertia = true;
    _touchId = -1;
    // Dragged() stays true for the rest of this frame. After a release in frame 100, the Update of
    // frame 101 clears it.
    _releaseFrame = engine::Time::frameCount;
}

void MoveObjectByTouch::LateUpdate() {
    ClampToBounds();
}

void MoveObjectByTouch::ClampToBounds() {
    engine::GameObject* map = _MapOfLevels.Get();
    const engine::BoxCollider* mapBox = _mapCollider.Get();
    const engine::BoxCollider* bounds = _mapBoundsCollider.Get();
    if (!map || !mapBox || !bounds) return;
    const glm::vec3 bMin = bounds->BoundsMin(), bMax = bounds->BoundsMax();
    const glm::vec3 mMin = mapBox->BoundsMin(), mMax = mapBox->BoundsMax();
    const float half = (mMax.x - mMin.x) * 0.5f;
    // The box is centred on the map's position.
    const glm::vec3 at = map->transform().Position();
    // With bounds from -10 to 10 and a half width of 4, a map at x 8 would reach 12 and is set
    // back to 6.
    if (bMax.x < at.x + half) map->transform().SetPosition({bMax.x - half, at.y, at.z});
    // Read again because the line above may have moved the map. If the box is wider than the
    // bounds, this second correction wins and the left edges line up.
    const glm::vec3 now = map->transform().Position();
    if (bMin.x > now.x - half) map->transform().SetPosition({bMin.x + half, now.y, now.z});
}
