#pragma once

#include <cstdint>

#include <glm/glm.hpp>

#include "engine/physics/Collider.h"

namespace engine {

// Which sides a move touched.
enum CollisionFlags : std::uint8_t {
    CollisionNone = 0,
    CollisionBelow = 1,
    CollisionSides = 2,
    CollisionAbove = 4,
};

// The capsule mover: Move(displacement) sweeps the capsule, slides along what it hits (several iterations),
// never ends inside solid geometry, and reports which sides it touched during that move. Triggers are passed
// through (they see the capsule as a collider tagged by its object, "Character" for the skater).
// Pivot at the capsule's centre (plus `center`).
class CharacterMover : public Collider {
public:
    float height = 2.0f;
    float radius = 0.5f;
    float skinWidth = 0.02f;
    float slopeLimit = 50.0f;  // degrees: steeper surfaces count as sides
    float stepOffset = 0.3f;

    CollisionFlags Move(const glm::vec3& displacement);
    CollisionFlags Flags() const { return flags_; }
    bool IsGrounded() const { return (flags_ & CollisionBelow) != 0; }
    // Displacement actually made by the last move, per second of its dt is up to the caller.
    glm::vec3 LastDisplacement() const { return lastDisplacement_; }

protected:
    btCollisionShape* CreateShape() override;

private:
    CollisionFlags flags_ = CollisionNone;
    glm::vec3 lastDisplacement_{0.0f};
};

}  // namespace engine
