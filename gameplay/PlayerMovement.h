#pragma once

#include <deque>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/physics/CharacterMover.h"
#include "engine/physics/PhysicsWorld.h"
#include "gameplay/SkaterRules.h"

class ColliderGrind;

// The older skater controller of the test scene "skate1", for the same side-on levels as `Player`: no state
// string, no combo, crash, gauge, sound or objectives. Its own keys drive it (N charges and jumps, W pushes,
// grabs a rail and taps landings, R reloads, Space shows the developer markers); its landing windows run in
// frame time; its points are whole numbers shown times ten. Nothing in a level refers to it.
class PlayerMovement : public engine::Component {
public:
    static constexpr int kOk = SkaterRules::kOk;
    static constexpr int kGood = SkaterRules::kGood;
    static constexpr int kPerfect = SkaterRules::kPerfect;
    static constexpr float kFrontRailZ = 0.95f;
    static constexpr float kBackRailZ = 2.2f;

    engine::Weak<ColliderGrind> colliderGrind;
    engine::Weak<engine::CharacterMover> controller;
    // The board, the model root, the character, and the two body parts the markers colour.
    engine::Weak<engine::GameObject> skate;
    engine::Weak<engine::GameObject> perso;
    engine::Weak<engine::GameObject> rufus;
    engine::Weak<engine::GameObject> torso;
    engine::Weak<engine::GameObject> head;

    glm::vec3 moveDirection{0.0f};
    glm::vec3 lastPosition{0.0f};
    glm::vec3 lastMovement{0.0f};
    glm::vec3 hitNormal{0.0f};
    float speedVertical = 0.0f;  // kept, never used for motion
    float tempY = 99.0f;         // kept, never used for motion
    float gravity = 0.0f;
    float acceleration = 0.0f;
    float speedHorizontal = 0.0f;
    float friction = 0.0f;
    float airFriction = 0.0f;
    float stopFriction = 0.0f;
    float maxSpeedHorizontal = 0.0f;
    float maxSpeedFall = 0.0f;
    float prepareJumpTimer = 0.0f;
    float timerPlaquage = 0.0f;
    float delayBeforePlaquage = 0.2f;
    float delayAfterPlaquage = 0.18f;
    float lastDeltaTime = 0.0f;
    int currentScore = 0;
    int idFrame = 0;
    int plaquageRewardPush = 0;  // 1: a reward push is due, -1: a speed penalty is due
    int labelPlaquage = -1;
    engine::RaycastHit hit;
    bool grounded = false;
    bool raycasted = false;
    bool debug = false;
    bool onTimerBeforePlaquage = false;
    bool onTimerAfterPlaquage = false;
    bool shouldStop = false;
    bool isRotatingToZero = false;
    bool shouldJump = false;
    bool shouldPrepareJump = false;
    bool pushPressed = false;
    bool shouldPush = false;  // set by ButtonPush; no step reads it
    bool firstFrameAirOk = false;
    bool onGrind1 = false;
    bool onGrind2 = false;
    bool onTrick = false;
    bool okToStart = false;
    engine::Weak<engine::GameObject> debugSphere;
    engine::Weak<engine::GameObject> debugSphere2;
    engine::Weak<engine::GameObject> debugDir;

    // The on-screen buttons' entry points.
    void ButtonPrepareJump() { shouldPrepareJump = true; }
    void ButtonJump() {
        shouldPrepareJump = false;
        shouldJump = true;
    }
    void ButtonPush() { shouldPush = true; }
    void Push();

    void StartLevel() { okToStart = true; }
    void EndLevel();

    void ResolvePlaquage(int note);
    void ResolveTrick(int note);

    bool OnRail() const { return onGrind1 || onGrind2; }

    // The developer markers kept at most (the oldest go first): a trail of the last seconds.
    static constexpr std::size_t kMaxMarkers = 600;
    std::size_t MarkerCount() const { return markers_.size(); }

    void Start() override;
    void Update() override;
    void FixedUpdate() override;

private:
    // One physics step: the ground or air rules, the rail's end, the velocity, the move and its landing.
    void Step(float dt);
    void StepOnGround(float dt);
    void StepInAir();
    void LeaveRailPassed();
    void SetVelocity(float dt);
    void MoveAndLand(float dt);
    void TurnToRail();
    void Jump();
    void GrabRail();
    void SetLane(float z);
    void AddTrickPoints(float dt);
    glm::vec3 CarriedVelocity() const;
    void PlaceDebugMarkers();

    std::deque<engine::Weak<engine::GameObject>> markers_;
};
