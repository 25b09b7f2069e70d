#pragma once

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class Animator;
class GameObject;
namespace ui {
class Label;
}
}  // namespace engine
class PersonalisationInformation;

// Drives the skater's two state machines, the character's (on "Rufus_rig") and the board's (on "skate"),
// from the controller's moves, picks the trick of each jump from the player's selection, and chains the
// names of the current tricks in "UI Root/TricksLabel" until the chain is resolved. Sits on "Player/Perso";
// the machines are looked up again whenever they are gone, since the player's outfit replaces the models
// after the level has started.
class AnimationControllerPlayer : public engine::Component {
public:
    // A chain shows at most this many names; from the sixth on it begins with "...".
    static constexpr std::size_t kMaxNames = 6;
    static constexpr float kHideDelay = 0.75f;   // after the resolution, the label shrinks and fades
    static constexpr float kEraseDelay = 0.88f;  // and its text goes

    engine::Weak<engine::Animator> _anim;
    engine::Weak<engine::Animator> _animSkate;
    engine::Weak<engine::GameObject> _informationContainer;
    engine::Weak<engine::ui::Label> _tricksLabel;
    // Set while a chain is displayed: its presence marks a chain in progress.
    engine::Weak<PersonalisationInformation> _personalisationInformation;
    std::vector<std::string> _tricksList;  // translation keys of the chain's names
    int randTrick = 0;                     // index of this jump's trick in the selected tricks

    void Start() override;
    void Update() override;
    // The moves asked for during the frame start now, so that the next physics step sees them.
    void LateUpdate() override;

    void PushAnim();
    void PreJumpAnim();
    void JumpAnim();
    void LandAnim();
    void AirAnim();
    void GrindAnim();
    // The chain has been resolved: the label goes after a moment.
    void StopUpdateTricks();

    void UpdateSkateTricks(const std::string& trickName);
    void EraseText();

    // The character's base layer: the state it is in, or the one it is already fading into, so that a move
    // just started counts at once. "skate" (plain rolling, the only state a push starts from) without a
    // character machine.
    std::string BaseLayerState() const;

private:
    void FindMachines();
    void Trigger(const std::string& character, const std::string& board);
    engine::GameObject* FindUnderSkater(const std::string& name) const;

    bool triggered_ = false;  // a trigger was set since the last LateUpdate
};
