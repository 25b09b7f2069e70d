#include "scenes/Skate1Scene.h"

#include <optional>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Log.h"
#include "engine/platform/DataFolder.h"
#include "gameplay/InputManager.h"
#include "gameplay/PlayerMovement.h"
#include "level/LevelLoader.h"
#include "level/Main.h"
#include "level/R.h"
#include "scenes/LevelBuilder.h"

namespace {

// The level run knows only `Player`: here the run's start, when the start menu is left, starts the older
// controller, so that its landings are scored. The input hub's main button (Space, the gamepad's south
// button) is bound to its jump buttons; its push button would do nothing, so it is left unbound.
class Skate1Wiring : public engine::Component {
public:
    engine::Weak<PlayerMovement> skater;

    void OnEnable() override {
        InputManager::mainButtonEvent.Add(this, &Skate1Wiring::PrepareJump);
        InputManager::mainButtonReleaseEvent.Add(this, &Skate1Wiring::Jump);
    }
    void OnDisable() override {
        InputManager::mainButtonEvent.Remove(this, &Skate1Wiring::PrepareJump);
        InputManager::mainButtonReleaseEvent.Remove(this, &Skate1Wiring::Jump);
    }
    void Update() override {
        const Main* main = R::get ? R::get->main.Get() : nullptr;
        if (started_ || !main || !main->onPlay || !skater) return;
        skater->StartLevel();
        started_ = true;
    }

private:
    void PrepareJump() {
        if (skater && started_) skater->ButtonPrepareJump();
    }
    void Jump() {
        if (skater && started_) skater->ButtonJump();
    }
    bool started_ = false;
};

}  // namespace

void BuildMovementLevel(engine::Scene& scene, const LevelData& level) {
    LevelBuilder::Build(scene, level, LevelBuilder::Skater::Movement);
    auto* wiring = scene.CreateObject("Skate1Wiring")->AddComponent<Skate1Wiring>();
    if (engine::GameObject* skater = scene.Find("Player"))
        wiring->skater = skater->GetComponent<PlayerMovement>();
}

void BuildSkate1Scene(engine::Scene& scene) {
    std::string error;
    std::optional<LevelData> level =
        LevelLoader::Load(engine::ContentPath() / "levels" / "M1N1.json", &error);
    if (!level) {
        engine::Log::Error("skate1: " + error);
        scene.CreateObject("Main Camera");
        return;
    }
    // Its own scene, not M1N1 (whose tutorial the interface would build).
    level->code = "skate1";
    // M1N1 has no rails: the test scene hangs a front and a back one over its flat stretches to grind on.
    level->rails.push_back({"TestRailFront", 1, 50.0f, 90.0f, 1.5f});
    level->rails.push_back({"TestRailBack", 2, 150.0f, 190.0f, 1.5f});
    BuildMovementLevel(scene, *level);
}
