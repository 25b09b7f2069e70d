#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class GameObject;
class Scene;
namespace ui {
class Label;
}
}  // namespace engine

// Tells the player, once per run and in their language, that progress cannot be saved (a read-only
// folder, a full disk, a save that is not a file), then gets out of the way. The game goes on either way.
// Lives on a persistent interface root of its own, so it shows over whatever scene is open.
class SaveProblemNotice : public engine::Component {
public:
    static constexpr float kShownSeconds = 6.0f;

    // The root "SaveProblemNotice" with its hidden banner and label, in `scene` (the persistent one).
    static engine::GameObject* Create(engine::Scene& scene);

    void Update() override;

    bool shown() const { return _shown; }

private:
    engine::Weak<engine::GameObject> _banner;
    engine::Weak<engine::ui::Label> _label;
    bool _shown = false;
    float _hideAt = 0;
};
