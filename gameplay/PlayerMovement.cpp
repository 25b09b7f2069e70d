#include "gameplay/PlayerMovement.h"

#include <string>

#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/input/Keyboard.h"
#include "engine/render/MeshRenderer.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/Label.h"
#include "gameplay/ColliderGrind.h"
#include "gameplay/PlayerTrace.h"
#include "gameplay/SkaterBody.h"
#include "level/Main.h"
#include "level/R.h"
#include "ui/level/MenuManager.h"

namespace {

using SkaterRules::RoundEven;

MenuManager* Hud() {
    return R::get ? R::get->menu.Get() : nullptr;
}

std::string TimesTen(float whole) {
    return std::to_string(static_cast<long long>(whole)) + "0";
}

engine::GameObject* FindDeep(const engine::Transform& from, const std::string& name) {
    for (engine::Transform* child : from.Children()) {
        if (child->gameObject()->name == name) return child->gameObject();
        if (engine::GameObject* found = FindDeep(*child, name)) return found;
    }
    return nullptr;
}

// A part of the skater by name, found again when the outfit has replaced the model it was on.
engine::GameObject* Part(engine::Weak<engine::GameObject>& part, const engine::GameObject* under,
                         const std::string& name) {
    if (!part && under) part = FindDeep(under->transform(), name);
    return part.Get();
}

void PlayClip(engine::GameObject* model, const std::string& clip) {
    if (!model) return;
    engine::Animator* animator = model->GetComponent<engine::Animator>();
    if (!animator) animator = model->GetComponentInChildren<engine::Animator>(true);
    if (animator && animator->HasState(0, clip)) animator->Play(clip, 0);
}

void Tint(engine::GameObject* part, const glm::vec4& color) {
    if (!part) return;
    if (auto* mesh = part->GetComponent<engine::MeshRenderer>()) mesh->material.color = color;
}

}  // namespace

// ---------------------------------------------------------------- lifecycle

void PlayerMovement::Start() {
    engine::Transform& t = transform();
    if (!colliderGrind)
        if (engine::Transform* c = t.Find("ColliderGrind"))
            colliderGrind = c->gameObject()->GetComponent<ColliderGrind>();
    if (!perso)
        if (engine::Transform* c = t.Find("Perso")) perso = c->gameObject();
    controller = GetComponent<engine::CharacterMover>();
    if (!controller) engine::Log::Error("PlayerMovement: no capsule mover on \"" + gameObject()->name + "\"");

    stopFriction = 0.98f;
    firstFrameAirOk = true;
    labelPlaquage = -1;
    plaquageRewardPush = 0;
    hitNormal = glm::vec3(0.0f);
    SkaterRules::SetStartingMotion(*this);
    speedHorizontal = 0.0f;
    speedVertical = 0.0f;
    moveDirection = lastPosition = lastMovement = glm::vec3(0.0f);
}

void PlayerMovement::Update() {
    if (engine::Keyboard* keys = engine::Keyboard::Current()) {
        if (keys->IsHeld(engine::Key::N)) shouldPrepareJump = true;
        if (keys->WasReleased(engine::Key::N)) ButtonJump();
        if (keys->WasPressed(engine::Key::W)) {
            pushPressed = true;
            if (!onTimerAfterPlaquage) {
                onTimerBeforePlaquage = true;
                timerPlaquage = 0.0f;
            }
        }
        // Read here rather than in the physics step, so that a press in a frame without a step still counts.
        if (keys->WasPressed(engine::Key::Space)) debug = true;
        if (keys->WasPressed(engine::Key::R)) {
            engine::SceneManager::LoadScene("skate1");
            return;
        }
    }

    // The landing windows count frame time, not physics steps.
    const float dt = engine::Time::deltaTime;
    if (onTimerBeforePlaquage) {
        timerPlaquage += dt;
        if (timerPlaquage >= delayBeforePlaquage) {
            onTimerBeforePlaquage = false;
            timerPlaquage = 0.0f;
        }
    }
    if (onTimerAfterPlaquage) {
        if (const auto grade =
                SkaterRules::LateWindowGrade(timerPlaquage, dt, delayAfterPlaquage, pushPressed))
            ResolvePlaquage(*grade);
        pushPressed = false;  // a tap inside the window grades, it never pushes
    }

    if (onTrick)
        if (MenuManager* hud = Hud()) {
            if (hud->labelScore) hud->labelScore->text = TimesTen(static_cast<float>(currentScore));
            hud->ShowLabelScore();
        }
}

