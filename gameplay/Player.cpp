/*
 * Runs the skater as a machine of four states, rolling, trick, grind and air, advanced by one Step
 * per FixedUpdate. Update latches key presses into flags that the next full step consumes. The
 * handler of the current state adjusts moveDirection and speedHorizontal, calls Move, and then
 * picks the next state from grounded. Tricks and grinds add to currentScore and combo, which a
 * landing grade turns into the final points through ResolvePlaquage and ResolveTrick. StartLevel
 * opens the run, and hasCrashed stops the handlers for good.
 */
#include "gameplay/Player.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Lookup.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/input/Keyboard.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/TrailRenderer.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/Label.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/WidgetTweens.h"
#include "gameplay/AnimationControllerPlayer.h"
#include "gameplay/ColliderGrind.h"
#include "gameplay/InputManager.h"
#include "gameplay/PlayerTrace.h"
#include "gameplay/SkaterBody.h"
#include "gameplay/SkaterRules.h"
#include "gameplay/SoundManagerIngame.h"
#include "level/Main.h"
#include "level/ObjectiveManager.h"
#include "level/R.h"
#include "progress/ComfortSettings.h"
#include "progress/SaveManager.h"
#include "services/MusicSound.h"
#include "ui/level/MenuManager.h"

namespace {

const char* const kOnGround = "onGround";
const char* const kOnTrick = "onTrick";
const char* const kOnGrind = "onGrind";
const char* const kOnAir = "onAir";
const char* const kAutoPushTimer = "autoPushTimer";
const char* const kLandingPush = "landingPush";
const glm::vec3 kUp{0.0f, 1.0f, 0.0f};

// This lookup and the three below give null when R or the member is absent. The callers test the
// result, so a scene without a HUD, sounds or objectives still steps.
Main* TheMain() {
    return R::get ? R::get->main.Get() : nullptr;
}
MenuManager* Hud() {
    return R::get ? R::get->menu.Get() : nullptr;
}
SoundManagerIngame* Sound() {
    return R::get ? R::get->_soundManager.Get() : nullptr;
}
ObjectiveManager* Objectives() {
    return R::get ? R::get->objManager.Get() : nullptr;
}

using SkaterRules::RoundEven;

// Halves round away from zero, so 12.5 is shown as "13".
std::string Whole(float v) {
    return std::to_string(static_cast<long long>(std::llround(v)));
}

}  // namespace

// Without a save manager (a bare test scene) the skater pushes by itself, as a fresh game does.
bool Player::AutoPush() const {
    return SaveManager::singleton ? SaveManager::singleton->_modeAutoPush : true;
}

// ---------------------------------------------------------------- lifecycle

void Player::OnEnable() {
    // The events are static and outlive this object, so OnDisable has to remove the same three
    // pairs or they would go on calling a skater that is gone.
    InputManager::mainButtonEvent.Add(this, &Player::JumpKeyPress);
    InputManager::secondaryButtonEvent.Add(this, &Player::PushPressDown);
    InputManager::mainButtonReleaseEvent.Add(this, &Player::JumpKeyRel);
}

void Player::OnDisable() {
    InputManager::mainButtonEvent.Remove(this, &Player::JumpKeyPress);
    InputManager::secondaryButtonEvent.Remove(this, &Player::PushPressDown);
    InputManager::mainButtonReleaseEvent.Remove(this, &Player::JumpKeyRel);
}

