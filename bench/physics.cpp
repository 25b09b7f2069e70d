// The collision world in a level-sized scene: one capsule move, one ground ray, one move plus trigger step.

#include <cmath>
#include <memory>

#include <benchmark/benchmark.h>

#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/physics/CharacterMover.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"

namespace {

using namespace engine;

constexpr float kDt = 0.02f;
constexpr float kLevelLength = 400.0f;

// The position goes on the transform and the full size on the collider, so the object itself stays
// unscaled.
void AddBox(Scene& scene, const glm::vec3& center, const glm::vec3& size, bool trigger, const char* tag,
            bool markStatic) {
    GameObject* go = scene.CreateObject("Box");
    go->tag = tag;
    go->transform().SetPosition(center);
    auto* box = go->AddComponent<BoxCollider>();
    box->size = size;
    box->isTrigger = trigger;
    box->isStatic = markStatic;
}

// About 300 colliders along a side-on level: ground tiles, kicker ramps, rails in both lanes, crash volumes,
// cupcakes and a few triangle-mesh props.
void BuildLevel(Scene& scene, bool markStatic) {
    scene.AddSystem<PhysicsWorld>();
    // Tiles start at 0, 4, ... 396. Each is centred 2 further on and half a unit down, so they
    // join without gaps and their tops lie at y = 0.
    for (float x = 0.0f; x < kLevelLength; x += 4.0f)  // 100
        AddBox(scene, {x + 2.0f, -0.5f, 0.0f}, {4.0f, 1.0f, 6.0f}, false, "Untagged", markStatic);
    for (float x = 20.0f; x < kLevelLength; x += 20.0f) {  // 19 ramps, 38 rails, 38 volumes
        GameObject* go = scene.CreateObject("Ramp");
        auto* hull = go->AddComponent<MeshCollider>();
        hull->convex = true;
        hull->isStatic = markStatic;
        // Three points on each side, z = -1 and z = 1, make a wedge that climbs 1 unit over 3 and
        // then drops straight down. The object stays at the origin, so these are world
        // coordinates.
        for (float z : {-1.0f, 1.0f}) {
            hull->vertices.push_back({x, 0.0f, z});
            hull->vertices.push_back({x + 3.0f, 1.0f, z});
            hull->vertices.push_back({x + 3.0f, 0.0f, z});
        }
        AddBox(scene, {x + 8.0f, 1.4f, 0.95f}, {6.0f, 0.2f, 0.1f}, false, "Rail", markStatic);
        AddBox(scene, {x + 12.0f, 2.4f, 1.9f}, {6.0f, 0.2f, 0.1f}, false, "Rail2", markStatic);
        AddBox(scene, {x + 16.0f, 0.5f, 3.5f}, {0.5f, 1.0f, 0.5f}, true, "Untagged", markStatic);
        AddBox(scene, {x + 18.0f, 3.0f, 0.0f}, {1.0f, 1.0f, 1.0f}, true, "Untagged", markStatic);
    }
    for (float x = 2.0f; x < kLevelLength; x += 4.0f)  // 100 cupcakes
        AddBox(scene, {x, 4.5f, 0.0f}, {0.5f, 0.5f, 0.5f}, true, "Untagged", markStatic);
    for (float x = 10.0f; x < kLevelLength; x += 40.0f) {  // 10 props behind the lanes
        GameObject* go = scene.CreateObject("Prop");
        go->transform().SetPosition({x, 0.0f, 4.0f});
        auto* mesh = go->AddComponent<MeshCollider>();
        mesh->isStatic = markStatic;
        // Nine columns at 45 degree steps, each a bottom vertex 2i and a top vertex 2i + 1. The
        // ninth, at 360 degrees, repeats the first so that the tube closes without wrapping any
        // index.
        for (int i = 0; i <= 8; ++i) {
            const float a = glm::radians(45.0f * static_cast<float>(i));
            mesh->vertices.push_back({std::cos(a), 0.0f, std::sin(a)});
            mesh->vertices.push_back({std::cos(a), 2.0f, std::sin(a)});
        }
        // Each side is two triangles over the vertices 2i to 2i + 3. The last one, i = 7, uses 14
        // to 17, and 17 is the last of the 18 vertices.
        for (std::uint32_t i = 0; i < 8; ++i)
            mesh->indices.insert(mesh->indices.end(),
                                 {2 * i, 2 * i + 1, 2 * i + 2, 2 * i + 1, 2 * i + 3, 2 * i + 2});
    }
    GameObject* player = scene.CreateObject("Player");
    player->tag = "Character";
    player->transform().SetPosition({1.0f, 1.02f, 0.0f});
    player->AddComponent<CharacterMover>();
    GameObject* sensor = scene.CreateObject("ColliderGrind", player);
    // The sensor is a child, so it travels with the player. Centred at z = 1 and 2.4 deep, it
    // covers z from -0.2 to 2.2 and so spans the rails of both lanes, at 0.95 and 1.9.
    sensor->transform().SetLocalPosition({0.0f, -0.8f, 1.0f});
    auto* box = sensor->AddComponent<BoxCollider>();
    box->size = {1.0f, 1.0f, 2.4f};
    box->isTrigger = true;
}

// Owns the engine. The mover and world pointers belong to its active scene, so they hold only
// while that scene stays loaded.
struct Level {
    std::unique_ptr<Engine> engine;
    CharacterMover* mover = nullptr;
    PhysicsWorld* world = nullptr;
    float vy = 0.0f;

