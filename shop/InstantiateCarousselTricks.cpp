/*
 * Shows each trick with its own skater and board, and edits the player's list of selected tricks.
 * Prepare sorts a copy of the catalogue and sizes the two model lists, which share its place
 * numbers. Select goes by the markers, adding an unmarked trick and removing a marked one, so
 * ShowSelection has to set them from the player's list first. Adding a trick by a tap starts
 * EndAnim, a timed demonstration that begins and ends in the "skate" state.
 */
#include "shop/InstantiateCarousselTricks.h"

#include <algorithm>

#include <glm/gtc/quaternion.hpp>

#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/render/ModelLibrary.h"
#include "engine/ui/UIRoot.h"
#include "progress/PersonalisationInformation.h"
#include "progress/SaveManager.h"
#include "shop/ShopLook.h"

using engine::GameObject;
using Trick = AllUnlockableElements::Trick;

namespace {

constexpr float kSway = 35.0f;    // degrees to and fro about the side view
constexpr float kScale = 118.0f;  // the skater and the board, interface units per model unit

// Gives null for a model that never loaded or has been destroyed, so callers test the result
// instead of keeping pointers.
engine::Animator* AnimatorOf(const engine::Weak<GameObject>& go) {
    GameObject* g = go.Get();
    return g ? g->GetComponentInChildren<engine::Animator>(true) : nullptr;
}

}  // namespace

bool InstantiateCarousselTricks::UnlockedAt(int place) const {
    if (!_allElements) return false;
    const auto& unlocked = _allElements->_unlockedTricks;
    return std::find(unlocked.begin(), unlocked.end(), NameAt(place)) != unlocked.end();
}

engine::DateTime& InstantiateCarousselTricks::FreeUnlockStamp() {
    return _save->_minutesPourAdTricks;
}

void InstantiateCarousselTricks::Prepare() {
    // Sorted as a copy, leaving the shared catalogue untouched; equal positions keep their order.
    _listTricks = _allElements->_listOfTricks;
    std::stable_sort(_listTricks.begin(), _listTricks.end(),
                     [](const Trick& a, const Trick& b) { return a._position > b._position; });
    _tricksChar.assign(_listTricks.size(), {});
    _tricksSkates.assign(_listTricks.size(), {});
}

void InstantiateCarousselTricks::BuildModels(int place, GameObject& stand) {
    stand.tag = "Chars";
    engine::Transform* turntable = stand.transform().Find("Turntable");
    GameObject* skater = engine::ModelLibrary::Instantiate(_skaterModel, turntable);
    GameObject* board = engine::ModelLibrary::Instantiate(_boardModel, turntable);
    // The two models are handled separately: if the skater fails to load, the board is still set
    // up.
    for (GameObject* model : {skater, board}) {
        if (!model) {
            engine::Log::Warning(engine::ModelLibrary::LastError());
            continue;
        }
        model->name = NameAt(place);
        model->transform().SetLocalScale(kScale);
        // Side on, the way a trick reads best.
        model->transform().SetLocalEulerAngles({0.0f, -70.0f, 0.0f});
        ShopLook::OnInterfaceLayer(*model);
        if (auto* animator = model->GetComponentInChildren<engine::Animator>(true)) animator->Play("skate");
    }
    // A failed load is stored as null, which AnimatorOf passes on and the animation loops skip.
    _tricksChar[place] = skater;
    _tricksSkates[place] = board;
}

void InstantiateCarousselTricks::ShowSelection() {
    // The marks are the player's selection, so that what looks chosen is what the skater performs.
    const auto& selection = _infoSelected->_listOfTricksSelected;
    for (int k = 0; k < Count(); ++k) {
        const std::string name = NameAt(k);
        // A locked trick gets no mark even if the player's list still names it.
        ShowMarker(k, UnlockedAt(k) && std::any_of(selection.begin(), selection.end(),
                                                   [&name](const Trick& t) { return t._trickName == name; }));
    }
}

void InstantiateCarousselTricks::Start() {
    for (int k = 0; k < Count(); ++k) {
        if (auto* a = AnimatorOf(_tricksChar[k])) a->CrossFade("skate", 0.25f);
        if (auto* a = AnimatorOf(_tricksSkates[k])) a->Play("skate");
    }
}

