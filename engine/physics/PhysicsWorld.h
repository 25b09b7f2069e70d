#pragma once

#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Scene.h"

namespace engine {

class Collider;

struct RaycastHit {
    glm::vec3 point{0.0f};
    glm::vec3 normal{0.0f, 1.0f, 0.0f};
    float distance = 0.0f;
    Collider* collider = nullptr;
};

enum class TriggerQuery { Ignore, Collide };

// The collision world of one scene (collision only, no dynamics). Made by the scene's builder with
// scene.AddSystem<PhysicsWorld>(); colliders on the scene's objects join it when enabled. Deterministic: the
// same moves and queries give the same answers bit for bit in one build.
class PhysicsWorld : public SceneSystem {
public:
    PhysicsWorld();
    ~PhysicsWorld() override;

    // The world of the active scene, or null when it has none.
    static PhysicsWorld* Active();

    // Casts. The direction need not be normalised; distances are along it from the origin. A shape the cast
    // starts in is not hit (the skater's ground ray from its capsule's centre does not see the capsule), nor
    // are triggers unless asked for, nor `ignore`. Normals face the cast.
    // First hit along the ray within maxDistance.
    bool Raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance, RaycastHit& hit,
                 TriggerQuery triggers = TriggerQuery::Ignore, const Collider* ignore = nullptr) const;
    // Every collider along the ray (its nearest hit), nearest first.
    std::vector<RaycastHit> RaycastAll(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                                       TriggerQuery triggers = TriggerQuery::Ignore) const;
    // A sphere swept from origin: distance is how far its centre went, point where it touched.
    bool SphereCast(const glm::vec3& origin, float radius, const glm::vec3& direction, float maxDistance,
                    RaycastHit& hit, TriggerQuery triggers = TriggerQuery::Ignore,
                    const Collider* ignore = nullptr) const;
    // Colliders the sphere overlaps, in creation order.
    std::vector<Collider*> OverlapSphere(const glm::vec3& center, float radius,
                                         TriggerQuery triggers = TriggerQuery::Collide) const;

    // Updates moved colliders, finds trigger overlaps begun and ended, delivers their events.
    void PhysicsStep() override;
    // Brings moved colliders up to date (queries and the mover do this themselves).
    void SyncTransforms() const;

    std::size_t ColliderCount() const;

    struct Impl;
    Impl& Internals() const { return *impl_; }

private:
    friend class Collider;
    void Add(Collider* c);
    void Remove(Collider* c);
    void Refresh(Collider* c);
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
