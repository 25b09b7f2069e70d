#include "scenes/LevelDressing.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/Interpolated.h"
#include "engine/render/MeshBuilder.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ModelLibrary.h"
#include "gameplay/Player.h"
#include "scenes/LevelBuilder.h"
#include "ui/level/CrashTumble.h"

namespace {

using engine::GameObject;
using engine::Scene;

// The look of each world's ground and the scenery it lines its track with.
struct WorldKit {
    const char* name;
    glm::vec4 top;                    // the surface the skater rolls on
    glm::vec4 side;                   // the faces of blocks and ramps
    glm::vec4 stripe;                 // the painted edge along the front of the top
    const char* verge;                // a strip behind the lanes (sidewalk, path), or null
    std::vector<const char*> back;    // large pieces far behind (z about 9)
    std::vector<const char*> middle;  // small pieces between the lanes and the back (z about 5)
};

const std::vector<WorldKit>& Kits() {
    static const std::vector<WorldKit> kits = {
        {"City",
         {0.36f, 0.38f, 0.45f, 1},
         {0.62f, 0.58f, 0.66f, 1},
         {0.98f, 0.86f, 0.3f, 1},
         "City/Sidewalk",
         {"City/Building", "City/Building_Blue", "City/Shop", "City/Building_Yellow", "City/Building_Brick"},
         {"City/Tree", "City/StreetLamp", "City/Hydrant", "City/Bench", "City/Tree", "City/TrafficLight"}},
        {"Park",
         {0.45f, 0.76f, 0.36f, 1},
         {0.55f, 0.42f, 0.3f, 1},
         {0.95f, 0.95f, 0.85f, 1},
         "Park/Path",
         {"Park/Tree", "Park/FootballGoal", "Park/PineTree", "Park/RugbyPosts", "Park/Tree"},
         {"Park/Bush", "Park/Flowers", "Park/Bench", "Park/Sandbox", "Park/Fence", "Park/Balloon"}},
        {"School", {0.56f, 0.78f, 0.86f, 1}, {0.52f, 0.48f, 0.64f, 1}, {0.98f, 0.86f, 0.3f, 1}, nullptr,
         {"School/Classroom"},
         {"School/Desk", "School/Lockers", "School/CafeteriaCounter", "School/Globe", "School/Desk"}},
        {"Adventureland", {0.44f, 0.8f, 0.84f, 1}, {0.84f, 0.42f, 0.64f, 1}, {1.0f, 0.9f, 0.4f, 1}, nullptr,
         {"Adventureland/FerrisWheel", "Adventureland/Carousel", "Adventureland/Tent"},
         {"Adventureland/CandyStand", "Adventureland/Balloons", "Adventureland/Bunting",
          "Adventureland/CandyStand"}},
    };
    return kits;
}

const WorldKit& KitFor(const std::string& world) {
    for (const WorldKit& k : Kits())
        if (world == k.name) return k;
    return Kits().front();
}

// A small generator of the level's own, so scenery never moves the game's random sequence.
struct Scatter {
    std::uint32_t state;
    explicit Scatter(const std::string& seed) : state(2166136261u) {
        for (char c : seed) state = (state ^ static_cast<unsigned char>(c)) * 16777619u;
    }
    std::uint32_t Next() {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return state;
    }
    float Range(float lo, float hi) { return lo + (hi - lo) * static_cast<float>(Next() % 10000) / 10000.0f; }
    std::size_t Pick(std::size_t n) { return n == 0 ? 0 : Next() % n; }
};

constexpr float kEarthDepth = 6.0f;

void AddMesh(GameObject* go, std::shared_ptr<engine::Mesh> mesh, glm::vec4 color) {
    auto* r = go->AddComponent<engine::MeshRenderer>();
    r->mesh = std::move(mesh);
    r->material.color = color;
}

GameObject* Look(Scene& scene, const std::string& name, GameObject* parent, glm::vec3 center) {
    GameObject* go = scene.CreateObject(name, parent);
    go->transform().SetPosition(center);
    return go;
}

GameObject* Place(const std::string& path, GameObject* parent, glm::vec3 at, float turn = 0.0f) {
    GameObject* go = engine::ModelLibrary::Instantiate(path, parent ? &parent->transform() : nullptr);
    if (!go) {
        engine::Log::Warning("Level scenery: " + engine::ModelLibrary::LastError());
        return nullptr;
    }
    go->transform().SetPosition(at);
    go->transform().SetLocalEulerAngles({0.0f, turn, 0.0f});
    return go;
}

void DressGround(Scene& scene, const LevelData& level, const WorldKit& kit, GameObject* looks) {
    for (const LevelData::Box& b : level.blocks) {
        const glm::vec3 size = b.max - b.min;
        const glm::vec3 center = (b.min + b.max) * 0.5f;
        // The body reaches well below the block, so ground reads as solid earth and pits as pits; a floor
        // hung over the lane keeps its own thickness, so the lane under it stays in view.
        const bool hung = b.min.y > level.LowestGround() + LevelBuilder::kCapsuleHeight;
        const float bottom = hung ? b.min.y : b.min.y - kEarthDepth, bodyTop = b.max.y - 0.06f;
        GameObject* body = Look(scene, "BlockLook", looks, {center.x, (bottom + bodyTop) * 0.5f, center.z});
        AddMesh(body, engine::MeshBuilder::Box({size.x, bodyTop - bottom, size.z}), kit.side);
        GameObject* top = Look(scene, "BlockTop", looks, {center.x, b.max.y - 0.03f, center.z});
        AddMesh(top, engine::MeshBuilder::Box({size.x, 0.06f, size.z}), kit.top);
        // A painted edge along the front, so a child sees where the ground ends.
        GameObject* edge = Look(scene, "BlockEdge", looks, {center.x, b.max.y - 0.02f, b.min.z + 0.1f});
        AddMesh(edge, engine::MeshBuilder::Box({size.x, 0.07f, 0.2f}), kit.stripe);
    }
    for (const LevelData::Ramp& r : level.ramps) {
        const glm::vec3 size(r.length, r.height, r.depth[1] - r.depth[0]);
        GameObject* ramp =
            Look(scene, "RampLook", looks,
                 {r.x + r.length * 0.5f, r.y + r.height * 0.5f, (r.depth[0] + r.depth[1]) * 0.5f});
        if (r.down) ramp->transform().SetLocalEulerAngles({0.0f, 180.0f, 0.0f});
        AddMesh(ramp, engine::MeshBuilder::Wedge(size), glm::mix(kit.top, glm::vec4(1.0f), 0.25f));
    }
}

// Pits read as pits: wherever no ground runs along the lanes, a canal lies at the bottom, with its far wall.
void DressPits(Scene& scene, const LevelData& level, const WorldKit& kit, GameObject* looks) {
    std::vector<std::pair<float, float>> ground;
    for (const LevelData::Box& b : level.blocks)
        if (b.min.z <= 0.0f && b.max.z >= 0.0f) ground.push_back({b.min.x, b.max.x});
    std::sort(ground.begin(), ground.end());
    const glm::vec4 water(0.16f, 0.52f, 0.86f, 1.0f), ripple(0.72f, 0.9f, 1.0f, 1.0f);
    const glm::vec4 wall = glm::mix(kit.side, glm::vec4(0.2f, 0.22f, 0.3f, 1.0f), 0.45f);
    float reached = ground.empty() ? 0.0f : ground.front().second;
    for (std::size_t i = 1; i < ground.size(); ++i) {
        const float from = reached, to = ground[i].first;
        reached = std::max(reached, ground[i].second);
        if (to - from < 0.25f) continue;
        // Its banks: the tops of the ground on either side.
        float bank = std::numeric_limits<float>::max();
        for (const LevelData::Box& b : level.blocks)
            if (b.min.z <= 0.0f && b.max.z >= 0.0f &&
                (std::abs(b.max.x - from) < 0.01f || std::abs(b.min.x - to) < 0.01f))
                bank = std::min(bank, b.max.y);
        if (bank == std::numeric_limits<float>::max()) bank = level.LowestGround() + 1.0f;
        const float surface = bank - 2.4f, bottom = level.LowestGround() - kEarthDepth - 1.0f;
        const float width = to - from, middle = (from + to) * 0.5f;
        GameObject* canal = Look(scene, "PitWater", looks, {middle, (surface + bottom) * 0.5f, 0.0f});
        AddMesh(canal, engine::MeshBuilder::Box({width + 0.4f, surface - bottom, 6.2f}), water);
        for (float z : {-1.8f, 0.2f, 1.9f}) {
            GameObject* line = Look(scene, "PitRipple", looks, {middle, surface + 0.01f, z});
            AddMesh(line, engine::MeshBuilder::Box({width * 0.6f, 0.02f, 0.12f}), ripple);
        }
        GameObject* back = Look(scene, "PitWall", looks, {middle, (bank + bottom) * 0.5f, 3.25f});
        AddMesh(back, engine::MeshBuilder::Box({width + 0.4f, bank - 0.05f - bottom, 0.5f}), wall);
    }
}

void DressRails(Scene& scene, const LevelData& level, GameObject* looks) {
    const glm::vec4 metal(0.85f, 0.88f, 0.95f, 1.0f), post(0.95f, 0.45f, 0.35f, 1.0f);
    const float ground = level.LowestGround() + 1.0f;
    for (const LevelData::Rail& r : level.rails) {
        const float z = r.lane == 1 ? LevelBuilder::kFrontRailZ : LevelBuilder::kBackRailZ;
        const float length = r.to - r.from;
        const float t = LevelBuilder::kRailThickness;
        GameObject* bar = Look(scene, "RailLook", looks, {(r.from + r.to) * 0.5f, r.y - t * 0.5f, z});
        AddMesh(bar, engine::MeshBuilder::Box({length, t, t * 1.4f}), metal);
        if (!r.posts) continue;
        // Posts down to whatever is below the rail's ends (the ground's top at least).
        const float bottom = std::min(r.y - t, std::max(ground - 1.0f, r.y - 3.0f));
        for (float x = r.from + 0.3f; x <= r.to - 0.2f; x += std::max(2.5f, (length - 0.5f) / 4.0f)) {
            const float h = r.y - t - bottom;
            if (h <= 0.05f) break;
            GameObject* p = Look(scene, "RailPost", looks, {x, bottom + h * 0.5f, z});
            AddMesh(p, engine::MeshBuilder::Box({0.12f, h, 0.12f}), post);
        }
    }
}

void DressScenery(Scene& scene, const LevelData& level, const WorldKit& kit, GameObject* looks) {
    Scatter scatter(level.code);
    const float ground = [&] {
        float top = level.LowestGround();
        for (const LevelData::Box& b : level.blocks) top = std::max(top, b.max.y);
        // Scenery stands on the level's main ground: the top of its widest block.
        float widest = -1.0f, at = top;
        for (const LevelData::Box& b : level.blocks)
            if (b.max.x - b.min.x > widest) {
                widest = b.max.x - b.min.x;
                at = b.max.y;
            }
        return at;
    }();
    const float x0 = level.StartX() - 20.0f, x1 = std::max(level.EndX(), level.finishX) + 30.0f;

    // A floor under the scenery, behind the lanes, so buildings never float over a pit.
    GameObject* floor = Look(scene, "SceneryFloor", looks, {(x0 + x1) * 0.5f, ground - 0.55f, 9.0f});
    AddMesh(floor, engine::MeshBuilder::Box({x1 - x0, 1.0f, 12.0f}), glm::mix(kit.top, kit.side, 0.35f));
    if (kit.verge)
        for (float x = x0; x < x1; x += 10.0f) Place(kit.verge, looks, {x + 5.0f, ground + 0.02f, 4.0f});

    for (float x = x0; x < x1;) {
        const char* path = kit.back[scatter.Pick(kit.back.size())];
        Place(path, looks, {x + 4.0f, ground, 9.5f + scatter.Range(0.0f, 1.5f)});
        x += scatter.Range(8.5f, 11.0f);
    }
    for (float x = x0 + 3.0f; x < x1; x += scatter.Range(5.0f, 9.0f))
        Place(kit.middle[scatter.Pick(kit.middle.size())], looks,
              {x, ground, 5.0f + scatter.Range(0.0f, 1.0f)});
    if (std::string(kit.name) != "School")
        for (float x = x0; x < x1; x += scatter.Range(25.0f, 40.0f))
            Place("Props/Clouds", looks, {x, ground + 12.0f + scatter.Range(0.0f, 4.0f), 40.0f});
}

}  // namespace