void InstantiateCarousselTricks::Select(int place, bool quiet) {
    // Played before the lock test, so a tap on a locked trick is heard too.
    if (!quiet) PlaySound(_sonSelection);
    if (!UnlockedAt(place)) return;
    auto& selection = _infoSelected->_listOfTricksSelected;
    const std::string name = NameAt(place);
    const auto same = [&name](const Trick& t) { return t._trickName == name; };
    if (!MarkerShown(place)) {
        // The list can hold the name while the marker is off, as with a trick that was locked when
        // the marks were drawn. Erasing first keeps a single entry per name.
        selection.erase(std::remove_if(selection.begin(), selection.end(), same), selection.end());
        engine::Log::Info("AddingToList");
        // The list gets its own copy of the trick, flagged unlocked whatever the local entry says.
        Trick trick = _listTricks[place];
        trick._trickUnlocked = true;
        selection.push_back(trick);
        engine::Log::Info("ADDED " + std::to_string(selection.size()));
        ShowMarker(place, true);
        if (!quiet) {
            if (GameObject* stand = Stand(place))
                Burst(_playerSelected,
                      stand->transform().Position() +
                          _decalageParticleSystem * (2.0f / engine::ui::UIRoot::kVirtualHeight));
            // Every pair returns to skating before the new demonstration begins, so the chosen one
            // stands out.
            for (int k = 0; k < Count(); ++k) {
                if (auto* a = AnimatorOf(_tricksChar[k])) a->Play("skate");
                if (auto* a = AnimatorOf(_tricksSkates[k])) a->Play("skate");
            }
            StartCoroutine(EndAnim(place));
        }
    } else if (selection.size() >= 2) {
        engine::Log::Info("REMOVE");
        // Reached with at least two entries, so one remains: from two selected tricks, one goes
        // and one stays.
        selection.erase(std::remove_if(selection.begin(), selection.end(), same), selection.end());
        ShowMarker(place, false);
        engine::Log::Info("REMOVED " + std::to_string(selection.size()));
    } else {
        // The last trick of the selection stays: the skater needs one at every jump.
        return;
    }
    // Saves only when the list has changed; the refused removal returned above.
    _save->SaveGame();
}

// Lasts 1.25 seconds: 0.25 for the run-up, 0.5 for the trick and 0.5 for the landing, before
// everyone blends back to skating.
engine::Routine InstantiateCarousselTricks::EndAnim(int place) {
    engine::Animator* skater = AnimatorOf(_tricksChar[place]);
    engine::Animator* board = AnimatorOf(_tricksSkates[place]);
    if (skater) skater->Play("prejump");
    if (board) board->Play("skate");
    co_await engine::WaitForSeconds(0.25f);
    // Looked up again after the wait, because either model may have been destroyed meanwhile and
    // the old pointers would dangle.
    skater = AnimatorOf(_tricksChar[place]);
    board = AnimatorOf(_tricksSkates[place]);
    // The skater and the board take their state names from separate fields of the trick, so the
    // two can differ.
    if (skater) skater->Play("trick" + _listTricks[place]._characterTrick);
    if (board) board->Play("trick" + _listTricks[place]._skateTrick);
    co_await engine::WaitForSeconds(0.5f);
    for (int k = 0; k < Count(); ++k) {
        auto* a = AnimatorOf(_tricksChar[k]);
        // The test is on the state, not the place, so any other skater still out of "skate" lands
        // at the same moment.
        if (a && !a->IsInState(0, "skate")) {
            a->CrossFade("land", 0.1f);
            if (auto* b = AnimatorOf(_tricksSkates[k])) b->Play("skate");
        }
    }
    co_await engine::WaitForSeconds(0.5f);
    for (int k = 0; k < Count(); ++k) {
        if (auto* a = AnimatorOf(_tricksChar[k])) a->CrossFade("skate", 0.25f);
        if (auto* a = AnimatorOf(_tricksSkates[k])) a->Play("skate");
    }
}

// Adds the name once, then refreshes the shared flags and the local copy. The base class saves
// after this returns.
void InstantiateCarousselTricks::RecordUnlock(int place) {
    auto& unlocked = _allElements->_unlockedTricks;
    if (std::find(unlocked.begin(), unlocked.end(), NameAt(place)) == unlocked.end())
        unlocked.push_back(NameAt(place));
    _allElements->DoUnlockCheck();
    _listTricks[place]._trickUnlocked = true;
}

void InstantiateCarousselTricks::Update() {
    ShopCarousel::Update();
    // The swing of 35 degrees either way adds to the models' own turn of -70, so they are seen
    // between -105 and -35 degrees.
    TurnStands(0.0f, kSway);
}