void Player::Start() {
    engine::GameObject* self = gameObject();
    colliderGrind = engine::FindBelow<ColliderGrind>(self, "ColliderGrind");
    particleCrash = engine::FindBelow<engine::ParticleSystem>(self, "ParticleCrash");
    particleGrind = engine::FindBelow(self, "ParticleGrind");
    if (particleGrind) trailGrind = particleGrind->GetComponentInChildren<engine::TrailRenderer>(true);
    particlePlaquage1 = engine::FindBelow<engine::ParticleSystem>(self, "ParticlePlaquage1");
    particlePlaquage2 = engine::FindBelow<engine::ParticleSystem>(self, "ParticlePlaquage2");
    particlePlaquage3 = engine::FindBelow<engine::ParticleSystem>(self, "ParticlePlaquage3");
    perso = engine::FindBelow(self, "Perso");
    if (engine::GameObject* camera = engine::GameObject::Find("Main Camera");
        camera && camera->transform().ChildCount() > 0)
        particleWind = camera->transform().GetChild(0)->gameObject();
    controller = GetComponent<engine::CharacterMover>();
    if (!controller) engine::Log::Error("Player: no capsule mover on \"" + gameObject()->name + "\"");

    // The skater begins in the air, so the first steps let it fall and StepOnAir puts it on the
    // ground.
    state = kOnAir;
    moveDirection = glm::vec3(0.0f);
    lastPosition = glm::vec3(0.0f);
    SkaterRules::SetStartingMotion(*this);
    maxPrepareJumpTimer = 1.0f;
    // The two landing windows in seconds: a tap counts up to 0.22 before touchdown or 0.15 after
    // it. Both are set afresh before the assist factor, so the factor never applies twice.
    delayBeforePlaquage = 0.22f;
    delayAfterPlaquage = 0.15f;
    if (ComfortSettings::Current().landingAssist) {
        delayBeforePlaquage *= ComfortSettings::kAssistFactor;
        delayAfterPlaquage *= ComfortSettings::kAssistFactor;
    }
    SetGrindEffects(false);

    if (SaveManager* save = SaveManager::singleton) {
        ++save->_videoStartLevel;
        ++save->_videoStartLevelInter30;
        save->SaveGame();
    }
}

void Player::Update() {
    if (engine::Keyboard* keys = engine::Keyboard::Current()) {
        // N and W also close the tutorial and start the run: only presses made in the run count.
        if (keys->WasPressed(engine::Key::N) && ControlsLive()) nHeld_ = true;
        if (nHeld_ && keys->IsHeld(engine::Key::N)) jumpKeyIsPressed = true;
        // The release flag stays up until a step has run to its end, so a frame without a physics
        // step does not lose the jump. nHeld_ keeps out a release whose press came before the run.
        if (keys->WasReleased(engine::Key::N) && nHeld_) {
            nHeld_ = false;
            jumpKeyIsPressed = false;
            jumpKeyReleased = true;
        }
        if (keys->WasPressed(engine::Key::W) && ControlsLive()) pushKeyPressed = true;
        if (keys->WasPressed(engine::Key::Space)) debug = !debug;
    }

    if (SoundManagerIngame* sound = Sound()) {
        // The trail's object is switched by SetGrindEffects, so the grinding sound follows the
        // effects and not the state string.
        if (trailGrind && trailGrind->gameObject()->ActiveInHierarchy())
            sound->StartGrindSound();
        else
            sound->StopGrindSound();
    }

    // A fresh fade every frame: the ring eases towards its target while the gauge shows, out when hidden.
    if (engine::ui::Sprite* ring = circleJump.Get()) {
        engine::ui::Fade(ring, ring->IsEnabled() ? 0.65f : 0.0f, 0.25f)
            .SetDelay(0.15f)
            .SetEase(engine::Ease::OutSine);
    }
}

void Player::FixedUpdate() {
    ++steps_;
    Step(engine::Time::deltaTime);
    PlayerTrace::Step(*this);
}

void Player::LateUpdate() {
    startFrame_ = false;
}

// ---------------------------------------------------------------- the physics step

