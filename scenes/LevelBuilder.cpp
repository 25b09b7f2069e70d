#include "scenes/LevelBuilder.h"

#include "scenes/LevelDressing.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <string>

#include "engine/audio/AudioClips.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/physics/CharacterMover.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Camera.h"
#include "engine/render/ModelLibrary.h"
#include "engine/render/MeshBuilder.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderSettings.h"
#include "engine/ui/TweenAlpha.h"
#include "engine/ui/TweenPosition.h"
#include "engine/ui/TweenScale.h"
#include "frontend/GameplayMode.h"
#include "gameplay/AnimationControllerPlayer.h"
#include "gameplay/Ghost.h"
#include "gameplay/GhostRecorder.h"
#include "gameplay/CameraBehavior.h"
#include "gameplay/CupcakesSounds.h"
#include "gameplay/ColliderGrind.h"
#include "gameplay/CrashTrigger.h"
#include "gameplay/Cupcake.h"
#include "gameplay/EndLevel.h"
#include "gameplay/ItemCollectible.h"
#include "gameplay/Player.h"
#include "gameplay/PlayerMovement.h"
#include "gameplay/SoundManagerIngame.h"
#include "gameplay/TouchScreenFunctions.h"
#include "gameplay/TriggerGap.h"
#include "gameplay/carMove.h"
#include "gameplay/changeLighting.h"
#include "gameplay/openDoor.h"
#include "level/Main.h"
#include "level/ObjDoXGrind.h"
#include "level/ObjDoXPlaquage.h"
#include "level/ObjFinishUnderXTime.h"
#include "level/ObjGetXCombo.h"
#include "level/ObjGetXCupcake.h"
#include "level/ObjGetXItem.h"
#include "level/ObjGetXScore.h"
#include "level/ObjGrindSpecial.h"
#include "level/ObjJumpGap.h"
#include "level/ObjectiveManager.h"
#include "level/R.h"
#include "scenes/LevelEndScreenBuilder.h"
#include "scenes/LevelHudBuilder.h"
#include "ui/level/autoDestroyParticle.h"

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

// A model of the library under `parent`, renamed; an empty object of that name when the model is missing.
GameObject* Model(Scene& scene, const std::string& path, const std::string& name, GameObject* parent,
                  const glm::vec3& at) {
    GameObject* go = engine::ModelLibrary::Instantiate(path, &parent->transform());
    if (!go) {
        engine::Log::Warning("Level: no model \"" + path + "\": " + engine::ModelLibrary::LastError());
        go = Child(scene, name, parent);
    }
    go->name = name;
    go->transform().SetLocalPosition(at);
    return go;
}

// One of the skater's effects. Its root carries a system, so that playing the root plays the whole effect.
GameObject* Effect(Scene& scene, const std::string& path, const std::string& name, GameObject* parent,
                   const glm::vec3& at, bool playOnAwake) {
    GameObject* go = Model(scene, path, name, parent, at);
    if (!go->GetComponent<engine::ParticleSystem>()) {
        auto* root = go->AddComponent<engine::ParticleSystem>();
        root->emissionEnabled = false;
        root->looping = false;
        root->duration = 0.0f;
    }
    for (engine::ParticleSystem* ps : go->GetComponentsInChildren<engine::ParticleSystem>(true))
        ps->playOnAwake = playOnAwake;
    return go;
}

