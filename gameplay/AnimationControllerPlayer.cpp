/*
 * Turns the skater's moves into triggers on two animation machines and keeps the on-screen chain
 * of trick names. Each move goes through Trigger, which only sets triggers and a flag; LateUpdate
 * then has both machines act on them. JumpAnim also chooses the trick, adapts the sound and adds
 * the name to the chain, as GrindAnim does for a grind. The chain runs from the first
 * UpdateSkateTricks to StopUpdateTricks, and _personalisationInformation being set is what marks
 * it as open.
 */
#include "gameplay/AnimationControllerPlayer.h"

#include <optional>

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/Label.h"
#include "engine/ui/WidgetTweens.h"
#include "gameplay/PlayerTrace.h"
#include "gameplay/SoundManagerIngame.h"
#include "i18n/Lang.h"
#include "level/R.h"
#include "progress/PersonalisationInformation.h"
#include "progress/SaveManager.h"

namespace {

constexpr const char* kEraseText = "EraseText";
// Both hiding tweens carry this one id, so a single Kill stops the shrinking and the fading
// together.
constexpr const char* kHideTween = "tricksLabelHide";

// Searches depth first and does not test the starting transform itself. A destroyed object is
// skipped with everything below it, so a model being replaced is not found again.
engine::GameObject* FindDeep(const engine::Transform& from, const std::string& name) {
    for (engine::Transform* child : from.Children()) {
        engine::GameObject* go = child->gameObject();
        if (go->IsDestroyed()) continue;
        if (go->name == name) return go;
        if (engine::GameObject* found = FindDeep(*child, name)) return found;
    }
    return nullptr;
}

// The machine on the object or, when it has none, below it.
engine::Animator* MachineOf(engine::GameObject* go) {
    if (!go) return nullptr;
    if (auto* a = go->GetComponent<engine::Animator>()) return a;
    return go->GetComponentInChildren<engine::Animator>(true);
}

}  // namespace

// ---------------------------------------------------------------- finding the machines and the label

engine::GameObject* AnimationControllerPlayer::FindUnderSkater(const std::string& name) const {
    // The skater's own children come first, so an object of the same name elsewhere is taken only
    // when there is none here.
    if (engine::GameObject* go = FindDeep(transform(), name)) return go;
    return engine::GameObject::Find(name);
}

void AnimationControllerPlayer::FindMachines() {
    // The search runs only while the reference is empty, which keeps the call from each Update
    // cheap once both machines are found.
    if (!_anim) _anim = MachineOf(FindUnderSkater("Rufus_rig"));
    if (!_animSkate) _animSkate = MachineOf(FindUnderSkater("skate"));
}

void AnimationControllerPlayer::Start() {
    if (!Lang::Initialised()) Lang::Init();
    FindMachines();
    if (engine::GameObject* go = engine::GameObject::Find("UI Root/TricksLabel"))
        _tricksLabel = go->GetComponent<engine::ui::Label>();
    // Only a warning: the label is checked before each use, and the moves work without it.
    if (!_tricksLabel)
        engine::Log::Warning("No label \"UI Root/TricksLabel\": the trick names are not shown");
}

void AnimationControllerPlayer::Update() {
    FindMachines();

    // A label left invisible with a text to show is brought back.
    if (engine::ui::Label* label = _tricksLabel.Get()) {
        // Compares with exactly zero, so a label partway through a tween is left alone.
        const bool invisible = label->transform().LocalScale().x == 0.0f || label->alpha == 0.0f;
        if (!label->text.empty() && invisible) {
            label->transform().SetLocalScale(1.0f);
            label->alpha = 1.0f;
            engine::ui::Fade(label, 1.0f, 0.1f).SetEase(engine::Ease::InSine);
        }
    }
}

void AnimationControllerPlayer::LateUpdate() {
    if (!triggered_) return;
    triggered_ = false;
    // The machines test their transitions without moving on in time: two moves asked for in one frame
    // are both judged from the state the frame began in.
    if (_anim) _anim->Advance(0.0f);
    if (_animSkate) _animSkate->Advance(0.0f);
}