void Player::Step(float dt) {
    Main* main = TheMain();
    const bool onPlay = main && main->onPlay;
    // Outside play this drops the pending auto push and landing push at every step, so neither can
    // fire after the run has ended.
    if (!onPlay) CancelInvoke();

    const glm::vec3 position = transform().Position();
    // donceOnceCrash is shared with the standstill check below and StopOnNotFinite. Whichever
    // comes first reports the crash, and the others then stay quiet.
    if (position.z < -2.0f && !donceOnceCrash) {
        if (main) main->PlayerCrash();
        donceOnceCrash = true;
    }

    instantSpeed = position.x - lastX;
    lastX = position.x;
    // instantSpeed is the distance in x covered by one step, not a speed per second. With a step
    // of 0.02 s, 0.03 means 1.5 units per second, and about 13 slow steps in a row end the run.
    // Waiting before the first push does not count, and shouldStop holds the crash back so that
    // the skater may come to rest.
    if (instantSpeed < 0.03f && hasPushed) {
        timerNotMoving += dt;
        if (timerNotMoving > 0.25f && !donceOnceCrash && !shouldStop) {
            if (main) main->PlayerCrash();
            donceOnceCrash = true;
        }
    } else {
        timerNotMoving = 0.0f;
    }

    if (hasCrashed) return;
    if (NotFinite()) return StopOnNotFinite();

    // Taken before the handler moves the skater again. The handlers divide it by dt to get the
    // velocity actually reached, and Jump passes it on as the angle to leap from.
    lastMovement = transform().Position() - lastPosition;
    if (debug) PlaceDebugMarkers();

    raycasted = SkaterBody::GroundRay(transform(), controller.Get(), hit);

    // One handler runs per step, so a state set inside it takes effect at the next step.
    if (state == kOnGround)
        StepOnGround(dt);
    else if (state == kOnTrick)
        StepOnTrick(dt);
    else if (state == kOnGrind)
        StepOnGrind(dt);
    else if (state == kOnAir)
        StepOnAir(dt);

    if (particleWind) particleWind->SetActive(moveDirection.x > 17.0f);
    // Release and push are signals for a single step and are cleared here, after the handler has
    // seen them. jumpKeyIsPressed is a level that lasts as long as the key is held, so it stays.
    jumpKeyReleased = false;
    pushKeyPressed = false;
    UpdateJumpGauge();
}

void Player::Move(float dt) {
    grounded = SkaterBody::Move(transform(), controller.Get(), moveDirection, dt, lastPosition);
    // Tested again right after the move, so a bad result is caught in the step that produced it.
    if (NotFinite()) StopOnNotFinite();
}

bool Player::NotFinite() const {
    const glm::vec3 p = transform().Position();
    return !std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z) ||
           !std::isfinite(speedHorizontal) || !std::isfinite(moveDirection.x) ||
           !std::isfinite(moveDirection.y) || !std::isfinite(moveDirection.z);
}

// A number gone wrong would carry the skater nowhere for ever: the run ends as a crash where it was last
// sound.
void Player::StopOnNotFinite() {
    engine::Log::Error("Player: the skater's position or speed is not a number; the run ends as a crash");
    const bool sound =
        std::isfinite(lastPosition.x) && std::isfinite(lastPosition.y) && std::isfinite(lastPosition.z);
    transform().SetPosition(sound ? lastPosition : glm::vec3(0.0f));
    speedHorizontal = 0.0f;
    moveDirection = glm::vec3(0.0f);
    lastMovement = glm::vec3(0.0f);
    // hasCrashed is tested after PlayerCrash, so the crash effect does not play twice if that call
    // already crashed the skater. With no Main, the direct call still ends the run.
    if (!donceOnceCrash) {
        donceOnceCrash = true;
        if (Main* main = TheMain()) main->PlayerCrash();
    }
    if (!hasCrashed) Crash();
}