// The level's sound effects: one source for the one-shots and one for each loop, and the clips of
// content/audio by their resource paths.
void BuildSoundManager(Scene& scene, GameObject* player) {
    auto* sound = player->AddComponent<SoundManagerIngame>();
    auto source = [&](const char* name, bool loop) {
        auto* s = Child(scene, name, player)->AddComponent<engine::AudioSource>();
        s->loop = loop;
        return s;
    };
    sound->_source = source("Sound", false);
    sound->_sourceGrind = source("SoundGrind", true);
    sound->_sourceUpdateScore = source("SoundUpdateScore", true);
    sound->_sourceGroundRolling = source("SoundGroundRolling", true);

    const auto clip = [](const char* path) { return engine::AudioClips::Load(path); };
    sound->_startLevel = clip("Sons/HUD/start_level");
    sound->_comboOK = clip("Sons/HUD/combo_ok");
    sound->_comboGood = clip("Sons/HUD/combo_good");
    sound->_comboPerfect = clip("Sons/HUD/combo_perfect");
    sound->_finalScore = clip("Sons/HUD/final_score");
    sound->_objectiveDone = clip("Sons/HUD/objective_done");
    sound->_comboUpToScore = clip("Sons/HUD/score_count");
    sound->_gameOver = clip("Sons/EndLevel/game_over");
    sound->_crash = clip("Sons/EndLevel/crash");
    sound->_win = clip("Sons/EndLevel/win");
    sound->_starExplosion = clip("Sons/EndLevel/star_explosion");
    sound->_cupcakesWonAfterAd = clip("Sons/EndLevel/cupcakes_won");
    sound->_jumpSkate = clip("Sons/Skate/jump");
    sound->_landSkate = clip("Sons/Skate/land");
    sound->_grindEnter = clip("Sons/Skate/grind_enter");
    sound->_trickSound1 = clip("Sons/Skate/trick");
    sound->_push1 = clip("Sons/Skate/push_1");
    sound->_push2 = clip("Sons/Skate/push_2");
    sound->_push3 = clip("Sons/Skate/push_3");
    sound->_push4 = clip("Sons/Skate/push_4");
    sound->_push5 = clip("Sons/Skate/push_5");
    sound->_grindLoop1 = clip("Sons/Skate/grind_loop_1");
    sound->_grindLoop2 = clip("Sons/Skate/grind_loop_2");
    sound->_rollOnGround = clip("Sons/Skate/roll_ground");
    sound->_rollOnAir = clip("Sons/Skate/roll_air");
    sound->_cupcakeSound1 = clip("Sons/Cupcakes/cupcake_1");
    sound->_cupcakeSound2 = clip("Sons/Cupcakes/cupcake_2");
    sound->_cupcakeSound3 = clip("Sons/Cupcakes/cupcake_3");
    sound->_cupcakeSound4 = clip("Sons/Cupcakes/cupcake_4");
    sound->_cupcakeSound5 = clip("Sons/Cupcakes/cupcake_5");
}

GameObject* MarkerTemplate(Scene& scene, GameObject* parent, const char* name,
                           std::shared_ptr<engine::Mesh> mesh) {
    GameObject* go = Child(scene, name, parent);
    go->AddComponent<engine::MeshRenderer>()->mesh = std::move(mesh);
    return go;
}

// The older controller on the skater, with the templates of its developer markers.
void BuildPlayerMovement(Scene& scene, GameObject* go) {
    auto* movement = go->AddComponent<PlayerMovement>();
    GameObject* templates = scene.CreateObject("MarkerTemplates");
    templates->SetActive(false);
    using engine::MeshBuilder::Box;
    using engine::MeshBuilder::Sphere;
    movement->debugSphere =
        MarkerTemplate(scene, templates, "MarkerGrounded", Sphere(0.3f, {0.2f, 0.9f, 0.2f, 1}));
    movement->debugSphere2 =
        MarkerTemplate(scene, templates, "MarkerAirborne", Sphere(0.3f, {0.95f, 0.2f, 0.2f, 1}));
    // Long along its forward axis, which looks back along the last movement.
    movement->debugDir =
        MarkerTemplate(scene, templates, "MarkerDirection", Box({0.06f, 0.06f, 0.6f}, {1, 0.85f, 0.1f, 1}));
}

