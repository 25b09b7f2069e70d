#pragma once

#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Component.h"

class btCollisionObject;
class btCollisionShape;

namespace engine {

class PhysicsWorld;

// A collision shape that follows its object's transform. The tag is the object's tag.
// Static colliders (set before the scene is woken, never moved after) cost nothing per step; others are
// refreshed from their transforms before every query and every physics step.
//
// Trigger colliders report OnTriggerEnter/OnTriggerExit to the components of both objects, once per entry and
// once per exit, for pairs where at least one side is not static. Events are collected during the physics step
// and delivered after it, so game code never runs inside the collision library.
// A collider destroyed or disabled while inside a trigger leaves without an exit event (neither side hears).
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

    // Rebuild the shape after changing its size fields at run time.
    void Refresh();

protected:
    virtual btCollisionShape* CreateShape() = 0;

private:
    friend class PhysicsWorld;
    struct Impl;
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
    std::vector<glm::vec3> vertices;   // object-local
    std::vector<std::uint32_t> indices;  // three per triangle; unused for convex hulls
    bool convex = false;

protected:
    btCollisionShape* CreateShape() override;
};

}  // namespace engine