void Player::StepOnGround(float dt) {
    if (SoundManagerIngame* sound = Sound()) {
        if (speedHorizontal > 1.0f)
            sound->StartOnGroundSound();
        else
            sound->StopOnGroundSound();
    }

    // A board tipped steeply nose-down is set straight again; the bounds themselves are left alone.
    const float tilt = transform().EulerAngles().z;
    // A tilt of 285 is reset, while 300 or 310 is kept. The identity rotation clears the other two
    // axes as well.
    if (tilt > 270.0f && tilt < 300.0f) transform().SetRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));

    // Open after a landing that had no early tap. LateWindowGrade gives no value while the grade
    // is undecided; once it does, ResolvePlaquage closes the window, so a landing is graded once.
    if (onTimerAfterPlaquage) {
        if (const auto grade =
                SkaterRules::LateWindowGrade(timerPlaquage, dt, delayAfterPlaquage, pushKeyPressed))
            ResolvePlaquage(*grade);
        pushKeyPressed = false;  // a tap inside the window grades, it never pushes
    }

    const bool autoPush = AutoPush();
    if (!autoPush && pushKeyPressed && !jumpKeyIsPressed) Push();

    if (autoPush) {
        Main* main = TheMain();
        if (speedHorizontal > 1.0f && main && main->onPlay && !jumpKeyIsPressed) {
            // The flag keeps the timer from being started anew at every step. The timer's own
            // callback lowers it, which lets the next step arm the following push. Holding jump or
            // slowing to 1 or less cancels the wait.
            if (!_runedTimerOnce) StartAutoPushTimer();
            _runedTimerOnce = true;
        } else {
            CancelAutoPushTimer();
            _runedTimerOnce = false;
        }
    }

    if (jumpKeyIsPressed && !onTimerAfterPlaquage) Charge(dt);

    // With ground under the ray the fall restarts from zero, so falling speed does not build up
    // while rolling. Without it the last displacement becomes the velocity: -0.1 in y over 0.02 s
    // gives -5, and the skater leaves an edge with the motion it had.
    moveDirection = raycasted ? glm::vec3(0.0f) : lastMovement / dt;

    // Has to follow the reset above, which would wipe out the impulse. Jump also changes the
    // state, so the ground check after Move leaves the new trick alone.
    if (jumpKeyReleased && !shouldStop && onPrepareJump) {
        Jump(9.5f, lastMovement);
        if (SoundManagerIngame* sound = Sound()) sound->PlaySound(sound->_jumpSkate);
    }

    moveDirection.x = speedHorizontal;
    moveDirection.y = SkaterRules::Fall(moveDirection.y, gravity, dt, maxSpeedFall);

    const float keep = shouldStop ? friction * 0.96f : friction;
    speedHorizontal = SkaterRules::Friction(speedHorizontal, keep);

    Move(dt);
    if (state == kOnGround && !grounded) {
        // Restarting the count gives StepOnAir seven steps in which a jump charged on the ground
        // still works after rolling off an edge.
        frameAir = 0;
        state = kOnAir;
    }
}

void Player::StepOnTrick(float dt) {
    CancelAutoPushTimer();
    _runedTimerOnce = false;
    timerUpdateCombo += dt;
    AddTrickPoints(dt);

    // A tap opens the early window and timerPlaquage counts from it; more taps inside it change
    // nothing. With a window of 0.22, a tap 0.1 s before touchdown is graded on landing, while one
    // 0.3 s before has expired and the landing opens the late window instead.
    if (pushKeyPressed || onTimerBeforePlaquage) {
        if (!onTimerBeforePlaquage) {
            onTimerBeforePlaquage = true;
            timerPlaquage = 0.0f;
        }
        timerPlaquage += dt;
        if (timerPlaquage >= delayBeforePlaquage) {
            onTimerBeforePlaquage = false;
            timerPlaquage = 0.0f;
        }
    }

    moveDirection.y = SkaterRules::Fall(moveDirection.y, gravity, dt, maxSpeedFall);
    Move(dt);

    if (grounded) {
        if (onTimerBeforePlaquage) {
            ResolvePlaquage(SkaterRules::TapGrade(timerPlaquage, delayBeforePlaquage));
        } else {
            onTimerAfterPlaquage = true;
            timerPlaquage = 0.0f;
        }
        if (anim) anim->LandAnim();
        if (SoundManagerIngame* sound = Sound()) sound->PlaySound(sound->_landSkate);
        state = kOnGround;
    } else if (pushKeyPressed) {
        // The tap that opens the early window also reaches for a rail.
        RailGrab(0.5f);
    }
}

void Player::StepOnGrind(float dt) {
    CancelAutoPushTimer();
    _runedTimerOnce = false;
    SetGrindEffects(true);
    if (raycasted) okRaycastGrind = true;
    AddTrickPoints(dt);
    if (jumpKeyIsPressed) Charge(dt);

    if (grounded) moveDirection = raycasted ? glm::vec3(0.0f) : lastMovement / dt;

    if (jumpKeyReleased && onPrepareJump) {
        SetZ(0.0f);
        Jump(9.5f, lastMovement);
        currentGrind = 0;
        okRaycastGrind = false;
        SetGrindEffects(false);
    }

    moveDirection.x = speedHorizontal;
    // Pressed hard onto the rail while on it, but a rail that ends under a skater who had found it lets
    // the skater fall normally.
    const bool leftTheRail = !raycasted && okRaycastGrind;
    // After a jump off the rail the state is already "onTrick", so the impulse meets plain
    // gravity. Fifty times that would pull the skater straight back down.
    const float g = (state == kOnGrind && !leftTheRail) ? gravity * 50.0f : gravity;
    moveDirection.y = SkaterRules::Fall(moveDirection.y, g, dt, maxSpeedFall);

    Move(dt);

    // A grab places the skater above the rail, so the first three steps (frameGrind 0 to 2) may be
    // ungrounded without ending the grind.
    if (state == kOnGrind && !grounded && frameGrind > 2) {
        SetZ(0.0f);
        frameAir = 0;
        okRaycastGrind = false;
        state = kOnAir;
        SetGrindEffects(false);
    }
    if (state == kOnGrind && grounded) {
        const ColliderGrind* sensor = colliderGrind.Get();
        const bool onRail = sensor && (currentGrind == 2 ? sensor->touchingRail2 : sensor->touchingRail);
        // Grounded but touching no rail means the skater has come down on the floor. Such an exit
        // needs no tap and is graded kGood.
        if (!onRail) {
            SetZ(0.0f);
            currentGrind = 0;
            ResolvePlaquage(kGood);
            okRaycastGrind = false;
            state = kOnGround;
            if (anim) anim->LandAnim();
            SetGrindEffects(false);
        }
    }
    ++frameGrind;
}

