#include "scenes/LevelBuilder.h"

#include "scenes/LevelDressing.h"

#include <algorithm>
#include <cmath>

#include "engine/physics/CharacterMover.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "gameplay/ColliderGrind.h"
#include "gameplay/CrashTrigger.h"
#include "gameplay/EndLevel.h"
#include "gameplay/Player.h"
#include "gameplay/TouchScreenFunctions.h"
#include "gameplay/standin/AnimationDriverStandIn.h"
#include "gameplay/standin/ParticleStandIn.h"
#include "gameplay/standin/SoundManagerStandIn.h"
#include "gameplay/standin/TrailStandIn.h"
#include "level/Main.h"
#include "level/R.h"
#include "level/standin/MenuManagerStandIn.h"
#include "level/standin/ObjectiveManagerStandIn.h"
#include "level/standin/ObjectiveStandIn.h"
#include "level/standin/SpriteStandIn.h"
#include "level/standin/TweenComponentStandIn.h"
#include "scenes/LevelEndScreenBuilder.h"

namespace {

using engine::GameObject;
using engine::Scene;

GameObject* Box(Scene& scene, const std::string& name, GameObject* parent, const glm::vec3& min,
                const glm::vec3& max, bool trigger) {
    GameObject* go = scene.CreateObject(name, parent);
    go->transform().SetPosition((min + max) * 0.5f);
    auto* box = go->AddComponent<engine::BoxCollider>();
    box->size = max - min;
    box->isStatic = true;
    box->isTrigger = trigger;
    return go;
}

void Ramp(Scene& scene, GameObject* parent, const LevelData::Ramp& r) {
    GameObject* go = scene.CreateObject("Ramp", parent);
    auto* mesh = go->AddComponent<engine::MeshCollider>();
    mesh->convex = true;
    mesh->isStatic = true;
    const float x0 = r.x, x1 = r.x + r.length;
    const float highX = r.down ? x0 : x1;  // a ramp rises along +x, or falls when "down"
    for (float z : {r.depth[0], r.depth[1]}) {
        mesh->vertices.push_back({x0, r.y, z});
        mesh->vertices.push_back({x1, r.y, z});
        mesh->vertices.push_back({highX, r.y + r.height, z});
    }
}

GameObject* Child(Scene& scene, const std::string& name, GameObject* parent) {
    return scene.CreateObject(name, parent);
}

template <class T>
T* Hidden(Scene& scene, const std::string& name, GameObject* parent) {
    auto* c = Child(scene, name, parent)->AddComponent<T>();
    c->SetEnabled(false);
    return c;
}

GameObject* BuildPlayer(Scene& scene, const LevelData& level) {
    GameObject* go = scene.CreateObject("Player");
    go->tag = "Character";
    go->transform().SetPosition({level.playerX, level.playerY, 0.0f});
    auto* mover = go->AddComponent<engine::CharacterMover>();
    mover->height = LevelBuilder::kCapsuleHeight;
    mover->radius = LevelBuilder::kCapsuleRadius;
    auto* player = go->AddComponent<Player>();
    player->speedHorizontal = level.playerSpeedHorizontal;
    go->AddComponent<SoundManagerStandIn>();
    go->AddComponent<TouchScreenFunctions>();

    // The rail sensor reaches both rail lanes from the skating lane, and the rail being ground from
    // either rail's depth; downwards it reaches as far as a grabbing skater can still fall onto the rail
    // in the steps before a grind without contact counts as running off.
    GameObject* sensor = Child(scene, "ColliderGrind", go);
    auto* sensorBox = sensor->AddComponent<engine::BoxCollider>();
    sensorBox->isTrigger = true;
    sensorBox->center = {0.0f, -1.25f, 0.95f};
    sensorBox->size = {1.2f, 4.5f, 2.5f};
    sensor->AddComponent<ColliderGrind>();

    GameObject* perso = Child(scene, "Perso", go);
    player->anim = perso->AddComponent<AnimationDriverStandIn>();
    Child(scene, "Rufus_rig", perso);
    Child(scene, "skate", perso);

    Child(scene, "ParticleCrash", go)->AddComponent<ParticleStandIn>();
    GameObject* grind = Child(scene, "ParticleGrind", go);
    grind->AddComponent<ParticleStandIn>();
    Child(scene, "TrailGrind", grind)->AddComponent<TrailStandIn>();
    for (const char* name : {"ParticlePlaquage1", "ParticlePlaquage2", "ParticlePlaquage3"})
        Child(scene, name, go)->AddComponent<ParticleStandIn>();
    return go;
}

void BuildInterface(Scene& scene) {
    GameObject* ui = scene.CreateObject("UI Root");
    ui->AddComponent<MenuManagerStandIn>();
    GameObject* hud = Child(scene, "HUD", ui);
    Hidden<SpriteStandIn>(scene, "FillJump", hud);
    Hidden<SpriteStandIn>(scene, "CircleJump", hud);
    GameObject* cupcakes = Child(scene, "LabelCupcake", hud);
    Child(scene, "Cupcake", cupcakes)->AddComponent<TweenComponentStandIn>();
    Child(scene, "cupcakeUIFX", cupcakes);
}

}  // namespace