    explicit Level(bool markStatic) {
        Time::Reset();
        engine = std::make_unique<Engine>();
        // This only registers the builder. LoadScene makes the scene, so the world and the player
        // can be looked up only after it.
        engine->RegisterScene("Bench", [markStatic](Scene& s) { BuildLevel(s, markStatic); });
        engine->LoadScene("Bench");
        world = engine->ActiveScene().GetSystem<PhysicsWorld>();
        mover = engine->ActiveScene().Find("Player")->GetComponent<CharacterMover>();
    }
    // The skater rolling at speed: gravity every step, restarted on the ground, back to the start at the end.
    void Roll() {
        // Gravity adds 0.52 to the falling speed each step, down to -35 at most. From rest on the
        // ground the first move is 0.4 forward and 0.0104 down, so each step still presses on the
        // ground and reports contact.
        vy = std::max(vy - 26.0f * kDt, -35.0f);
        // Without this restart the speed would keep growing while rolling and reach the limit
        // after 68 steps.
        if (mover->Move(glm::vec3(20.0f, vy, 0.0f) * kDt) & CollisionBelow) vy = 0.0f;
        // Turns back at x = 390, before the tiles end at 400, so the run can go on for any number
        // of iterations.
        if (mover->transform().Position().x > kLevelLength - 10.0f)
            mover->transform().SetPosition({1.0f, 1.02f, 0.0f});
    }
};

void BM_Move(benchmark::State& state) {
    Level level(state.range(0) != 0);
    for (auto _ : state) level.Roll();
    state.counters["colliders"] = static_cast<double>(level.world->ColliderCount());
}
BENCHMARK(BM_Move)->ArgName("markedStatic")->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond)->Repetitions(9);

void BM_GroundRay(benchmark::State& state) {
    Level level(true);
    float x = 1.0f;
    for (auto _ : state) {
        RaycastHit hit;
        // The ray starts at y = 1.02 and is 1.5 long, so it ends at -0.48, below the tile tops at
        // 0. DoNotOptimize keeps the compiler from dropping the unused answer.
        benchmark::DoNotOptimize(level.world->Raycast({x, 1.02f, 0.0f}, {0.0f, -1.0f, 0.0f}, 1.5f, hit));
        // Advances 0.4, the distance the skater covers in a step, so successive rays fall on
        // different parts of the level.
        x = x > kLevelLength - 10.0f ? 1.0f : x + 0.4f;
    }
}
BENCHMARK(BM_GroundRay)->Unit(benchmark::kMicrosecond)->Repetitions(9);

// What the skater costs per physics step: its move and the world's trigger step.
void BM_MoveAndTriggerStep(benchmark::State& state) {
    Level level(true);
    for (auto _ : state) {
        level.Roll();
        // Runs after the move, so the triggers are tested against the skater's new position.
        level.world->PhysicsStep();
    }
}
BENCHMARK(BM_MoveAndTriggerStep)->Unit(benchmark::kMicrosecond)->Repetitions(9);

}  // namespace