void PlayerMovement::FixedUpdate() {
    Step(engine::Time::deltaTime);
    PlayerTrace::Step(*this);
}

// ---------------------------------------------------------------- the physics step

void PlayerMovement::Step(float dt) {
    ++idFrame;
    lastMovement = transform().Position() - lastPosition;
    if (debug) PlaceDebugMarkers();
    raycasted = SkaterBody::GroundRay(transform(), controller.Get(), hit);
    if (raycasted) hitNormal = hit.normal;

    if (grounded)
        StepOnGround(dt);
    else
        StepInAir();
    if (OnRail()) LeaveRailPassed();
    SetVelocity(dt);
    MoveAndLand(dt);
    TurnToRail();

    if (onTrick) AddTrickPoints(dt);
    shouldJump = false;
    pushPressed = false;
}

void PlayerMovement::StepOnGround(float dt) {
    if (raycasted) {
        if ((plaquageRewardPush == 1 || pushPressed) && !OnRail() && !shouldStop) {
            Push();
            if (plaquageRewardPush == 1) plaquageRewardPush = 0;
        }
        moveDirection = glm::vec3(0.0f);
    } else {
        moveDirection = CarriedVelocity();
    }
    firstFrameAirOk = false;
    if (shouldPrepareJump && !shouldStop) prepareJumpTimer = std::min(prepareJumpTimer + dt, 1.0f);
    if (shouldJump && !shouldStop) {
        Jump();
        onGrind1 = false;
        onGrind2 = false;
        onTrick = true;
        SetLane(0.0f);
    }
}

void PlayerMovement::StepInAir() {
    // The first airborne step carries on with the last move's velocity.
    if (!firstFrameAirOk) {
        moveDirection = CarriedVelocity();
        firstFrameAirOk = true;
    }
    if (!isRotatingToZero && transform().EulerAngles().z != 0.0f) {
        isRotatingToZero = true;
        engine::Tweens::RotateLocal(transform(), glm::vec3(0.0f), 1.1f).SetEase(engine::Ease::InOutSine);
    }
    if (pushPressed) GrabRail();
}

// Running off the rail's end lands the skater as a GOOD landing, back in the lane of the ground.
void PlayerMovement::LeaveRailPassed() {
    const ColliderGrind* sensor = colliderGrind.Get();
    const bool touching = sensor && (onGrind1 ? sensor->touchingRail : sensor->touchingRail2);
    if (touching) return;
    onGrind1 = false;
    onGrind2 = false;
    ResolvePlaquage(kGood);
    SetLane(0.0f);
}

void PlayerMovement::SetVelocity(float dt) {
    moveDirection.x = speedHorizontal;
    // Pressed hard onto a rail while on it.
    moveDirection.y =
        SkaterRules::Fall(moveDirection.y, OnRail() ? gravity * 50.0f : gravity, dt, maxSpeedFall);
    if (!OnRail()) {
        const float keep = grounded ? (shouldStop ? stopFriction : friction) : airFriction;
        speedHorizontal = SkaterRules::Friction(speedHorizontal, keep);
    }
    if (plaquageRewardPush == -1) {
        speedHorizontal *= 0.6f;
        plaquageRewardPush = 0;
    }
}

// A touch-down in a trick grades a tap made just before it, or opens the late window.
void PlayerMovement::MoveAndLand(float dt) {
    const bool wasAirborne = !grounded;
    grounded = SkaterBody::Move(transform(), controller.Get(), moveDirection, dt, lastPosition);
    lastDeltaTime = dt;
    if (!grounded || !wasAirborne || !onTrick || OnRail()) return;
    if (onTimerBeforePlaquage) {
        ResolvePlaquage(SkaterRules::TapGrade(timerPlaquage, delayBeforePlaquage));
    } else {
        onTimerAfterPlaquage = true;
        timerPlaquage = 0.0f;
    }
}

// The model turns side-on to the rail it grinds.
void PlayerMovement::TurnToRail() {
    engine::GameObject* model = perso.Get();
    if (!model) return;
    glm::vec3 angles = model->transform().LocalEulerAngles();
    angles.y = OnRail() ? 45.0f : 0.0f;
    model->transform().SetLocalEulerAngles(angles);
}

// A change of lane is no movement: the velocity carried into the air is the last move's only, or a skater
// leaving a rail would fly off sideways at the lane's distance per step.
void PlayerMovement::SetLane(float z) {
    lastPosition.z += z - transform().Position().z;
    SkaterBody::SetZ(transform(), z);
}

