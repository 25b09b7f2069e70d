/*
 * Works on the transform and mover it is handed and keeps no state of its own, so the caller owns
 * the skater, the last position and the markers. GroundRay and Move are linked through the
 * transform: the rotation one ray sets decides the direction of the next.
 */
#include "gameplay/SkaterBody.h"

#include <glm/gtc/quaternion.hpp>
#include <glm/gtx/quaternion.hpp>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/physics/CharacterMover.h"

namespace SkaterBody {
namespace {
const glm::vec3 kUp{0.0f, 1.0f, 0.0f};
}

bool GroundRay(engine::Transform& skater, const engine::CharacterMover* mover, engine::RaycastHit& hit) {
    engine::PhysicsWorld* world = engine::PhysicsWorld::Active();
    if (!world) return false;
    const glm::vec3 down = skater.Rotation() * -kUp;
    const bool hits = world->Raycast(skater.Position(), down, 1.5f, hit, engine::TriggerQuery::Ignore, mover);
    // The rotation is built from the world's up and replaces the old one, so tilts never add up
    // over steps and a turn about the vertical is not kept. On a miss the last tilt stays.
    if (hits) skater.SetRotation(glm::rotation(kUp, glm::normalize(hit.normal)));
    return hits;
}

bool Move(engine::Transform& skater, engine::CharacterMover* mover, const glm::vec3& velocity, float dt,
          glm::vec3& lastPosition) {
    // Written before the mover is checked, so the caller gets a valid position even when no move
    // follows.
    lastPosition = skater.Position();
    if (!mover) return false;
    const engine::CollisionFlags flags = mover->Move(velocity * dt);
    return (flags & engine::CollisionBelow) != 0;
}

void SetZ(engine::Transform& skater, float z) {
    glm::vec3 p = skater.Position();
    p.z = z;
    skater.SetPosition(p);
}

Markers PlaceMarkers(const glm::vec3& at, bool grounded, const glm::vec3& lastMovement,
                     engine::GameObject* sphere, engine::GameObject* sphere2, engine::GameObject* dir) {
    Markers made;
    if (engine::GameObject* marker = grounded ? sphere : sphere2) {
        made.sphere = engine::Instantiate(*marker);
        made.sphere->transform().SetPosition(at);
    }
    if (dir) {
        made.dir = engine::Instantiate(*dir);
        made.dir->transform().SetPosition(at);
        const glm::vec3 towards = -lastMovement;
        // A squared length of 1e-12 is a movement of one millionth of a unit. Below that there is
        // no direction to normalize, and the copy keeps the rotation it was made with.
        if (glm::dot(towards, towards) > 1e-12f)
            made.dir->transform().SetRotation(glm::quatLookAtLH(glm::normalize(towards), kUp));
    }
    return made;
}

}  // namespace SkaterBody