std::string AnimationControllerPlayer::BaseLayerState() const {
    const engine::Animator* anim = _anim.Get();
    // A machine without a controller is treated like a missing one.
    if (!anim || !anim->controller) return "skate";
    return anim->IsInTransition(0) ? anim->NextStateName(0) : anim->CurrentStateName(0);
}

// ---------------------------------------------------------------- the moves

void AnimationControllerPlayer::Trigger(const std::string& character, const std::string& board) {
    // An empty name leaves that machine alone: a push, for example, concerns the character only.
    if (!character.empty() && _anim) _anim->SetTrigger(character);
    if (!board.empty() && _animSkate) _animSkate->SetTrigger(board);
    triggered_ = true;
}

void AnimationControllerPlayer::PushAnim() {
    Trigger("Push", "");
}

void AnimationControllerPlayer::PreJumpAnim() {
    Trigger("PreJump", "");
}

void AnimationControllerPlayer::LandAnim() {
    // Touching down on the step that settles the air asks for both: a pending "Air" would take the skater
    // back into the air pose, which has no way out, after the landing.
    if (_anim) _anim->ResetTrigger("Air");
    if (_animSkate) _animSkate->ResetTrigger("Air");
    Trigger("Land", "Land");
}

void AnimationControllerPlayer::AirAnim() {
    Trigger("Air", "Air");
}

void AnimationControllerPlayer::GrindAnim() {
    // The word serves twice, here as the translation key of the name and below as the trigger on
    // both machines.
    UpdateSkateTricks("Grind");
    Trigger("Grind", "Grind");
}

void AnimationControllerPlayer::JumpAnim() {
    _informationContainer = engine::GameObject::Find("InformationContainer");
    PersonalisationInformation* info =
        _informationContainer ? _informationContainer->GetComponent<PersonalisationInformation>() : nullptr;
    // Leaves before any trigger is set or name added, so neither machine is asked to jump.
    if (!info || info->_listOfTricksSelected.empty()) {
        engine::Log::Warning("No trick selected: the jump plays no trick");
        return;
    }
    const auto& tricks = info->_listOfTricksSelected;
    const int count = static_cast<int>(tricks.size());

    // A trick just won in the lottery is performed first.
    SaveManager* save = SaveManager::singleton;
    if (save && save->_newTrickUnlockedID != 0) {
        // The stored number counts from 1, with 0 for none: 3 means index 2. It is cleared next,
        // so the trick is forced for one jump only.
        randTrick = save->_newTrickUnlockedID - 1;
        save->_newTrickUnlockedID = 0;
    } else {
        randTrick = engine::Random::Range(0, count);
    }
    // The stored number need not fit the current selection. With 8 stored and five tricks
    // selected, index 7 falls back to 0, which exists because an empty list was turned away above.
    if (randTrick < 0 || randTrick >= count) {
        engine::Log::Warning("Trick " + std::to_string(randTrick) + " is not in the selection of " +
                             std::to_string(count));
        randTrick = 0;
    }
    const AllUnlockableElements::Trick& trick = tricks[randTrick];

    // Without a level registry or sound manager the jump goes on silently.
    if (SoundManagerIngame* sound = R::get ? R::get->_soundManager.Get() : nullptr) {
        // Tricks that keep the board on its wheels keep it rolling, in the air.
        if (trick._loops)
            sound->StopOnGroundSound();
        else
            sound->StopOnGroundSoundCompletely();
        sound->PlaySoundTrick();
    }
    UpdateSkateTricks(trick._trickName);
    PlayerTrace::LevelEvent("trick", {{"name", trick._trickName}});
    // The trigger names are put together from the trick's data, so both controllers need triggers
    // spelled exactly like the results.
    Trigger("Jump" + trick._characterTrick, "Jump" + trick._skateTrick);
}

// ---------------------------------------------------------------- the trick names

