#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"

namespace engine {
struct AsyncOperation;
}
namespace engine::ui {
class Label;
}

// Stands in for the level map until it lands: the scene "LevelSelection" lists the installed levels as
// buttons (number, stars earned, a padlock on locked ones), shows the cupcakes and the hearts, and plays a
// level when its button is tapped or validated, with the keys or a gamepad as well. The level chosen last
// (the end screen's next level moves it on) is selected when the scene opens. Starting the game without a
// scene or level opens it too.
class LevelSelectionStandIn : public engine::Component {
public:
    struct Entry {
        int number = 0;
        std::string code;
    };

    // Registers "LevelSelection", and makes the start-up stage open it until the start-up screens exist.
    static void Register();
    static void Build(engine::Scene& scene);
    // The registered level scenes, in play order.
    static std::vector<Entry> InstalledLevels();

    std::vector<Entry> levels;
    engine::Weak<engine::ui::Label> _labelCupcakes;
    engine::Weak<engine::ui::Label> _noHeartsLabel;
    engine::Weak<engine::GameObject> _loadingScreen;
    std::shared_ptr<engine::AsyncOperation> async;
    bool _askedForLoadingOnce = false;

    // Plays the level of this number, or shows that no heart is left.
    void PlayLevel(int number);

    void Start() override;
    void Update() override;
};