GameObject* BuildPlayer(Scene& scene, const LevelData& level, LevelBuilder::Skater skater) {
    GameObject* go = scene.CreateObject("Player");
    go->tag = "Character";
    go->transform().SetPosition({level.playerX, level.playerY, 0.0f});
    auto* mover = go->AddComponent<engine::CharacterMover>();
    mover->height = LevelBuilder::kCapsuleHeight;
    mover->radius = LevelBuilder::kCapsuleRadius;
    Player* player = nullptr;
    if (skater == LevelBuilder::Skater::Movement) {
        BuildPlayerMovement(scene, go);
    } else {
        player = go->AddComponent<Player>();
        player->speedHorizontal = level.playerSpeedHorizontal;
        BuildSoundManager(scene, go);
        go->AddComponent<TouchScreenFunctions>();
    }

    // The rail sensor reaches both rail lanes from the skating lane, and the rail being ground from
    // either rail's depth; downwards it reaches as far as a grabbing skater can still fall onto the rail
    // in the steps before a grind without contact counts as running off.
    GameObject* sensor = Child(scene, "ColliderGrind", go);
    auto* sensorBox = sensor->AddComponent<engine::BoxCollider>();
    sensorBox->isTrigger = true;
    sensorBox->center = {0.0f, -1.25f, 0.95f};
    sensorBox->size = {1.2f, 4.5f, 2.5f};
    sensor->AddComponent<ColliderGrind>();

    // The scene's own skater, the default character on the default board (feet at the capsule's bottom);
    // the player information redresses it in the player's outfit.
    GameObject* perso = Child(scene, "Perso", go);
    if (player) player->anim = perso->AddComponent<AnimationControllerPlayer>();
    const glm::vec3 feet{-0.1f, -1.016f, 0.0f};
    Model(scene, "Characters/Rufus", "Rufus_rig", perso, feet);
    Child(scene, "root", perso);
    GameObject* rootSkate = Child(scene, "rootSkate", perso);
    rootSkate->transform().SetLocalPosition(feet);
    Model(scene, "Skates/skate", "skate", rootSkate, glm::vec3(0.0f));

    Effect(scene, "FX/Crash", "ParticleCrash", go, glm::vec3(0.0f), false);
    // Shown only while grinding: it sparks whenever it is switched on.
    Effect(scene, "FX/GrindSparks", "ParticleGrind", go, {-0.4f, -1.0f, 0.0f}, true);
    const char* grades[][2] = {{"FX/LandOK", "ParticlePlaquage1"},
                               {"FX/LandGood", "ParticlePlaquage2"},
                               {"FX/LandPerfect", "ParticlePlaquage3"}};
    for (const auto& [model, name] : grades) Effect(scene, model, name, go, {0.0f, -1.0f, 0.0f}, false);
    return go;
}

// Colliders of the level's rails, items and gaps by their file ids, for the objectives' lists.
using ColliderIds = std::map<std::string, engine::Collider*>;

std::vector<engine::Weak<engine::Collider>> Colliders(const nlohmann::json& ids, const ColliderIds& byId) {
    std::vector<engine::Weak<engine::Collider>> out;
    for (const auto& id : ids) {
        // The loader has checked every id; a miss here is a builder fault, worth a line in the log.
        auto found = byId.find(id.get<std::string>());
        if (found == byId.end())
            engine::Log::Error("LevelBuilder: no collider for the objective's id \"" + id.get<std::string>() +
                               "\"");
        else
            out.emplace_back(found->second);
    }
    return out;
}

void AddObjective(GameObject* slot, const LevelData::Objective& o, const ColliderIds& rails,
                  const ColliderIds& items, const ColliderIds& gaps) {
    const nlohmann::json& f = o.fields;
    if (o.type == "objDoXGrind") {
        slot->AddComponent<ObjDoXGrind>()->nbGrind = f.at("nbGrind").get<int>();
    } else if (o.type == "objDoXPlaquage") {
        slot->AddComponent<ObjDoXPlaquage>()->nbPlaquage = f.at("nbPlaquage").get<int>();
    } else if (o.type == "objFinishUnderXTime") {
        slot->AddComponent<ObjFinishUnderXTime>()->time = f.at("time").get<float>();
    } else if (o.type == "objGetXCombo") {
        slot->AddComponent<ObjGetXCombo>()->comboAmount = f.at("comboAmount").get<int>();
    } else if (o.type == "objGetXCupcake") {
        slot->AddComponent<ObjGetXCupcake>()->cupcakeAmount = f.at("cupcakeAmount").get<int>();
    } else if (o.type == "objGetXScore") {
        slot->AddComponent<ObjGetXScore>()->scoreAmount = f.at("scoreAmount").get<int>();
    } else if (o.type == "objGetXItem") {
        auto* c = slot->AddComponent<ObjGetXItem>();
        c->specialDesc = f.at("specialDesc").get<std::string>();
        c->items = Colliders(f.at("items"), items);
        if (f.contains("_itemType")) c->_itemType = f.at("_itemType").get<std::string>();
    } else if (o.type == "objGrindSpecial") {
        auto* c = slot->AddComponent<ObjGrindSpecial>();
        c->specialDesc = f.at("specialDesc").get<std::string>();
        c->rails = Colliders(f.at("rails"), rails);
    } else if (o.type == "objJumpGap") {
        auto* c = slot->AddComponent<ObjJumpGap>();
        c->specialDesc = f.at("specialDesc").get<std::string>();
        c->items = Colliders(f.at("items"), gaps);
    } else {
        engine::Log::Error("LevelBuilder: no objective of type \"" + o.type + "\"");
    }
}