void AnimationControllerPlayer::UpdateSkateTricks(const std::string& trickName) {
    engine::ui::Label* label = _tricksLabel.Get();
    if (!_personalisationInformation) {
        // A fresh chain: whatever the last one left pending goes.
        CancelInvoke(kEraseText);
        // The last chain's hiding may still be waiting out its delay and would otherwise shrink
        // the new name away.
        engine::Tweens::Kill(kHideTween);
        _tricksList.clear();
        if (label) label->transform().SetLocalScale(0.0f);
        if (!_informationContainer) _informationContainer = engine::GameObject::Find("InformationContainer");
        // If the container is missing the marker stays empty, and the next name starts a fresh
        // chain again.
        if (_informationContainer)
            _personalisationInformation = _informationContainer->GetComponent<PersonalisationInformation>();
        _tricksList.push_back(trickName);
        if (!label) return;
        // A name without a translation leaves the label's text as it was.
        if (std::optional<std::string> text = Lang::Get(trickName)) label->text = *text;
        label->transform().SetLocalScale(0.0f);
        label->alpha = 0.0f;
        engine::ui::Fade(label, 1.0f, 0.1f).SetEase(engine::Ease::InSine);
        // The label grows from nothing to 0.9, its resting size; OutBack overshoots slightly
        // before settling.
        engine::Tweens::Scale(label->transform(), glm::vec3(0.9f), 0.25f).SetEase(engine::Ease::OutBack);
        return;
    }

    // Dropping the oldest name first keeps the list at kMaxNames or fewer. When a seventh name
    // arrives, the first goes and the second leads.
    if (_tricksList.size() >= kMaxNames) _tricksList.erase(_tricksList.begin());
    _tricksList.push_back(trickName);
    if (!label) return;
    // Tested after the new name is added, so the dots already appear with the sixth name, before
    // one has been dropped.
    std::string text = _tricksList.size() == kMaxNames ? "..." : "";
    for (std::size_t i = 0; i < _tricksList.size(); ++i) {
        std::optional<std::string> name = Lang::Get(_tricksList[i]);
        if (!name) return;  // logged by Lang; the label keeps its last text
        text += (i == 0 ? "" : " + ") + *name;
    }
    label->text = text;
    // Later names start from full size and settle back to 0.9, a small bounce instead of a new
    // appearance.
    label->transform().SetLocalScale(1.0f);
    engine::Tweens::Scale(label->transform(), glm::vec3(0.9f), 0.25f).SetEase(engine::Ease::OutBack);
}

void AnimationControllerPlayer::StopUpdateTricks() {
    // Clearing the earlier erase and tweens lets a repeated call start the delays over instead of
    // stacking them.
    CancelInvoke(kEraseText);
    engine::Tweens::Kill(kHideTween);
    // Closes the chain at once, although the label stays visible for a while: a name arriving
    // during the delay opens a new one.
    _personalisationInformation = nullptr;
    if (engine::ui::Label* label = _tricksLabel.Get()) {
        // A tween that was just killed may have left the label partly shrunk or faded, so hiding
        // starts from a full one.
        label->transform().SetLocalScale(1.0f);
        label->alpha = 1.0f;
        engine::Tweens::Scale(label->transform(), glm::vec3(0.0f), 0.15f)
            .SetEase(engine::Ease::OutBack)
            .SetDelay(kHideDelay)
            .SetId(kHideTween);
        engine::ui::Fade(label, 0.0f, 0.15f).SetEase(engine::Ease::OutSine).SetDelay(kHideDelay).SetId(kHideTween);
    }
    // The text goes at 0.88 s, just before the tweens end at 0.75 + 0.15 = 0.90 s. Were it still
    // there at zero size, Update would bring the label back.
    Invoke([this] { EraseText(); }, kEraseDelay, kEraseText);
}

// Empties the label only; _tricksList keeps its names until the next chain clears them.
void AnimationControllerPlayer::EraseText() {
    if (_tricksLabel) _tricksLabel->text.clear();
}
