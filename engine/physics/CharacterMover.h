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
// through (they see the capsule as a collider tagged by its object, "Character" for the skater), including
// those the capsule crosses within one move: they enter at the next physics step.
// Pivot at the capsule's centre (plus `center`, in world axes). The capsule stays upright whatever the
// object's rotation or scale, so the skater may tilt its object to the ground.
//
// A move goes up (the rising part of the displacement), sideways, then down (the falling part). Surfaces no
// steeper than slopeLimit count as ground: touching them is Below, and sideways motion into them climbs
// them, keeping its horizontal distance. Steeper ones are Sides (Above when facing down as steeply), and
// motion slides along them. On the ground, a ledge up to stepOffset high is stepped onto. Call Move with
// some downward displacement every step (gravity) to keep reporting Below while resting.
// Disabled, it does not move; in a scene without a physics world it moves freely.
class CharacterMover : public Collider {
public:
    float height = 2.0f;
    float radius = 0.5f;
    float skinWidth = 0.02f;   // gap kept to what it touches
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
    // Where the last move left the capsule and what the world looked like then: unchanged, the capsule
    // cannot be inside anything, and the overlap check is skipped.
    glm::vec3 settledAt_{0.0f};
    std::uint64_t settledChanges_ = ~std::uint64_t{0};
};

}  // namespace engine