// A model of the library under `parent`, named `name`; an empty object when the library cannot make it.
GameObject* Model(Scene& scene, const std::string& path, GameObject* parent, const std::string& name) {
    GameObject* go = engine::ModelLibrary::Instantiate(path, &parent->transform());
    if (!go) {
        engine::Log::Warning("LevelBuilder: " + engine::ModelLibrary::LastError());
        go = scene.CreateObject(name, parent);
    }
    go->name = name;
    return go;
}

// Effect templates, kept under an inactive root: copies are spawned active and remove themselves.
struct Templates {
    GameObject* cupcakeFX = nullptr;  // left where a cupcake was
    GameObject* collectCupcakeFX =
        nullptr;                   // at the HUD counter, with the pick-up sound; its look is the HUD's
    GameObject* itemFX = nullptr;  // left where an item was
};

Templates BuildTemplates(Scene& scene) {
    GameObject* root = scene.CreateObject("Templates");
    root->SetActive(false);
    Templates t;
    t.cupcakeFX = Model(scene, "FX/CupcakePop", root, "CupcakeFX");
    t.cupcakeFX->AddComponent<autoDestroyParticle>();
    t.collectCupcakeFX = Child(scene, "CollectCupcakeFX", root);
    t.collectCupcakeFX->AddComponent<CupcakesSounds>();
    t.collectCupcakeFX->AddComponent<autoDestroyParticle>();
    t.itemFX = Model(scene, "FX/ItemPop", root, "ItemFX");
    t.itemFX->AddComponent<autoDestroyParticle>();
    return t;
}

const char* ItemModel(const std::string& type) {
    if (type == "Pieces") return "ObjectivesAssets/Coin";
    if (type == "Casques") return "ObjectivesAssets/Helmet";
    if (type == "Clefs") return "ObjectivesAssets/key";
    return "ObjectivesAssets/Battery";
}

// The cars' start zones, the zones that end their ride, and the cars, each a moving crash volume.
void BuildCars(Scene& scene, const LevelData& level) {
    GameObject* cars = scene.CreateObject("Cars");
    std::map<std::string, GameObject*> zones;
    for (const LevelData::CarZone& z : level.carZones) {
        GameObject* zone = Child(scene, z.id, cars);
        zone->transform().SetPosition(z.at);
        zones[z.id] = zone;
    }
    for (const LevelData::Box& b : level.endCarZones)
        Box(scene, "endCarZone", cars, b.min, b.max, true)->tag = "endCarZone";
    static const char* const kStreetCars[] = {"City/Car_Red", "City/Car_Blue", "City/Car_Yellow",
                                              "City/Car_Green"};
    // The fairground's cars are its bumper cars.
    static const char* const kBumperCars[] = {"Adventureland/BumperCar_Red", "Adventureland/BumperCar_Blue",
                                              "Adventureland/BumperCar_Yellow", "Adventureland/BumperCar_Green"};
    const char* const* kCarModels = level.world == "Adventureland" ? kBumperCars : kStreetCars;
    for (std::size_t i = 0; i < level.cars.size(); ++i) {
        const LevelData::Car& c = level.cars[i];
        GameObject* car = Child(scene, "Car", cars);
        car->transform().SetPosition(c.at);
        car->transform().SetLocalEulerAngles({0.0f, c.heading, 0.0f});
        // It moves, so its volume is not static; the crash volume on it is what hurts the skater.
        auto* box = car->AddComponent<engine::BoxCollider>();
        box->isTrigger = true;
        box->size = c.size;
        box->center = {0.0f, c.size.y * 0.5f, 0.0f};
        car->AddComponent<CrashTrigger>();
        auto* move = car->AddComponent<carMove>();
        move->speed = c.speed;
        move->startZone = zones.at(c.startZone);
        Model(scene, kCarModels[i % 4], car, "Look")
            ->transform()
            .SetLocalScale(c.size / LevelBuilder::kCarSize);
    }
}