glm::vec3 PlayerMovement::CarriedVelocity() const {
    return lastDeltaTime > 0.0f ? lastMovement / lastDeltaTime : glm::vec3(0.0f);
}

// Off rails the points come in fives on every fifth step, on a rail every step.
void PlayerMovement::AddTrickPoints(float dt) {
    const int points = static_cast<int>(SkaterRules::TrickPoints(moveDirection.x, dt, 5.0f));
    if (OnRail())
        currentScore += points;
    else if (idFrame % 5 == 0)
        currentScore += 5 * points;
}

// ---------------------------------------------------------------- moves

void PlayerMovement::Jump() {
    // Added to the vertical velocity, not put in its place.
    moveDirection.y +=
        SkaterRules::JumpImpulse(speedHorizontal, 9.0f, lastMovement, 6.5f, prepareJumpTimer, 5.0f);
    prepareJumpTimer = 0.0f;
    isRotatingToZero = false;
    PlayClip(Part(skate, perso.Get(), "skate"), "Flip");
    PlayClip(Part(rufus, perso.Get(), "Rufus_rig"), "Jump");
    PlayerTrace::Event(*this, "jump");
}

void PlayerMovement::GrabRail() {
    const ColliderGrind* sensor = colliderGrind.Get();
    if (!sensor || OnRail()) return;
    if (sensor->touchingRail) {
        onGrind1 = true;
        SetLane(kFrontRailZ);
    } else if (sensor->touchingRail2) {
        onGrind2 = true;
        SetLane(kBackRailZ);
    }
}

void PlayerMovement::Push() {
    speedHorizontal = SkaterRules::Pushed(speedHorizontal, acceleration, maxSpeedHorizontal);
}

void PlayerMovement::EndLevel() {
    engine::Log::Info("End level");
    shouldStop = true;
}

// ---------------------------------------------------------------- landing resolution

void PlayerMovement::ResolvePlaquage(int note) {
    onTimerBeforePlaquage = false;
    onTimerAfterPlaquage = false;
    timerPlaquage = 0.0f;
    ResolveTrick(note);
}

void PlayerMovement::ResolveTrick(int note) {
    onTrick = false;
    if (!okToStart) return;
    const float factor = note == kPerfect ? 1.5f : note == kGood ? 1.0f : 0.5f;
    if (note == kPerfect) plaquageRewardPush = 1;
    if (note == kOk) plaquageRewardPush = -1;
    const float points = static_cast<float>(currentScore);
    const float shown = RoundEven(points * factor);
    const int score = static_cast<int>(RoundEven(points * 10.0f * factor));

    MenuManager* hud = Hud();
    if (hud && hud->labelFinalScore) hud->labelFinalScore->text = TimesTen(shown);
    if (R::get && R::get->main) R::get->main->hiddenScore += score;
    if (hud) {
        if (hud->labelScore) hud->labelScore->text = TimesTen(points);
        hud->SetLabelPlaquage(note);
    }
    PlayerTrace::Resolve(*this, note, score);
    currentScore = 0;
}

// ---------------------------------------------------------------- developer markers

void PlayerMovement::PlaceDebugMarkers() {
    const SkaterBody::Markers made =
        SkaterBody::PlaceMarkers(transform().Position(), grounded, lastMovement, debugSphere.Get(),
                                 debugSphere2.Get(), debugDir.Get());
    for (engine::GameObject* copy : {made.sphere, made.dir})
        if (copy) markers_.emplace_back(copy);
    // A marker a step would fill the scene for as long as it runs: only the latest stay.
    while (markers_.size() > kMaxMarkers) {
        if (engine::GameObject* old = markers_.front().Get()) engine::Destroy(old);
        markers_.pop_front();
    }
    // Body: green on the ground, red in the air; head: blue on a rail, yellow in a trick.
    engine::GameObject* character = Part(rufus, perso.Get(), "Rufus_rig");
    Tint(Part(torso, character, "Spine_02"),
         grounded ? glm::vec4(0.3f, 1.0f, 0.3f, 1.0f) : glm::vec4(1.0f, 0.3f, 0.3f, 1.0f));
    Tint(Part(head, character, "Head"), OnRail()  ? glm::vec4(0.3f, 0.5f, 1.0f, 1.0f)
                                        : onTrick ? glm::vec4(1.0f, 0.9f, 0.2f, 1.0f)
                                                  : glm::vec4(1.0f));
}
