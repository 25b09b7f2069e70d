#pragma once

#include <glm/glm.hpp>

#include "engine/physics/PhysicsWorld.h"

namespace engine {
class CharacterMover;
class GameObject;
class Transform;
}  // namespace engine

// What both skater controllers do to the skater's body: the ground ray that tilts it onto the ground, the
// capsule move of a physics step, a change of lane, and the developer markers of a step.
namespace SkaterBody {

// A ray from the skater along its own down, at most 1.5 long. On a hit the skater is turned by the shortest
// rotation from the world's up onto the ground's normal. Answers whether it hit.
bool GroundRay(engine::Transform& skater, const engine::CharacterMover* mover, engine::RaycastHit& hit);

// One move of velocity × dt through the capsule mover, `lastPosition` taken just before. Answers whether
// the move touched something below (false without a mover).
bool Move(engine::Transform& skater, engine::CharacterMover* mover, const glm::vec3& velocity, float dt,
          glm::vec3& lastPosition);

void SetZ(engine::Transform& skater, float z);

// The markers of one step at `at`: a copy of `sphere` (grounded) or `sphere2` (not), and a copy of `dir`
// looking back along the last movement. Missing templates place nothing. Answers the copies made (either
// may be null), for a controller that keeps only the latest ones.
struct Markers {
    engine::GameObject* sphere = nullptr;
    engine::GameObject* dir = nullptr;
};
Markers PlaceMarkers(const glm::vec3& at, bool grounded, const glm::vec3& lastMovement,
                     engine::GameObject* sphere, engine::GameObject* sphere2, engine::GameObject* dir);

}  // namespace SkaterBody
