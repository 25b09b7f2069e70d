#pragma once

// The Bullet side of colliders and of the world, shared by the sources of engine/physics only.

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <utility>
#include <vector>

#include <btBulletCollisionCommon.h>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/physics/Collider.h"
#include "engine/physics/NearBroadphase.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {

inline btVector3 ToBt(const glm::vec3& v) {
    return btVector3(v.x, v.y, v.z);
}
inline btQuaternion ToBt(const glm::quat& q) {
    return btQuaternion(q.x, q.y, q.z, q.w);
}
inline glm::vec3 ToGlm(const btVector3& v) {
    return glm::vec3(v.x(), v.y(), v.z());
}

inline Collider* ColliderOf(const btCollisionObject* o) {
    return o ? static_cast<Collider*>(o->getUserPointer()) : nullptr;
}

// Where a collider's shape sits in the world, as last handed to Bullet.
struct ShapePose {
    glm::vec3 position{0.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 scale{1.0f};
    bool operator==(const ShapePose&) const = default;
};

struct Collider::Impl {
    std::uint64_t serial = 0;  // creation order: keys pairs and event order, so runs repeat exactly
    std::unique_ptr<btCollisionShape> shape;
    glm::vec3 shapeScale{1.0f};  // scale baked into the shape
    btCollisionObject object;
    ShapePose pose;
    bool inWorld = false;
    bool upright = false;  // the mover's capsule ignores its object's rotation and scale
    bool moved = false;    // moved since it joined the world; from then on it can start trigger pairs
    std::vector<glm::vec4> planes;  // convex hulls: face planes (local, scaled), for exact ray normals
    // What the pose was last worked out from by a sync; any other pose set clears it.
    std::uint64_t syncedVersion = 0;
    glm::vec3 syncedCenter{0.0f};

    ShapePose ComputePose(const Collider& c) const;
    void BuildShape(Collider& c, const glm::vec3& scale);
    void ApplyPose(const ShapePose& p);
    // Bullet's convex casts land a little off flat faces; a box or hull face hit gets the face's own normal.
    glm::vec3 ExactNormal(const glm::vec3& worldPoint, const glm::vec3& approx) const;
};

// An unordered pair of colliders by serial, lower first.
using PairKey = std::pair<std::uint64_t, std::uint64_t>;

// Bullet's default pools hold 4096 contact manifolds and as many pair algorithms, some megabytes touched
// whole as every scene is built; a world of queries and a few watched pairs keeps a handful alive at once
// (more come from the heap, as Bullet does when a pool is full).
inline btDefaultCollisionConstructionInfo SmallPools() {
    btDefaultCollisionConstructionInfo info;
    info.m_defaultMaxPersistentManifoldPoolSize = 256;
    info.m_defaultMaxCollisionAlgorithmPoolSize = 256;
    return info;
}

struct PhysicsWorld::Impl {
    btDefaultCollisionConfiguration config{SmallPools()};
    btCollisionDispatcher dispatcher{&config};
    btNullPairCache noPairs;  // no dynamics: nothing reads the broadphase's pair list, so none is kept
    NearBroadphase broadphase{&noPairs};
    btCollisionWorld world{&dispatcher, &broadphase, &config};

    std::map<std::uint64_t, Collider*> colliders;  // in the world, by serial
    std::vector<Collider*> movable;                // not marked static: checked for moves
    std::vector<PairKey> touching;                 // watched pairs overlapping at the last step, sorted
    std::vector<PairKey> swept;                    // pairs the mover passed through since the last step
    // A step's working lists, kept so that a steady step allocates nothing.
    std::vector<PairKey> overlapping;
    std::vector<btCollisionObject*> near;
    std::vector<std::pair<Weak<Collider>, Weak<Collider>>> exits, enters;
    std::vector<Weak<Component>> receivers;
    // Bumped when a solid collider joins, changes shape or moves: a mover then checks it is not inside one.
    std::uint64_t solidChanges = 0;
    int addedSinceRebalance = 0;  // the broadphase tree is rebuilt after bulk adds (a scene's build)

    Impl() { broadphase.m_deferedcollide = true; }
    bool Sync(Collider& c);
};

// A collider counts as moving once it has moved (a mover always does); only moving colliders start pairs.
bool IsMoving(const Collider& c);
// Whether the trigger rule watches this pair (see Collider.h).
bool Watched(const Collider& a, const Collider& b);
// Colliders of one body never meet: the same object, or one object under the other.
bool SameBody(const Collider& a, const Collider& b);
// Which other collider the query skips, on top of the trigger choice.
bool QueryAccepts(const Collider* c, TriggerQuery triggers, const Collider* ignore);

}  // namespace engine