void Player::StepOnAir(float dt) {
    CancelAutoPushTimer();
    _runedTimerOnce = false;

    // Counts 0 to 6 still accept a charged jump. The next step settles the phase and parks the
    // count at 999, so this runs once until a new fall sets it back to 0.
    if (frameAir < 7) {
        if (jumpKeyReleased && !shouldStop && onPrepareJump) {
            glm::vec3 flat = lastMovement;
            // Leaving a rail shifts the skater sideways to z 0. That shift is not travel and must
            // not enter the jump angle.
            flat.z = 0.0f;
            Jump(10.0f, flat);
        }
        ++frameAir;
    } else if (frameAir != 999) {
        // The air phase is settled once: a chain still open is scored without a landing effect.
        if (combo != 0) {
            noFxPlaquage = true;
            ResolvePlaquage(kOk);
        }
        if (anim) anim->AirAnim();
        frameAir = 999;
        onPrepareJump = false;
    }

    moveDirection.y = SkaterRules::Fall(moveDirection.y, gravity, dt, maxSpeedFall);
    speedHorizontal = SkaterRules::Friction(speedHorizontal, airFriction);

    Move(dt);

    if (grounded) {
        if (anim) anim->LandAnim();
        state = kOnGround;
    } else if (pushKeyPressed) {
        RailGrab(10.0f);
    }
}

// ---------------------------------------------------------------- moves

void Player::Charge(float dt) {
    if (!onPrepareJump) {
        if (fillJump) fillJump->alpha = 0.4f;
        if (anim) anim->PreJumpAnim();
    }
    onPrepareJump = true;
    // Capped at 1, the value at which UpdateJumpGauge shows a full charge: 0.4 s of holding gives
    // 0.4, and 3 s gives 1.
    prepareJumpTimer = std::min(prepareJumpTimer + dt, 1.0f);
}

void Player::Jump(float base, const glm::vec3& angleFrom) {
    moveDirection.y =
        SkaterRules::JumpImpulse(speedHorizontal, base, angleFrom, 12.0f, prepareJumpTimer, 5.5f);
    // Cleared only after JumpImpulse has read the charge. With onPrepareJump down, the gauge hides
    // at the end of the step.
    prepareJumpTimer = 0.0f;
    onPrepareJump = false;
    if (anim) anim->JumpAnim();
    engine::Tweens::RotateLocal(transform(), glm::vec3(0.0f), 0.9f).SetEase(engine::Ease::InOutSine);
    state = kOnTrick;
    UpdateCombo();
}