// Doors, light switches and cars with their zones.
void BuildProps(Scene& scene, const LevelData& level) {
    GameObject* doors = scene.CreateObject("Doors");
    for (const LevelData::Door& d : level.doors) {
        // The door model carries its animator; the trigger on it reaches `reach` ahead of the door, over its
        // height and across every lane whatever the door's depth.
        GameObject* door = Model(scene, "Props/Door", doors, "Door");
        door->transform().SetPosition(d.at);
        auto* box = door->AddComponent<engine::BoxCollider>();
        box->isTrigger = true;
        box->isStatic = true;
        box->size = {d.reach + LevelBuilder::kDoorDepth, LevelBuilder::kDoorHeight, 6.0f};
        box->center = {(LevelBuilder::kDoorDepth - d.reach) * 0.5f, LevelBuilder::kDoorHeight * 0.5f,
                       -d.at.z};
        door->AddComponent<engine::AudioSource>();
        door->AddComponent<openDoor>()->_clip = engine::AudioClips::Load("Sons/Menu/door_open");
    }
    GameObject* lights = scene.CreateObject("LightSwitches");
    for (const LevelData::LightSwitch& l : level.lightSwitches) {
        const glm::vec3 half(l.size.x * 0.5f, l.size.y * 0.5f, 3.0f);
        GameObject* light = Box(scene, "LightSwitch", lights, l.at - half, l.at + half, true);
        light->AddComponent<changeLighting>();
        // The switch itself on the wall behind the lanes.
        Model(scene, "Props/LightSwitch", light, "Look")
            ->transform()
            .SetPosition({l.at.x, l.at.y - half.y, 3.0f});
    }
    BuildCars(scene, level);
}

void BuildInterface(Scene& scene, const LevelData& level) {
    LevelHudBuilder::Build(scene, level);
    LevelEndScreenBuilder::Build(scene);
}

// The ground's blocks and ramps, and the rails (those with an id are noted for the objectives).
void BuildGroundAndRails(Scene& scene, const LevelData& level, ColliderIds& railIds) {
    GameObject* ground = scene.CreateObject("Ground");
    // One box per block, however long: rays and the skater's sweeps meet boxes exactly.
    for (const LevelData::Box& b : level.blocks) Box(scene, "Block", ground, b.min, b.max, false);
    for (const LevelData::Ramp& r : level.ramps) Ramp(scene, ground, r);

    GameObject* rails = scene.CreateObject("Rails");
    for (const LevelData::Rail& r : level.rails) {
        const float z = r.lane == 1 ? LevelBuilder::kFrontRailZ : LevelBuilder::kBackRailZ;
        const float half = LevelBuilder::kRailThickness * 0.5f;
        GameObject* rail = Box(scene, r.id.empty() ? "Rail" : r.id, rails,
                               {r.from, r.y - LevelBuilder::kRailThickness, z - half}, {r.to, r.y, z + half},
                               false);
        rail->tag = r.lane == 1 ? "Rail" : "Rail2";
        if (!r.id.empty()) railIds[r.id] = rail->GetComponent<engine::Collider>();
    }
}

// The cupcakes, the items and the gaps' markers (noted by id for the objectives).
void BuildPickups(Scene& scene, const LevelData& level, ColliderIds& itemIds, ColliderIds& gapIds) {
    const Templates templates = BuildTemplates(scene);
    GameObject* cupcakes = scene.CreateObject("Cupackes");
    for (const glm::vec3& at : level.cupcakes) {
        GameObject* c = Child(scene, "Cupcake", cupcakes);
        c->transform().SetPosition(at);
        auto* s = c->AddComponent<engine::SphereCollider>();
        s->isTrigger = true;
        s->isStatic = true;
        Model(scene, "Props/Cupcake", c, "Look")->transform().SetLocalPosition({0.0f, -0.45f, 0.0f});
        auto* cupcake = c->AddComponent<Cupcake>();
        cupcake->destroyFX = templates.cupcakeFX;
        cupcake->_collectCupcakesFX = templates.collectCupcakeFX;
    }
    GameObject* items = scene.CreateObject("Items");
    for (const LevelData::Item& item : level.items) {
        GameObject* c = Child(scene, item.id, items);
        c->transform().SetPosition(item.at);
        auto* s = c->AddComponent<engine::SphereCollider>();
        s->isTrigger = true;
        s->isStatic = true;
        c->AddComponent<ItemCollectible>()->destroyFX = templates.itemFX;
        Model(scene, ItemModel(item.type), c, "Look")->transform().SetLocalPosition({0.0f, -0.4f, 0.0f});
        itemIds[item.id] = s;
    }
    GameObject* gaps = scene.CreateObject("Gaps");
    for (const LevelData::Gap& gap : level.gaps) {
        const glm::vec3 half(gap.size.x * 0.5f, gap.size.y * 0.5f, 3.0f);
        GameObject* marker = Box(scene, gap.id, gaps, gap.at - half, gap.at + half, true);
        marker->AddComponent<TriggerGap>();
        gapIds[gap.id] = marker->GetComponent<engine::Collider>();
    }
}

