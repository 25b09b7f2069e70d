#pragma once

#include <string>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/physics/CharacterMover.h"
#include "engine/physics/PhysicsWorld.h"
#include "gameplay/SkaterRules.h"

namespace engine {
class ParticleSystem;
class TrailRenderer;
}  // namespace engine
namespace engine::ui {
class Sprite;
}  // namespace engine::ui
class AnimationControllerPlayer;
class ColliderGrind;

// The skater controller on the level's "Player" object. A string-keyed state machine ("onGround",
// "onTrick", "onGrind", "onAir") that moves the skater through the capsule mover once per physics step,
// turns the buttons' edge flags into jumps, pushes, rail grabs and landing taps, scores trick chains into
// the level run and reports crashes. Timings that read as seconds assume a 0.02 s physics step.
class Player : public engine::Component {
public:
    // Landing grades.
    static constexpr int kOk = SkaterRules::kOk;
    static constexpr int kGood = SkaterRules::kGood;
    static constexpr int kPerfect = SkaterRules::kPerfect;

    bool jumpKeyIsPressed = false;
    bool jumpKeyReleased = false;
    bool pushKeyPressed = false;
    engine::Weak<ColliderGrind> colliderGrind;
    engine::Weak<engine::GameObject> perso;
    engine::Weak<AnimationControllerPlayer> anim;
    std::string state;
    int currentGrind = 0;
    int frameGrind = 0;
    int frameAir = 0;
    int combo = 0;
    glm::vec3 moveDirection{0.0f};
    glm::vec3 lastPosition{0.0f};
    glm::vec3 lastMovement{0.0f};
    float gravity = 0.0f;
    float acceleration = 0.0f;
    float speedHorizontal = 0.0f;
    float friction = 0.0f;
    float airFriction = 0.0f;
    float maxSpeedHorizontal = 0.0f;
    float maxSpeedFall = 0.0f;
    float prepareJumpTimer = 0.0f;
    float maxPrepareJumpTimer = 0.0f;
    float timerPlaquage = 0.0f;
    float delayBeforePlaquage = 0.0f;
    float delayAfterPlaquage = 0.0f;
    float currentScore = 0.0f;
    float instantSpeed = 0.0f;
    float lastX = 0.0f;
    float timerNotMoving = 0.0f;
    engine::Weak<engine::CharacterMover> controller;
    engine::Weak<engine::ParticleSystem> particleCrash;
    engine::Weak<engine::GameObject> particleGrind;
    engine::Weak<engine::TrailRenderer> trailGrind;
    engine::Weak<engine::ParticleSystem> particlePlaquage1;
    engine::Weak<engine::ParticleSystem> particlePlaquage2;
    engine::Weak<engine::ParticleSystem> particlePlaquage3;
    engine::Weak<engine::GameObject> particleWind;
    engine::RaycastHit hit;
    bool grounded = false;
    bool raycasted = false;
    bool debug = false;
    bool onTimerBeforePlaquage = false;
    bool onTimerAfterPlaquage = false;
    bool shouldStop = false;
    bool onPrepareJump = false;
    bool okRaycastGrind = false;
    bool noFxPlaquage = false;
    bool hideFillJump = false;
    bool hasCrashed = false;
    bool hasPushed = false;
    engine::Weak<engine::GameObject> debugSphere;
    engine::Weak<engine::GameObject> debugSphere2;
    engine::Weak<engine::GameObject> debugDir;
    engine::Weak<engine::ui::Sprite> circleJump;
    engine::Weak<engine::ui::Sprite> fillJump;
    bool donceOnceCrash = false;
    float timerUpdateCombo = 0.0f;
    float _timerToPush = 1.2f;
    bool _runedTimerOnce = false;

    // Input entry points: the input hub, the HUD buttons and the split-screen touch call these. Before the
    // run starts, and for the rest of the frame that starts it, presses belong to the menus and are
    // dropped (a release still lets go).
    void JumpKeyPress() {
        if (ControlsLive()) jumpKeyIsPressed = true;
    }
    void JumpKeyRel() {
        jumpKeyIsPressed = false;
        if (ControlsLive()) jumpKeyReleased = true;
    }
    void PushPressDown() {
        if (ControlsLive()) pushKeyPressed = true;
    }
    bool ControlsLive() const { return runStarted_ && !startFrame_; }

    // Run control.
    void StartLevel();
    void EndLevel() { shouldStop = true; }
    void Crash();
    void GoToLevelSelect();
    void InitUIRef();
    void HideFillJump();

    void Push();
    void UpdateCombo();
    void ResolvePlaquage(int note);
    void ResolveTrick(int note);

    // Physics steps run since the level started (the trace numbers its lines by it).
    int StepCount() const { return steps_; }

    // Subscribed to the input hub's main-button, release and secondary-button events while enabled.
    void OnEnable() override;
    void OnDisable() override;
    void Start() override;
    void Update() override;
    void FixedUpdate() override;
    void LateUpdate() override;

private:
    void Step(float dt);
    void StepOnGround(float dt);
    void StepOnTrick(float dt);
    void StepOnGrind(float dt);
    void StepOnAir(float dt);
    void Move(float dt);
    bool NotFinite() const;
    void StopOnNotFinite();
    void Jump(float base, const glm::vec3& angleFrom);
    void RailGrab(float comboThreshold);
    void AddTrickPoints(float dt);
    void Charge(float dt);
    void UpdateJumpGauge();
    void SetGrindEffects(bool on);
    void StartAutoPushTimer();
    void CancelAutoPushTimer();
    void SetZ(float z);
    void PlaceDebugMarkers();
    bool AutoPush() const;

    int steps_ = 0;
    bool runStarted_ = false;
    bool startFrame_ = false;  // StartLevel ran in this frame
    bool nHeld_ = false;       // N went down while the controls were live
};
