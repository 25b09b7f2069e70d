#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/anim/AnimatorController.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {

// Plays an AnimatorController on the bones below its object (found by name, the object itself as ".").
// Every Update it tests the transitions with the current parameters, advances the clips by the game's
// frame time and poses the bones. While a transition or a CrossFade runs, the state it left is still the
// current one (IsInState answers for it) until the fade ends.
class Animator : public Component {
public:
    Animator() = default;
    Animator(const Animator& other);

    std::shared_ptr<const AnimatorController> controller;
    float speed = 1.0f;

    // The controller of content/anim/<name>.json; false (and logged) when it cannot be read.
    bool SetController(const std::string& name);

    // layer -1: the first layer that has the state. Unknown states are logged and ignored.
    void Play(const std::string& state, int layer = -1, float normalizedTime = 0.0f);
    void CrossFade(const std::string& state, float seconds, int layer = -1, float normalizedTime = 0.0f);

    void SetTrigger(const std::string& name);
    void ResetTrigger(const std::string& name);
    bool IsTriggerSet(const std::string& name) const;
    void SetBool(const std::string& name, bool value);
    bool GetBool(const std::string& name) const;
    void SetFloat(const std::string& name, float value);
    float GetFloat(const std::string& name) const;
    void SetInteger(const std::string& name, int value);
    int GetInteger(const std::string& name) const;

    bool IsInState(int layer, const std::string& state) const;
    std::string CurrentStateName(int layer = 0) const;
    std::string NextStateName(int layer = 0) const;  // empty outside a transition
    float CurrentStateNormalizedTime(int layer = 0) const;
    bool IsInTransition(int layer = 0) const;
    bool HasState(int layer, const std::string& state) const;
    int LayerCount() const;

    // Runs the machine for dt seconds (Update does it with Time::deltaTime × speed) and poses the bones.
    void Advance(float dt);
    // Finds the bones again (after the model below was changed) and takes their current pose as rest.
    void Rebind();

    void Awake() override;
    void Update() override;

private:
    struct Pose {
        glm::vec3 position{0.0f};
        glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
        glm::vec3 scale{1.0f};
    };
    struct Bone {
        std::string name;
        Weak<GameObject> object;
        Pose rest;
    };
    struct LayerState {
        int current = -1;
        float time = 0.0f;  // seconds into the current state
        int next = -1;      // target of a running fade
        float nextTime = 0.0f;
        float fade = 0.0f;  // seconds of the fade
        float fadeElapsed = 0.0f;
        std::vector<Pose> from;     // pose the fade started from
        std::vector<Pose> pose;     // last pose of this layer
        std::vector<char> touched;  // bones this layer animates
    };

    void EnsureStarted();
    void IndexTransitions();
    int ResolveLayer(const std::string& state, int layer) const;
    bool ConditionsHold(const AnimatorController::Transition& t) const;
    void Consume(const AnimatorController::Transition& t);
    void StartFade(int layer, int to, float seconds, float normalizedTime);
    void SamplePose(int layer, int state, float time, std::vector<Pose>& out,
                    std::vector<char>& touched) const;
    void ApplyPose();
    float StateLength(int layer, int state) const;

    std::shared_ptr<const AnimatorController> bound_;
    std::vector<Bone> bones_;
    bool resolved_ = false;
    std::vector<std::vector<int>> trackBones_;  // clip → track → bone index
    // Per clip, made the first time the clip plays on these bones: every bone at rest with the clip's
    // one-key channels (most of them) applied and the bones it touches; a frame's sampling starts from it
    // and works out only the channels that change over time.
    struct ClipBase {
        bool made = false;
        std::vector<Pose> pose;
        std::vector<char> touched;
        std::vector<int> moving;  // tracks with a channel of more than one key
    };
    mutable std::vector<ClipBase> clipBases_;  // emptied whenever the bones are bound again
    const ClipBase& BaseOf(int clip) const;
    std::vector<LayerState> layers_;
    std::map<std::string, float> values_;  // parameters (triggers and bools as 0/1)
    // The controller's parameters in values_, by index: transitions test them without a name lookup.
    std::vector<float*> slots_;
    std::shared_ptr<const AnimatorController> slotsFor_;  // held, so its address is never another's
    // Each layer's transitions in the controller's order, from any state and by the state they leave, so a
    // frame tests only those that can fire. `gate` is the trigger or bool a transition needs first, when it
    // has one: most wait for a trigger, and one not set is passed over at once.
    struct Candidate {
        const AnimatorController::Transition* transition;
        const float* gate;
    };
    struct LayerTransitions {
        std::vector<Candidate> any;
        std::vector<std::vector<Candidate>> from;  // by state
    };
    std::vector<LayerTransitions> transitions_;
    // Kept between frames so that a frame's posing allocates nothing.
    std::vector<char> scratchTouched_;
    std::vector<Pose> scratchPose_;
};

}  // namespace engine
