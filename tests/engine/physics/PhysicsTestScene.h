#pragma once

// Small levels for the physics tests: a fresh engine, a scene with a world, and helpers for level pieces.

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/physics/CharacterMover.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"

namespace physics_test {

using namespace engine;

constexpr float kDt = 0.02f;
constexpr float kGravity = 26.0f;

// Writes down the trigger events its object hears, as "enter <other>" / "exit <other>".
struct TriggerLog : Component {
    std::vector<std::string> events;
    void OnTriggerEnter(Collider& other) override { events.push_back("enter " + other.gameObject()->name); }
    void OnTriggerExit(Collider& other) override { events.push_back("exit " + other.gameObject()->name); }
};

inline GameObject* AddBox(Scene& scene, const std::string& name, const glm::vec3& center,
                          const glm::vec3& size, bool trigger = false, const std::string& tag = "Untagged") {
    GameObject* go = scene.CreateObject(name);
    go->tag = tag;
    go->transform().SetPosition(center);
    auto* box = go->AddComponent<BoxCollider>();
    box->size = size;
    box->isTrigger = trigger;
    box->isStatic = true;
    return go;
}

// A ramp rising along +x from x0, `angle` degrees steep, up to a flat top `height` high and 10 long, as a
// convex hull.
inline GameObject* AddRamp(Scene& scene, const std::string& name, float x0, float angle, float height) {
    const float run = height / std::tan(glm::radians(angle));
    GameObject* go = scene.CreateObject(name);
    auto* hull = go->AddComponent<MeshCollider>();
    hull->convex = true;
    hull->isStatic = true;
    for (float z : {-5.0f, 5.0f}) {
        hull->vertices.push_back({x0, 0.0f, z});
        hull->vertices.push_back({x0 + run, height, z});
        hull->vertices.push_back({x0 + run + 10.0f, height, z});
        hull->vertices.push_back({x0 + run + 10.0f, 0.0f, z});
    }
    return go;
}

inline GameObject* AddGround(Scene& scene, float top = 0.0f) {
    return AddBox(scene, "Ground", {0.0f, top - 0.5f, 0.0f}, {400.0f, 1.0f, 20.0f});
}

inline CharacterMover* AddMover(Scene& scene, const glm::vec3& position, const std::string& name = "Player") {
    GameObject* go = scene.CreateObject(name);
    go->tag = "Character";
    go->transform().SetPosition(position);
    return go->AddComponent<CharacterMover>();
}

// A fresh engine with one loaded scene made by `build` (which gets a physics world first).
class TestLevel {
public:
    explicit TestLevel(std::function<void(Scene&)> build) {
        Time::Reset();
        engine_ = std::make_unique<Engine>();
        engine_->RegisterScene("Test", [build](Scene& scene) {
            scene.AddSystem<PhysicsWorld>();
            build(scene);
        });
        engine_->LoadScene("Test");
    }
    Engine& engine() { return *engine_; }
    Scene& scene() { return engine_->ActiveScene(); }
    PhysicsWorld& world() { return *scene().GetSystem<PhysicsWorld>(); }
    GameObject* Find(const std::string& name) { return scene().Find(name); }
    void Step() { engine_->Frame(kDt); }

private:
    std::unique_ptr<Engine> engine_;
};

// The skater's vertical speed rule: fall under gravity, restart from rest after touching ground.
struct Faller {
    float vy = 0.0f;
    CollisionFlags Move(CharacterMover& mover, float vx, float vz = 0.0f) {
        vy = std::max(vy - kGravity * kDt, -35.0f);
        const CollisionFlags flags = mover.Move(glm::vec3(vx, vy, vz) * kDt);
        if (flags & CollisionBelow) vy = 0.0f;
        return flags;
    }
};

inline glm::vec3 Pos(const Component* c) {
    return c->gameObject()->transform().Position();
}

}  // namespace physics_test
