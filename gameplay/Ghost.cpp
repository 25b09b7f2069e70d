/*
 * Plays a stored run back beside the player. Awake loads the level's file; LateUpdate then has
 * MakeSkater strip down a copy of the player's skater, looks up the two stored poses around the
 * level clock and hands them to Pose for blending. It relies on the poses being non-empty and in
 * order of time, which GhostFile::Parse enforces.
 */
#include "gameplay/Ghost.h"

#include <algorithm>

#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/TrailRenderer.h"
#include "gameplay/AnimationControllerPlayer.h"
#include "gameplay/GhostRecorder.h"
#include "gameplay/Player.h"
#include "level/Main.h"
#include "level/R.h"

namespace {

// An empty name (recorded when there was no machine) or a state this machine lacks leaves it as it
// is. The zero step moves no time on, so the machine stays at the stored moment.
void PoseMachine(engine::Animator* a, const std::string& state, float time) {
    if (!a || state.empty() || !a->HasState(0, state)) return;
    a->Play(state, 0, time);
    a->Advance(0.0f);
}

}  // namespace

void Ghost::Awake() {
    if (!enabled) return;
    const std::string level = GhostRecorder::LevelName();
    if (level.empty()) return;
    std::string error;
    // A level with no stored run yet is normal, so only a file that exists but fails to load is
    // warned about.
    bool missing = false;
    ghost_ = GhostFile::Load(GhostFile::PathOf(level), level, &error, &missing);
    if (ghost_)
        engine::Log::Info("Ghost: the best run of " + level + " skates along (" +
                          std::to_string(ghost_->score) + ")");
    else if (!missing)
        engine::Log::Warning("Ghost: ignored, " + error);
}

void Ghost::OnDestroy() {
    if (engine::GameObject* s = skater_.Get()) engine::Destroy(s);
}

void Ghost::MakeSkater() {
    Player* player = R::get ? R::get->player.Get() : nullptr;
    engine::GameObject* perso = player ? player->perso.Get() : nullptr;
    // skater_ stays empty here, so LateUpdate tries again on the next frame.
    if (!perso) return;
    // The player's own skater, in the outfit the level dressed it in.
    engine::GameObject* copy = engine::Instantiate(*perso);
    copy->name = "GhostSkater";
    // Only what is drawn stays: tricks, effects and volumes are the run's alone.
    for (auto* c : copy->GetComponentsInChildren<AnimationControllerPlayer>(true)) engine::Destroy(c);
    for (auto* c : copy->GetComponentsInChildren<engine::Collider>(true)) engine::Destroy(c);
    for (auto* c : copy->GetComponentsInChildren<engine::ParticleSystem>(true))
        engine::Destroy(c->gameObject());
    for (auto* c : copy->GetComponentsInChildren<engine::TrailRenderer>(true))
        engine::Destroy(c->gameObject());
    for (auto* r : copy->GetComponentsInChildren<engine::MeshRenderer>(true)) {
        // Scaled, not set, so parts that were already see-through stay fainter than the rest: 0.5
        // becomes 0.2.
        r->material.color.a *= kAlpha;
        r->material.transparent = true;
    }
    // Stopped, since the stored state times alone move the machines.
    for (auto* a : copy->GetComponentsInChildren<engine::Animator>(true)) a->speed = 0.0f;
    body_ = GhostRecorder::MachineOf(copy, "Rufus_rig");
    board_ = GhostRecorder::MachineOf(copy, "skate");
    skater_ = copy;
}

void Ghost::Pose(const GhostFile::Pose& a, const GhostFile::Pose& b, float k) {
    engine::GameObject* s = skater_.Get();
    glm::vec3 at = glm::mix(a.position, b.position, k);
    at.z += kDepth;
    s->transform().SetPosition(at);
    s->transform().SetRotation(glm::slerp(a.rotation, b.rotation, k));
    // States cannot be blended like positions, so the nearer pose gives them; at exactly halfway
    // that is the later one.
    const GhostFile::Pose& shown = k < 0.5f ? a : b;
    PoseMachine(body_.Get(), shown.body, shown.bodyTime);
    PoseMachine(board_.Get(), shown.board, shown.boardTime);
}

void Ghost::LateUpdate() {
    if (!ghost_) return;
    const Main* run = R::get ? R::get->main.Get() : nullptr;
    const Player* player = R::get ? R::get->player.Get() : nullptr;
    if (!run || !player) return;
    // Copied once the level has dressed the skater and the models it replaced are gone.
    if (!skater_ && ++framesSeen_ > 2) MakeSkater();
    engine::GameObject* s = skater_.Get();
    if (!s) return;
    const std::vector<GhostFile::Pose>& poses = ghost_->poses;
    const float t = run->timerLevel;
    // Waiting at the start with the player; gone when either run is over.
    const bool over = run->hasEnded || player->hasCrashed || t > poses.back().t;
    s->SetActive(!over);
    if (over) return;
    if (!run->onPlay || t <= poses.front().t) {
        Pose(poses.front(), poses.front(), 0.0f);
        return;
    }
    // The cursor only moves forward from frame to frame, so a clock that has gone back starts the
    // search again from the first pose.
    if (cursor_ >= poses.size() || poses[cursor_].t > t) cursor_ = 0;
    while (cursor_ + 1 < poses.size() && poses[cursor_ + 1].t <= t) ++cursor_;
    const GhostFile::Pose& a = poses[cursor_];
    const GhostFile::Pose& b = poses[std::min(cursor_ + 1, poses.size() - 1)];
    const float span = b.t - a.t;
    // With poses at 0.02 and 0.04 and the clock at 0.03, k is 0.5. Two poses with the same time
    // have no span and show the first, which avoids a division by zero.
    Pose(a, b, span > 0.0f ? std::clamp((t - a.t) / span, 0.0f, 1.0f) : 0.0f);
}