void Player::RailGrab(float comboThreshold) {
    const ColliderGrind* sensor = colliderGrind.Get();
    if (!sensor) return;
    int rail = 0;
    if (sensor->touchingRail)
        rail = 1;
    else if (sensor->touchingRail2)
        rail = 2;
    // No contact leaves everything untouched, so a missed tap costs nothing here. When both rails
    // touch, the first wins.
    if (rail == 0) return;

    // The shift in z comes before the ray, which starts two units above the new position and
    // reaches three down, so it finds a rail up to one unit below. Without a hit the height stays
    // as it is.
    SetZ(rail == 1 ? 0.95f : 1.9f);
    currentGrind = rail;
    frameGrind = 0;
    state = kOnGrind;
    if (engine::PhysicsWorld* world = engine::PhysicsWorld::Active()) {
        const glm::quat rotation = transform().Rotation();
        const glm::vec3 from = transform().Position() + rotation * (kUp * 2.0f);
        engine::RaycastHit railHit;
        if (world->Raycast(from, rotation * -kUp, 3.0f, railHit, engine::TriggerQuery::Ignore,
                           controller.Get())) {
            glm::vec3 p = transform().Position();
            // The back rail lifts the skater by two from where it is, not from the hit.
            p.y = rail == 1 ? railHit.point.y + 2.0f : p.y + 2.0f;
            transform().SetPosition(p);
        }
    }

    // The timer grows only during tricks. Starting from zero, a jump makes the combo 1, a grab
    // after 0.6 s makes it 2, and a grab after 0.4 s leaves it at 1. From plain air the threshold
    // is 10 s.
    if (timerUpdateCombo > comboThreshold) {
        timerUpdateCombo = 0.0f;
        UpdateCombo();
    }
    if (anim) anim->GrindAnim();
    if (SoundManagerIngame* sound = Sound()) sound->PlaySound(sound->_grindEnter);
    if (ObjectiveManager* objectives = Objectives()) objectives->CheckGrind();
}

void Player::AddTrickPoints(float dt) {
    // currentScore keeps its fraction from step to step; only the label is rounded.
    currentScore += SkaterRules::TrickPoints(moveDirection.x, dt, 1.0f);
    if (MenuManager* hud = Hud()) {
        if (hud->labelScore) hud->labelScore->text = Whole(currentScore);
        hud->ShowLabelScore();
    }
}

void Player::UpdateJumpGauge() {
    if (!onPrepareJump) {
        // The flash repeats without end, so it has to be killed by its id when the charge is over.
        engine::Tweens::Kill("flashFX");
        if (circleJump) circleJump->SetEnabled(false);
        if (fillJump) fillJump->SetEnabled(false);
        return;
    }
    engine::ui::Sprite* disc = fillJump.Get();
    // The disc grows with the charge: 0 gives a scale of 0.2, 0.5 gives 0.6 and 1 gives full size.
    if (disc) disc->transform().SetLocalScale(prepareJumpTimer * 0.8f + 0.2f);
    if (prepareJumpTimer >= 1.0f) {
        // Starts the flash once per full charge instead of at every step. The flag falls again in
        // the first step of the next charge.
        if (!hideFillJump) {
            hideFillJump = true;
            if (disc) {
                engine::ui::Fade(disc, 0.85f, 0.12f)
                    .SetEase(engine::Ease::InSine)
                    .SetPingPong(-1)
                    .SetId("flashFX");
            }
            if (circleJump) circleJump->SetEnabled(false);
        }
    } else {
        if (disc) disc->SetEnabled(true);
        if (circleJump) circleJump->SetEnabled(true);
        hideFillJump = false;
    }
}

// ---------------------------------------------------------------- actions

void Player::Push() {
    if (!hasPushed) {
        if (engine::GameObject* container = engine::GameObject::Find("InformationContainer"))
            if (MusicSound* music = container->GetComponent<MusicSound>()) music->playInGameMusic();
    }
    // Set before the animation check, so even a swallowed push starts the music only once and arms
    // the standstill check in Step.
    hasPushed = true;
    // Pushes only from plain rolling: any other move that is playing swallows the push.
    if (anim && anim->BaseLayerState() != "skate") return;
    if (SoundManagerIngame* sound = Sound()) sound->PlaySoundPush();
    speedHorizontal = SkaterRules::Pushed(speedHorizontal, acceleration, maxSpeedHorizontal);
    if (anim) anim->PushAnim();
}

void Player::StartLevel() {
    // The press that started the run is the menu's: every way of starting gives the same two pushes.
    pushKeyPressed = false;
    jumpKeyIsPressed = false;
    jumpKeyReleased = false;
    runStarted_ = true;
    startFrame_ = true;
    Push();
    if (AutoPush()) {
        // Comes after Push so that it replaces whatever speed the push gave.
        speedHorizontal = 10.0f;
        StartAutoPushTimer();
    }
}

