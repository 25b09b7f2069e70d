/*
 * Builds a level's ghost while it is being played. Awake starts the input recorder and subscribes
 * to the end screen's result; each LateUpdate adds the frame's time and, during play, a pose; Keep
 * gathers it all into a GhostFile and saves it. Two flags close the recording: tooLong_ when it
 * outgrows the file's limit, kept_ when the run is over or saved. Keep does nothing once either is
 * set, so a win has to be settled before LateUpdate sees that the run has ended.
 */
#include "gameplay/GhostRecorder.h"

#include <glm/gtc/matrix_transform.hpp>

#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/input/InputSystem.h"
#include "engine/render/Interpolated.h"
#include "engine/ui/UIRoot.h"
#include "gameplay/Player.h"
#include "level/Main.h"
#include "level/R.h"
#include "ui/level/EndGameUI.h"

namespace {

// Depth first, each child before its own children; the root itself is not tested.
engine::GameObject* FindDeep(engine::GameObject* root, const char* name) {
    if (!root) return nullptr;
    for (engine::Transform* child : root->transform().Children()) {
        engine::GameObject* go = child->gameObject();
        // An object marked as destroyed can still hang in the tree, so a replaced model would
        // otherwise be found in place of the new one with the same name.
        if (go->IsDestroyed()) continue;
        if (go->name == name) return go;
        if (engine::GameObject* found = FindDeep(go, name)) return found;
    }
    return nullptr;
}

void StateOf(engine::Animator* a, std::string& name, float& time) {
    // Leaves name and time alone, so a pose without this machine keeps an empty state, which the
    // ghost then skips.
    if (!a || a->LayerCount() == 0) return;
    name = a->CurrentStateName(0);
    time = a->CurrentStateNormalizedTime(0);
}

}  // namespace

GhostRecorder::GhostRecorder() = default;
GhostRecorder::~GhostRecorder() = default;

