#pragma once

#include <optional>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "gameplay/GhostFile.h"

namespace engine {
class Animator;
class GameObject;
}  // namespace engine

// The translucent skater of the level's best run (on the level's "Ghost" object), when the data folder
// keeps one: a copy of the player's skater, with nothing that could touch the run (no collider, effect,
// sound or trick logic), posed from the stored poses by the level's clock, a little behind the player's
// lane, and gone once the stored run's time is over or the player's run has ended.
class Ghost : public engine::Component {
public:
    // Whether ghosts show at all (`--no-ghost` turns them off).
    inline static bool enabled = true;
    static constexpr float kAlpha = 0.4f;
    // How far behind the player's lane the ghost skates, so that both are seen.
    static constexpr float kDepth = 2.0f;

    bool Loaded() const { return ghost_.has_value(); }
    engine::GameObject* Skater() const { return skater_.Get(); }

    void Awake() override;
    void LateUpdate() override;
    void OnDestroy() override;

private:
    void MakeSkater();
    void Pose(const GhostFile::Pose& a, const GhostFile::Pose& b, float k);

    std::optional<GhostFile> ghost_;
    engine::Weak<engine::GameObject> skater_;
    engine::Weak<engine::Animator> body_, board_;
    std::size_t cursor_ = 0;
    int framesSeen_ = 0;
};
