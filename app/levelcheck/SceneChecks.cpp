/*
 * Checks a level first as data and then as the scene the game's own builder makes of it, gathering
 * one line of text for each problem. Texts and props need no scene, so they are looked up first
 * and their findings survive a failed build. The objectives and the pits come after the scene has
 * loaded, because those checks look at its objects and colliders. The checks share one problem
 * list that they append to, and an empty list means nothing was found.
 */
#include "SceneChecks.h"

#include <algorithm>
#include <cstdio>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/ModelLibrary.h"
#include "gameplay/CrashTrigger.h"
#include "i18n/Lang.h"
#include "level/Objective.h"
#include "level/ObjectiveManager.h"
#include "scenes/LevelBuilder.h"

namespace {

// How far below a pit's edge a crash volume may lie.
constexpr float kDeepestFall = 60.0f;

std::string Num(float v) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", v);
    return text;
}

// Compares by position: the list index counts from 0 and the slot names from 1, so objectives[0]
// belongs on "Obj1". The order of the children matters as much as their names.
void CheckObjectives(engine::Scene& scene, const LevelData& level, std::vector<std::string>& problems) {
    engine::GameObject* manager = scene.Find("ObjectiveManager");
    if (!manager || !manager->GetComponent<ObjectiveManager>()) {
        problems.push_back("the built level has no \"ObjectiveManager\"");
        return;
    }
    engine::Transform& slots = manager->transform();
    if (slots.ChildCount() != 3)
        problems.push_back("\"ObjectiveManager\" holds " + std::to_string(slots.ChildCount()) +
                           " objectives, not three");
    // Stops at the shorter of the two lists: a wrong number of slots is already reported above and
    // must not lead to an index past either end.
    for (int i = 0; i < slots.ChildCount() && i < static_cast<int>(level.objectives.size()); ++i) {
        engine::GameObject* slot = slots.GetChild(i)->gameObject();
        const std::string name = "Obj" + std::to_string(i + 1);
        const Objective* objective = slot->GetComponent<Objective>();
        if (slot->name != name || !objective || objective->typeObj != level.objectives[i].type)
            problems.push_back("objectives[" + std::to_string(i) + "]: expected on \"ObjectiveManager/" +
                               name + "\" as " + level.objectives[i].type + ", found \"" + slot->name + "\"" +
                               (objective ? " as " + objective->typeObj : " without an objective"));
    }
}

// An objective without specialDesc is passed over. When there is no "en" table, each text that is
// named counts as a problem.
void CheckTexts(const LevelData& level, std::vector<std::string>& problems) {
    const Lang::Table* en = Lang::TableOf("en");
    for (std::size_t i = 0; i < level.objectives.size(); ++i) {
        const auto& fields = level.objectives[i].fields;
        if (!fields.contains("specialDesc")) continue;
        const std::string key = fields.at("specialDesc").get<std::string>();
        if (!en || !en->count(key))
            problems.push_back("objectives[" + std::to_string(i) + "].specialDesc: \"" + key +
                               "\" is no key of the translation tables (content/i18n), the objective would "
                               "show no text");
    }
}

void CheckProps(const LevelData& level, std::vector<std::string>& problems) {
    for (std::size_t i = 0; i < level.props.size(); ++i)
        if (!engine::ModelLibrary::Has(level.props[i].model))
            problems.push_back("props[" + std::to_string(i) + "].model: \"" + level.props[i].model +
                               "\" is no model of the library (content/models)");
}

// A skater falling into a pit at depth 0 must meet a crash volume before anything else: else it falls
// for ever and the run never ends. Probed with small spheres going down (ray casts are not exact against
// a box as long as the level).
void CheckPits(const std::vector<LevelSurvey::Pit>& pits, std::vector<std::string>& problems) {
    const engine::PhysicsWorld* world = engine::PhysicsWorld::Active();
    if (!world) {
        problems.push_back("the built level has no physics world");
        return;
    }
    // Lowers a sphere of radius 0.2 in steps of 0.25, so neighbouring spheres overlap by 0.15 and
    // leave no gap on the line of fall. A solid collider ends the fall as well as a crash volume
    // does; other triggers are passed through.
    auto caught = [world](float x, float top) {
        for (float y = top; y > top - kDeepestFall; y -= 0.25f)
            for (engine::Collider* c : world->OverlapSphere({x, y, 0.0f}, 0.2f))
                if (!c->isTrigger || c->gameObject()->GetComponent<CrashTrigger>()) return true;
        return false;
    };
    for (const LevelSurvey::Pit& pit : pits) {
        // Starts 0.3 inside the near edge, moves on by 1.0 and keeps 0.3 off the far edge: a pit
        // from 10 to 12.5 is probed at 10.3, 11.3 and 12.2.
        for (float x = pit.from + 0.3f; x < pit.to; x += 1.0f) {
            const float at = std::min(x, pit.to - 0.3f);
            if (!caught(at, pit.edge - 0.3f)) {
                problems.push_back("the pit from x " + Num(pit.from) + " to " + Num(pit.to) +
                                   " has no crash volume under it at x " + Num(at) +
                                   ": a skater falling in would fall for ever");
                break;
            }
        }
    }
}

}  // namespace

std::vector<std::string> SceneChecks::Run(const LevelData& level, const std::vector<LevelSurvey::Pit>& pits) {
    std::vector<std::string> problems;
    CheckTexts(level, problems);
    CheckProps(level, problems);

    const std::string name = "levelcheck " + level.source;
    // The function keeps its own copy of the level, so it does not hang on the caller's reference
    // if the registry holds it after this call returns.
    engine::SceneManager::Register(name,
                                   [level](engine::Scene& scene) { LevelBuilder::Build(scene, level); });
    engine::Engine& engine = engine::Engine::Current();
    // Without the loaded scene the remaining checks would look at something other than this level.
    if (!engine.LoadScene(name)) {
        problems.push_back("the level could not be built");
        return problems;
    }
    CheckObjectives(engine.ActiveScene(), level, problems);
    CheckPits(pits, problems);
    return problems;
}