std::string GhostRecorder::LevelName() {
    // The name becomes a file name: letters, digits, '-' and '_' only.
    const std::string name = engine::SceneManager::GetActiveSceneName();
    if (name.empty() || name.size() > 64) return {};
    // The cast matters: isalnum is undefined for negative values, which a plain char can hold for
    // non-ASCII bytes.
    for (char c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-' && c != '_') return {};
    return name;
}

engine::Animator* GhostRecorder::MachineOf(engine::GameObject* root, const char* name) {
    engine::GameObject* go = FindDeep(root, name);
    if (!go) return nullptr;
    if (auto* a = go->GetComponent<engine::Animator>()) return a;
    return go->GetComponentInChildren<engine::Animator>(true);
}

void GhostRecorder::Awake() {
    // Without an input system there is no recorder, but frame times and poses are still collected.
    if (engine::InputSystem* input = engine::InputSystem::Current())
        recorder_ = std::make_unique<engine::InputTimeline::Recorder>(*input, timeline_, frame_);
    timeline_.size = engine::ui::UIRoot::WindowSize();
    bestHook_ = EndGameUI::bestWinSettled.Add([this](bool beaten) { Keep(beaten); });
}

void GhostRecorder::OnDestroy() {
    // The hook captures `this`, so it must be gone before the component is.
    EndGameUI::bestWinSettled.Remove(bestHook_);
    recorder_.reset();
}

void GhostRecorder::LateUpdate() {
    if (tooLong_ || kept_) return;
    // Unscaled time, so the list holds real frame lengths whatever the game's time scale. It grows
    // together with frame_, one entry a frame.
    timeline_.dts.push_back(engine::Time::unscaledDeltaTimeAsDouble);
    ++frame_;
    const Main* run = R::get ? R::get->main.Get() : nullptr;
    if (run && run->onPlay) RecordPose();
    // A crash ends what could be kept (a win is kept, or not, as it is settled).
    const Player* player = R::get ? R::get->player.Get() : nullptr;
    if ((run && run->hasEnded) || (player && player->hasCrashed)) {
        kept_ = true;
        recorder_.reset();
        return;
    }
    // The same limit that Parse applies on reading. The 36001st frame ends the recording for good,
    // as a run with its tail cut off could not be replayed to its end.
    if (timeline_.dts.size() > GhostFile::kMaxFrames || poses_.size() > GhostFile::kMaxFrames) {
        tooLong_ = true;
        recorder_.reset();
        engine::Log::Info("Ghost: the run is too long to be kept");
    }
}

// Expects R::get->main to be set; both callers have checked it.
void GhostRecorder::RecordPose() {
    Player* player = R::get ? R::get->player.Get() : nullptr;
    engine::GameObject* perso = player ? player->perso.Get() : nullptr;
    if (!player || !perso) return;
    // The pose drawn this frame: the stepped body is shown between its last two steps.
    glm::mat4 drawn = perso->transform().LocalToWorld();
    // Looked up again only when the cached one is gone or belongs to another player object.
    if (!smooth_ || smooth_->gameObject() != player->gameObject() || smooth_->IsDestroyed())
        smooth_ = player->GetComponent<engine::Interpolated>();
    // Multiplied from the left, so the correction acts in world space on the skater's finished
    // matrix.
    if (const auto* smooth = smooth_.Get())
        drawn = smooth->Correction(engine::Engine::Current().StepFraction()) * drawn;
    GhostFile::Pose pose;
    pose.t = R::get->main->timerLevel;
    // The fourth column of a glm matrix holds the translation.
    pose.position = glm::vec3(drawn[3]);
    pose.rotation = glm::normalize(glm::quat_cast(glm::mat3(drawn)));
    // Found again when the outfit replaced the models.
    if (!body_) body_ = MachineOf(perso, "Rufus_rig");
    if (!board_) board_ = MachineOf(perso, "skate");
    StateOf(body_.Get(), pose.body, pose.bodyTime);
    StateOf(board_.Get(), pose.board, pose.boardTime);
    // Parse refuses a file whose clock goes back, so such a pose is dropped; one with an equal
    // time is kept.
    if (!poses_.empty() && pose.t < poses_.back().t) return;
    poses_.push_back(std::move(pose));
}

void GhostRecorder::Keep(bool beaten) {
    const std::string level = LevelName();
    const Main* run = R::get ? R::get->main.Get() : nullptr;
    const Player* player = R::get ? R::get->player.Get() : nullptr;
    if (kept_ || tooLong_ || level.empty() || !run || !player) return;
    const std::filesystem::path file = GhostFile::PathOf(level);
    // A best that was set before there were ghosts (or tied) is kept when no ghost stands for it yet.
    std::error_code ec;
    // A beaten best always replaces the file. If the check itself fails, exists() gives false and
    // the run is saved.
    if (!beaten && std::filesystem::exists(file, ec)) return;
    // Set before the save, so a second result in the same level writes nothing, even when this
    // save fails.
    kept_ = true;
    GhostFile ghost;
    ghost.level = level;
    ghost.score = run->hiddenScore;
    ghost.time = run->finalTimerLevel;
    ghost.x = player->transform().Position().x;
    ghost.inputs = timeline_;
    // The win is settled inside the frame: its time is not on the list yet.
    if (ghost.inputs.dts.size() == static_cast<std::size_t>(frame_))
        ghost.inputs.dts.push_back(engine::Time::unscaledDeltaTimeAsDouble);
    RecordPose();  // where the run ended
    ghost.poses = poses_;
    // Parse wants at least one pose, so a file without any could never be loaded.
    if (ghost.poses.empty()) return;
    std::string error;
    if (ghost.Save(file, &error))
        engine::Log::Info("Ghost: kept the best run of " + level + " (" + std::to_string(ghost.score) + ")");
    else
        engine::Log::Warning("Ghost: " + error);
}