void LevelDressing::Dress(Scene& scene, const LevelData& level) {
    const WorldKit& kit = KitFor(level.world);
    GameObject* looks = scene.CreateObject("Scenery");
    DressGround(scene, level, kit, looks);
    DressPits(scene, level, kit, looks);
    DressRails(scene, level, looks);
    DressScenery(scene, level, kit, looks);
    // The game mode switch shows one of them when the level starts: hard-only props by their tag, easy-only
    // ones as the children of one object. That object is there even when empty, so the switch always finds it.
    GameObject* easyAssets = scene.CreateObject("EasyAssets");
    for (const LevelData::Prop& prop : level.props) {
        GameObject* parent = prop.mode == "easy" ? easyAssets : looks;
        if (GameObject* go = Place(prop.model, parent, prop.at, prop.turn)) {
            go->transform().SetLocalScale(glm::vec3(prop.scale));
            if (prop.mode == "hard") go->tag = "HardAsset";
        }
    }

    if (scene.Find("Finish"))
        Place("Props/Finish", looks, {level.finishX + 1.0f, level.LowestGround() + 1.0f, 0.0f});

    // Until the skater is dressed in the player's outfit, it rides as the default character on the default
    // board (the model's feet at the capsule's bottom).
    if (GameObject* perso = scene.Find("Player/Perso", true);
        perso && perso->GetComponentsInChildren<engine::MeshRenderer>(true).empty()) {
        GameObject* look = scene.CreateObject("SkaterLook", perso);
        look->transform().SetLocalPosition({-0.1f, -1.0f, 0.0f});
        engine::ModelLibrary::Instantiate("Characters/Rufus", &look->transform());
        engine::ModelLibrary::Instantiate("Skates/skate", &look->transform());
    }

    // The skater's moves are drawn smoothly between physics steps, and so is the camera that follows it.
    GameObject* player = scene.Find("Player");
    if (player)
        if (auto* skater = player->GetComponent<Player>()) {
            auto* tumble = scene.CreateObject("CrashTumble")->AddComponent<CrashTumble>();
            tumble->player = skater;
            tumble->figure = scene.Find("Player/Perso", true);
        }
    if (player && !player->GetComponent<engine::Interpolated>()) player->AddComponent<engine::Interpolated>();
    if (GameObject* camera = scene.Find("Main Camera")) {
        camera->tag = "MainCamera";
        auto* cam = camera->GetComponent<engine::Camera>();
        if (!cam) cam = camera->AddComponent<engine::Camera>();
        if (player)
            camera->transform().SetPosition(player->transform().Position() + glm::vec3(4.0f, 2.4f, -12.0f));
        camera->transform().SetLocalEulerAngles({6.0f, 0.0f, 0.0f});
        if (!engine::ModelLibrary::ApplyWorld(kit.name, scene, cam))
            engine::Log::Warning("Level " + level.code + ": no look for the world '" + level.world + "'");
        auto* smooth = camera->GetComponent<engine::Interpolated>();
        if (!smooth) smooth = camera->AddComponent<engine::Interpolated>();
        smooth->follow = player;
    }
}