void Player::StartAutoPushTimer() {
    // Has its own name, so the other states can cancel the automatic push without losing the
    // landing push.
    Invoke(
        [this] {
            Push();
            _runedTimerOnce = false;
        },
        _timerToPush, kAutoPushTimer);
}

void Player::CancelAutoPushTimer() {
    CancelInvoke(kAutoPushTimer);
}

void Player::UpdateCombo() {
    ++combo;
    if (MenuManager* hud = Hud()) hud->UpdateCombo(combo);
}

void Player::ResolvePlaquage(int note) {
    if (AutoPush()) {
        // Cancelling first leaves a single landing push when two grades follow each other within
        // 0.275 s.
        CancelInvoke(kLandingPush);
        Invoke([this] { Push(); }, 0.275f, kLandingPush);
    }
    onTimerBeforePlaquage = false;
    onTimerAfterPlaquage = false;
    timerPlaquage = 0.0f;
    ResolveTrick(note);
}

void Player::ResolveTrick(int note) {
    if (note == kGood || note == kPerfect)
        if (ObjectiveManager* objectives = Objectives()) objectives->CheckPlaquage();

    // 120 points with a combo of 3 become 540 for kPerfect, 450 for kGood and 360 otherwise. A
    // combo of 0 makes the result 0.
    const float factor = note == kPerfect ? 1.5f : note == kGood ? 1.25f : 1.0f;
    currentScore = RoundEven(currentScore * static_cast<float>(combo) * factor);
    const int score = static_cast<int>(currentScore);

    MenuManager* hud = Hud();
    if (hud && hud->labelFinalScore) hud->labelFinalScore->text = std::to_string(score);
    if (Main* main = TheMain()) main->hiddenScore += score;

    if (!noFxPlaquage) {
        engine::Weak<engine::ParticleSystem>& fx = note == kPerfect ? particlePlaquage3
                                                   : note == kGood  ? particlePlaquage2
                                                                    : particlePlaquage1;
        if (fx) fx->Play();
    }
    // Lowered on every call, so the request made by StepOnAir silences one grade only.
    noFxPlaquage = false;

    // An extra push as a reward, given at once and separate from the delayed landing push.
    if (note == kPerfect) Push();

    if (hud) {
        if (hud->labelScore) hud->labelScore->text = std::to_string(score);
        hud->SetLabelPlaquage(note);
    }
    // The trace receives the whole skater, so it has to run before the score and combo are cleared
    // for the next chain.
    PlayerTrace::Resolve(*this, note, score);
    currentScore = 0.0f;
    combo = 0;
    if (anim) anim->StopUpdateTricks();
}

// ---------------------------------------------------------------- run control

void Player::Crash() {
    // Raising hasCrashed makes Step return before the state handlers. Main is not told from here;
    // the checks that detect a crash call PlayerCrash themselves.
    if (controller) controller->SetEnabled(false);
    if (perso) perso->SetActive(false);
    SetGrindEffects(false);
    hasCrashed = true;
    if (particleCrash) particleCrash->Play();
}

void Player::GoToLevelSelect() {
    engine::SceneManager::LoadScene("LevelSelection");
}

void Player::InitUIRef() {
    // A path that is not found leaves its pointer as it was. The gauge code tests both pointers
    // before use, so a missing sprite is simply not drawn.
    if (engine::GameObject* go = engine::GameObject::Find("UI Root/HUD/FillJump"))
        fillJump = go->GetComponent<engine::ui::Sprite>();
    if (engine::GameObject* go = engine::GameObject::Find("UI Root/HUD/CircleJump"))
        circleJump = go->GetComponent<engine::ui::Sprite>();
}

void Player::HideFillJump() {
    if (fillJump) fillJump->SetEnabled(false);
}

// ---------------------------------------------------------------- helpers

void Player::SetGrindEffects(bool on) {
    if (particleGrind) particleGrind->SetActive(on);
    if (trailGrind) trailGrind->gameObject()->SetActive(on);
}

void Player::SetZ(float z) {
    SkaterBody::SetZ(transform(), z);
}

void Player::PlaceDebugMarkers() {
    SkaterBody::PlaceMarkers(transform().Position(), grounded, lastMovement, debugSphere.Get(),
                             debugSphere2.Get(), debugDir.Get());
}