void LevelBuilder::Build(Scene& scene, const LevelData& level) {
    scene.AddSystem<engine::PhysicsWorld>();

    GameObject* ground = scene.CreateObject("Ground");
    for (const LevelData::Box& b : level.blocks) {
        // Long boxes lose precision in the collision library's sweeps (the skater sinks and drifts on them),
        // so ground is laid in pieces; coplanar pieces roll as one surface.
        const int pieces = std::max(1, static_cast<int>(std::ceil((b.max.x - b.min.x) / kMaxBlockLength)));
        const float length = (b.max.x - b.min.x) / static_cast<float>(pieces);
        for (int i = 0; i < pieces; ++i) {
            const float x0 = b.min.x + length * static_cast<float>(i);
            const float x1 = i + 1 == pieces ? b.max.x : x0 + length;
            Box(scene, "Block", ground, {x0, b.min.y, b.min.z}, {x1, b.max.y, b.max.z}, false);
        }
    }
    for (const LevelData::Ramp& r : level.ramps) Ramp(scene, ground, r);

    GameObject* rails = scene.CreateObject("Rails");
    for (const LevelData::Rail& r : level.rails) {
        const float z = r.lane == 1 ? kFrontRailZ : kBackRailZ;
        const float half = kRailThickness * 0.5f;
        GameObject* rail = Box(scene, r.id.empty() ? "Rail" : r.id, rails,
                               {r.from, r.y - kRailThickness, z - half}, {r.to, r.y, z + half}, false);
        rail->tag = r.lane == 1 ? "Rail" : "Rail2";
    }

    // Pick-ups and gap markers are placed now; what they do comes with the triggers.
    GameObject* cupcakes = scene.CreateObject("Cupackes");
    for (const glm::vec3& at : level.cupcakes) {
        GameObject* c = Child(scene, "Cupcake", cupcakes);
        c->transform().SetPosition(at);
        auto* s = c->AddComponent<engine::SphereCollider>();
        s->isTrigger = true;
        s->isStatic = true;
    }
    GameObject* items = scene.CreateObject("Items");
    for (const LevelData::Item& item : level.items) {
        GameObject* c = Child(scene, item.id, items);
        c->transform().SetPosition(item.at);
        auto* s = c->AddComponent<engine::SphereCollider>();
        s->isTrigger = true;
        s->isStatic = true;
    }
    GameObject* gaps = scene.CreateObject("Gaps");
    for (const LevelData::Gap& gap : level.gaps) {
        const glm::vec3 half(gap.size.x * 0.5f, gap.size.y * 0.5f, 3.0f);
        Box(scene, gap.id, gaps, gap.at - half, gap.at + half, true);
    }

    const float low = level.LowestGround();
    float high = low;
    for (const LevelData::Box& b : level.blocks) high = std::max(high, b.max.y);
    for (const LevelData::Ramp& r : level.ramps) high = std::max(high, r.y + r.height);
    for (const LevelData::Rail& r : level.rails) high = std::max(high, r.y);

    GameObject* crash = scene.CreateObject("Crash");
    for (const LevelData::Box& b : level.crash)
        Box(scene, "CrashVolume", crash, b.min, b.max, true)->AddComponent<CrashTrigger>();
    Box(scene, "CrashVolumeBottom", crash, {level.StartX() - 50.0f, low - 40.0f, -10.0f},
        {level.EndX() + 50.0f, low - 1.0f, 10.0f}, true)
        ->AddComponent<CrashTrigger>();

    Box(scene, "Finish", nullptr, {level.finishX, low - 1.0f, -3.0f},
        {level.finishX + 2.0f, high + 40.0f, 4.0f}, true)
        ->AddComponent<EndLevel>();

    BuildPlayer(scene, level);

    GameObject* camera = scene.CreateObject("Main Camera");
    camera->transform().SetPosition({level.playerX + 4.0f, level.playerY + 3.0f, -16.0f});
    Child(scene, "SpeedLines", camera)->SetActive(false);

    GameObject* objectives = scene.CreateObject("ObjectiveManager");
    objectives->AddComponent<ObjectiveManagerStandIn>();
    for (std::size_t i = 0; i < level.objectives.size(); ++i) {
        auto* o = Child(scene, "Obj" + std::to_string(i + 1), objectives)->AddComponent<ObjectiveStandIn>();
        o->typeObj = level.objectives[i].type;
        o->fields = level.objectives[i].fields;
    }

    BuildInterface(scene);
    LevelEndScreenBuilder::Build(scene);
    LevelDressing::Dress(scene, level);

    // Last, so that the registry finds every object of the level when it is woken.
    GameObject* run = scene.CreateObject("Level");
    run->AddComponent<R>();
    run->AddComponent<Main>();
}
