/*
 * Builds and runs a small scene that opens one level through LoadScenes and reports on it in a
 * label. Build wires the label and the loader to the opener, and Start finds the level's bundle
 * and begins the load. Update then rewrites the label from SaveManager's progress or from the
 * failure text.
 */
#include "frontend/BundleLevelOpener.h"

#include <algorithm>

#include "engine/core/SceneManager.h"
#include "engine/ui/Label.h"
#include "engine/ui/UIRoot.h"
#include "frontend/BundleSettings.h"
#include "frontend/LoadScenes.h"
#include "progress/SaveData.h"
#include "progress/SaveManager.h"

void BundleLevelOpener::Register() { engine::SceneManager::Register(kSceneName, Build); }

void BundleLevelOpener::Build(engine::Scene& scene) {
    scene.CreateObject("Main Camera");
    engine::GameObject* root = engine::ui::UIRoot::Create(scene);
    engine::GameObject* loading = scene.CreateObject("LoadingScreen", root);
    auto* text = scene.CreateObject("Label", loading)->AddComponent<engine::ui::Label>();
    text->fontSize = 40;
    text->text = "";
    engine::GameObject* manager = scene.CreateObject("MenuManager");
    auto* opener = manager->AddComponent<BundleLevelOpener>();
    opener->loader = manager->AddComponent<LoadScenes>();
    opener->label = text;
}

void BundleLevelOpener::Start() {
    LoadScenes* load = loader.Get();
    const auto& codes = SaveData::LevelCodes();
    const auto it = std::find(codes.begin(), codes.end(), level);
    // List positions start at 0 and level numbers at 1, so the sixteenth code gives 16. An unknown
    // code gives 0, for which BundleOfLevel returns an empty name.
    const int number = it == codes.end() ? 0 : static_cast<int>(it - codes.begin()) + 1;
    load->sceneAssetBundle = BundleSettings::BundleOfLevel(number);
    load->sceneName = level;
    // Added before the load begins, so a failure reported during BeginStartScene is caught as
    // well.
    load->failed.Add([this](const std::string& why) { failure = why; });
    if (!load->BeginStartScene()) failure = "the download could not start";
}

void BundleLevelOpener::Update() {
    engine::ui::Label* text = label.Get();
    if (!text) return;
    const float p = SaveManager::singleton ? SaveManager::singleton->_progressBar : 0.0f;
    // A failure outranks progress. A value of 42.7 shows as 42%, and at 0.01 or below the label
    // keeps its text.
    if (!failure.empty())
        text->text = failure;
    else if (p == 100.0f)
        text->text = "Loading...";
    else if (p > 0.01f)
        text->text = "Downloading: " + std::to_string(static_cast<int>(p)) + "%";
}
