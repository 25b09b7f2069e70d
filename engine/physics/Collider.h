#pragma once

#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Component.h"

class btCollisionObject;
class btCollisionShape;

namespace engine {

class PhysicsWorld;

// A collision shape that follows its object's transform (position, rotation and lossy scale; `center` is an
// offset in the object's local space). The tag is the object's tag. A collider takes part while it is enabled
// and its object active, in the PhysicsWorld of its object's scene.
// Colliders marked isStatic are placed once, when they join, and cost nothing afterwards (call Refresh()
// after moving one on purpose); others are compared with their transforms before every query and physics
// step.
//
// Trigger events. A pair of colliders is watched when
//   - at least one of them is a trigger,
//   - at least one of them is moving: a CharacterMover, or a collider not marked isStatic whose object has
//     moved since the collider joined the world (from then on), and
//   - they are not parts of one body (the same object, or one object under the other).
// So resting level pieces never report each other, marked static or not, while the skater's capsule, its
// sensor child and moving cars meet triggers and, for trigger sensors, non-trigger rails.
// A watched pair enters when a physics step finds the two overlapping (a narrow-phase test at the step's
// end), or when a mover's Move since the last step swept through the trigger; it exits at the first step
// that finds it apart. OnTriggerEnter/OnTriggerExit go to every component of both objects (enabled or not),
// each receiving the other collider, once per entry and once per exit. Events are collected during the
// physics step and delivered after it, so game code never runs inside the collision library.
// A collider destroyed or disabled while inside a trigger leaves without an exit event (neither side hears).
// Triangle meshes overlap only through their surface, and mesh-against-mesh pairs never overlap: make
// trigger volumes convex.
class Collider : public Component {
public:
    bool isTrigger = false;
    bool isStatic = false;
    glm::vec3 center{0.0f};  // offset of the shape in the object's local space

    Collider();
    Collider(const Collider& other);
    ~Collider() override;

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    // World-space bounding box.
    glm::vec3 BoundsMin() const;
    glm::vec3 BoundsMax() const;
    PhysicsWorld* World() const { return world_; }
    btCollisionObject* Handle() const;

    // Rebuild the shape after changing its size fields (or isStatic) at run time, and place it anew. Pairs
    // the collider is in stay as they are: resizing a trigger does not enter it again.
    void Refresh();

    struct Impl;
    Impl& Internals() const { return *impl_; }

protected:
    // A new shape for the current size fields, scaled by ShapeScale().
    virtual btCollisionShape* CreateShape() = 0;
    glm::vec3 ShapeScale() const;

private:
    friend class PhysicsWorld;
    Impl* impl_ = nullptr;
    PhysicsWorld* world_ = nullptr;
};

class BoxCollider : public Collider {
public:
    glm::vec3 size{1.0f};

protected:
    btCollisionShape* CreateShape() override;
};

class SphereCollider : public Collider {
public:
    float radius = 0.5f;

protected:
    btCollisionShape* CreateShape() override;
};

// Along the local y axis: height is end to end, caps included.
class CapsuleCollider : public Collider {
public:
    float radius = 0.5f;
    float height = 2.0f;

protected:
    btCollisionShape* CreateShape() override;
};

// A triangle mesh (level geometry), or with convex set the convex hull of its vertices (ramps).
class MeshCollider : public Collider {
public:
    std::vector<glm::vec3> vertices;     // object-local
    std::vector<std::uint32_t> indices;  // three per triangle; unused for convex hulls
    bool convex = false;

protected:
    btCollisionShape* CreateShape() override;
};

}  // namespace engine