// The crash volumes, one under the whole level below its lowest ground, and the finish, as high as
// anything.
void BuildVolumes(Scene& scene, const LevelData& level, LevelBuilder::Skater skater) {
    const float low = level.LowestGround();
    float high = low;
    for (const LevelData::Box& b : level.blocks) high = std::max(high, b.max.y);
    for (const LevelData::Ramp& r : level.ramps) high = std::max(high, r.y + r.height);
    for (const LevelData::Rail& r : level.rails) high = std::max(high, r.y);

    // The older controller's test scene never ends a run: a fall is undone by reloading it.
    if (skater != LevelBuilder::Skater::Player) return;
    GameObject* crash = scene.CreateObject("Crash");
    for (const LevelData::Box& b : level.crash)
        Box(scene, "CrashVolume", crash, b.min, b.max, true)->AddComponent<CrashTrigger>();
    Box(scene, "CrashVolumeBottom", crash, {level.StartX() - 50.0f, low - 40.0f, -10.0f},
        {level.EndX() + 50.0f, low - 1.0f, 10.0f}, true)
        ->AddComponent<CrashTrigger>();

    Box(scene, "Finish", nullptr, {level.finishX, low - 1.0f, -3.0f},
        {level.finishX + 2.0f, high + 40.0f, 4.0f}, true)
        ->AddComponent<EndLevel>();
}

void BuildCamera(Scene& scene, const LevelData& level) {
    GameObject* camera = scene.CreateObject("Main Camera");
    // Models the interface shows (the end screen's character) are not part of the level's view.
    camera->AddComponent<engine::Camera>()->cullingMask &= ~(1u << LevelBuilder::kInterfaceLayer);
    camera->transform().SetPosition({level.playerX + 4.0f, level.playerY + 3.0f, -16.0f});
    Child(scene, "SpeedLines", camera)->SetActive(false);
    camera->AddComponent<CameraBehavior>();
}

}  // namespace

void LevelBuilder::Build(Scene& scene, const LevelData& level, Skater skater) {
    scene.AddSystem<engine::PhysicsWorld>();
    // Made now: a light switch dims them from a trigger event, while the scene's systems step.
    engine::RenderSettings::Of(scene);

    ColliderIds railIds, itemIds, gapIds;
    BuildGroundAndRails(scene, level, railIds);
    BuildPickups(scene, level, itemIds, gapIds);
    BuildProps(scene, level);

    BuildVolumes(scene, level, skater);
    BuildPlayer(scene, level, skater);

    BuildCamera(scene, level);

    GameObject* objectives = scene.CreateObject("ObjectiveManager");
    objectives->AddComponent<ObjectiveManager>();
    for (std::size_t i = 0; i < level.objectives.size(); ++i)
        AddObjective(Child(scene, "Obj" + std::to_string(i + 1), objectives), level.objectives[i], railIds,
                     itemIds, gapIds);

    BuildInterface(scene, level);
    LevelDressing::Dress(scene, level);

    // The scenery of the other game mode goes when the level starts.
    scene.CreateObject("GameplayMode")->AddComponent<GameplayMode>();

    // The best run's ghost, and the recording of this run that may become it.
    if (skater == Skater::Player) {
        GameObject* ghost = scene.CreateObject("Ghost");
        ghost->AddComponent<GhostRecorder>();
        ghost->AddComponent<Ghost>();
    }

    // Last, so that the registry finds every object of the level when it is woken.
    GameObject* run = scene.CreateObject("Level");
    run->AddComponent<R>();
    run->AddComponent<Main>();
}
