#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"

class LoadScenes;
namespace engine::ui {
class Label;
}

// A development screen, "BundleLoad" (--download-level CODE): opens one level of a bundle through
// LoadScenes, as the map does, showing the progress the map's loading screen shows, or the failure.
class BundleLevelOpener : public engine::Component {
public:
    static constexpr const char* kSceneName = "BundleLoad";
    // The level the screen opens (its number says which bundle holds it).
    inline static std::string level;

    static void Register();
    static void Build(engine::Scene& scene);

    engine::Weak<LoadScenes> loader;
    engine::Weak<engine::ui::Label> label;
    std::string failure;

    void Start() override;
    void Update() override;
};
