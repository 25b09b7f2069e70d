/*
 * Drives a car forward each frame and, on reaching the end zone, puts it back at its start depth.
 */
#include "gameplay/carMove.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "gameplay/PlayerTrace.h"

void carMove::Update() {
    engine::Transform& t = transform();
    // Scaled by the frame time: a speed of 10 over 0.02 seconds moves the car 0.2 units.
    t.SetPosition(t.Position() +
                  t.TransformDirection(glm::vec3(0.0f, 0.0f, 1.0f)) * speed * engine::Time::deltaTime);
}

void carMove::OnTriggerEnter(engine::Collider& other) {
    if (!other.CompareTag("endCarZone")) return;
    // Without a start zone the car is left where it is and drives on.
    if (!startZone) {
        engine::Log::Warning("carMove: \"" + gameObject()->name + "\" has no start zone to go back to");
        return;
    }
    glm::vec3 p = transform().Position();
    p.z = startZone->transform().Position().z;
    transform().SetPosition(p);
    PlayerTrace::LevelEvent("car", {{"name", gameObject()->name}, {"x", p.x}, {"z", p.z}});
}
