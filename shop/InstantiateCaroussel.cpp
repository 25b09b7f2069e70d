/*
 * Fills the shop row with characters, hats or boards, the differences coming from the CarouselKind
 * that _kind points at. Its member pointers pick the catalogue, unlocked list, selected name and
 * free-unlock stamp that the common code works on. Prepare sorts and sizes the lists, BuildModels
 * then fills them place by place, and one place number indexes them all. Select writes the
 * player's choice and saves it, while DressChosen puts the chosen hat and board on the chosen
 * character.
 */
#include "shop/InstantiateCaroussel.h"

#include <algorithm>

#include <glm/gtc/quaternion.hpp>

#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/render/ModelLibrary.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/UIRoot.h"
#include "progress/PersonalisationInformation.h"
#include "progress/SaveManager.h"
#include "shop/ShopLook.h"

using engine::GameObject;
using Item = AllUnlockableElements::ItemUnlockable;

namespace {

constexpr const char* kHatContainer = "HIPS/Spine_01/Spine_02/Neck/Head/HatContainer";
constexpr const char* kOutfitHat = "OutfitHat";
constexpr const char* kOutfitBoard = "OutfitBoard";

}  // namespace

// The table of differences between the three carousels.
const InstantiateCaroussel::CarouselKind InstantiateCaroussel::kCharacters{
    .category = "Characters",
    .models = "Characters/",
    .tag = "Chars",
    .catalogue = &AllUnlockableElements::_listOfCharacters,
    .unlocked = &AllUnlockableElements::_unlockedCharacters,
    .selected = &PersonalisationInformation::_playerSelectedPath,
    .freeUnlockStamp = &SaveManager::_minutesPourAdItemChars,
    .tapWindow = 0.1f,
    .soundWhenLocked = false,
    .freeMeansLocked = true,
    .cheers = true,
    .pose = {0.0f, 0.0f, 0.0f},
    .fit = {240.0f, 270.0f},
    .scale = 128.0f,
    .lift = 0.0f,
    .spin = 0.0f,
    .sway = 50.0f,
};
// With sway at 0 the turntables spin steadily: 30 degrees a second is a full turn in 12 seconds.
const InstantiateCaroussel::CarouselKind InstantiateCaroussel::kHats{
    .category = "Hats",
    .models = "Hats/",
    .tag = "Hats",
    .catalogue = &AllUnlockableElements::_listOfHats,
    .unlocked = &AllUnlockableElements::_unlockedHats,
    .selected = &PersonalisationInformation::_hatSelectedPath,
    .freeUnlockStamp = &SaveManager::_minutesPourAdItemHats,
    .tapWindow = 0.15f,
    .soundWhenLocked = true,
    .freeMeansLocked = false,
    .cheers = false,
    .pose = {-15.0f, 0.0f, 0.0f},
    .fit = {210.0f, 150.0f},
    .scale = 0.0f,
    .lift = 50.0f,
    .spin = 30.0f,
    .sway = 0.0f,
};
const InstantiateCaroussel::CarouselKind InstantiateCaroussel::kBoards{
    .category = "Skates",
    .models = "Skates/",
    .tag = "Skates",
    .catalogue = &AllUnlockableElements::_listOfSkates,
    .unlocked = &AllUnlockableElements::_unlockedSkates,
    .selected = &PersonalisationInformation::_skateSelectedPath,
    .freeUnlockStamp = &SaveManager::_minutesPourAdItemSkates,
    .tapWindow = 0.15f,
    .soundWhenLocked = true,
    .freeMeansLocked = false,
    .cheers = false,
    .pose = {-80.0f, 0.0f, 30.0f},  // the deck towards the viewer, leaning
    .fit = {250.0f, 250.0f},
    .scale = 0.0f,
    .lift = 20.0f,
    .spin = 30.0f,
    .sway = 0.0f,
};

bool InstantiateCaroussel::UnlockedAt(int place) const {
    if (!_allElements) return false;
    // The list of names decides, not the item's own flag, since _listItems is a copy of the
    // catalogue taken in Prepare.
    const std::vector<std::string>& unlocked = _allElements->*(_kind->unlocked);
    return std::find(unlocked.begin(), unlocked.end(), NameAt(place)) != unlocked.end();
}

engine::DateTime& InstantiateCaroussel::FreeUnlockStamp() {
    return _save->*(_kind->freeUnlockStamp);
}

void InstantiateCaroussel::Prepare() {
    if (_kind == &kHats && _save->_likedFacebookPage) {
        // The social page's thank-you hat.
        std::vector<std::string>& hats = _allElements->_unlockedHats;
        // Added only when missing, so opening the shop again neither doubles the name nor saves
        // once more.
        if (std::find(hats.begin(), hats.end(), "christmas_hat") == hats.end()) {
            hats.push_back("christmas_hat");
            _allElements->DoUnlockCheck();
            _save->SaveGame();
        }
    }
    // Copied, so that sorting leaves the shared catalogue in its own order.
    _listItems = _allElements->*(_kind->catalogue);
    // Stable, so items with equal positions keep their catalogue order: positions 1, 3, 2 become
    // 3, 2, 1.
    std::stable_sort(_listItems.begin(), _listItems.end(),
                     [](const Item& a, const Item& b) { return a._position > b._position; });
    // Sized here because BuildModels writes by place instead of appending; a model that fails to
    // load leaves its entry empty, and later code skips it.
    _items.assign(_listItems.size(), {});
    _animators.assign(_listItems.size(), {});
    // The level map opens with its figure rebuilt after a visit here.
    if (_kind == &kCharacters) _infoSelected->_doneOnceLevelSelection = false;
}

void InstantiateCaroussel::BuildModels(int place, GameObject& stand) {
    stand.tag = _kind->tag;
    engine::Transform* turntable = stand.transform().Find("Turntable");
    GameObject* model = engine::ModelLibrary::Instantiate(_kind->models + NameAt(place), turntable);
    if (!model) {
        engine::Log::Warning(engine::ModelLibrary::LastError());
        return;
    }
    model->name = NameAt(place);
    model->transform().SetLocalEulerAngles(_kind->pose);
    ShopLook::Fit(*model, _kind->fit, _kind->scale);
    // Adds the lift to the position the model has after Fit, so it has to follow that call.
    model->transform().SetLocalPosition(model->transform().LocalPosition() +
                                        glm::vec3(0.0f, _kind->lift, 0.0f));
    ShopLook::OnInterfaceLayer(*model);
    if (auto* animator = model->GetComponentInChildren<engine::Animator>(true)) {
        if (_kind->cheers) _animators[place] = animator;
        // The start points step by 37 hundredths and wrap: places 0, 1, 2 and 3 begin at 0.00,
        // 0.37, 0.74 and 0.11 of the loop.
        if (_kind->cheers) {
            // Each one at its own point of the loop: in step they would look stiff.
            animator->Play("rufus_idle", 0, static_cast<float>((place * 37) % 100) / 100.0f);
        } else if (_kind == &kBoards) {
            // A board on show does not ride.
            engine::Destroy(animator);
        }
    }
    _items[place] = model;
}

void InstantiateCaroussel::ShowSelection() {
    const std::string& selected = _infoSelected->*(_kind->selected);
    for (int k = 0; k < Count(); ++k) ShowMarker(k, NameAt(k) == selected);
}

// A quiet selection still writes the choice, moves the marker and saves, but makes no sound, burst
// or new model. OnDisable uses it to finish an interrupted purchase.
void InstantiateCaroussel::Select(int place, bool quiet) {
    const bool locked = !UnlockedAt(place);
    // Hats and boards answer before the lock test, with the ordinary sound if no refusal clip is
    // set. Characters sound only after passing that test, so a locked one stays silent.
    if (_kind->soundWhenLocked && !quiet)
        PlaySound(locked ? (_sonLocked ? _sonLocked : _sonSelection) : _sonSelection);
    if (locked) return;
    _infoSelected->*(_kind->selected) = NameAt(place);
    if (!_kind->soundWhenLocked && !quiet) PlaySound(_sonSelection);
    for (int k = 0; k < Count(); ++k) ShowMarker(k, k == place);
    // Quietly (the screen going away) nothing new is made; showing the carousel again dresses it.
    if (!quiet) DressChosen();
    if (_kind->cheers) {
        for (int k = 0; k < Count(); ++k) {
            GameObject* model = _items[k].Get();
            auto* animator = model ? model->GetComponentInChildren<engine::Animator>(true) : nullptr;
            if (!animator) continue;
            // The chosen figure starts its cheer unless it is in it already. The others go back to
            // idle, except one that is still cheering, which is left alone.
            if (k == place && !animator->IsInState(0, "rufus_win"))
                animator->Play("rufus_win");
            else if (k != place && !animator->IsInState(0, "rufus_win"))
                animator->Play("rufus_idle");
        }
    }
    // The offset is multiplied by 2 / kVirtualHeight, so one as large as the virtual height moves
    // the burst by 2 world units.
    if (!quiet)
        if (GameObject* stand = Stand(place))
            Burst(_playerSelected, stand->transform().Position() +
                                       _decalageParticleSystem * (2.0f / engine::ui::UIRoot::kVirtualHeight));
    _save->SaveGame();
}

// The name goes into the list before DoUnlockCheck runs, because the lists are what unlocking is
// decided from. The local copy is then flagged by hand. Saving is left to the caller, so that the
// price or the new stamp goes into the same save.
void InstantiateCaroussel::RecordUnlock(int place) {
    std::vector<std::string>& unlocked = _allElements->*(_kind->unlocked);
    if (std::find(unlocked.begin(), unlocked.end(), NameAt(place)) == unlocked.end())
        unlocked.push_back(NameAt(place));
    _allElements->DoUnlockCheck();
    _listItems[place]._itemUnlocked = true;
}

void InstantiateCaroussel::OnEnable() {
    // The hat or the board may have changed on another tab.
    DressChosen();
}

// Strips the hat and board from each figure, then dresses the one whose name is selected, so
// repeated calls don't pile up models. It does nothing for hats and boards, or before the player's
// data is found.
void InstantiateCaroussel::DressChosen() {
    if (!_kind->cheers || !_infoSelected) return;
    for (int k = 0; k < Count(); ++k) {
        GameObject* stand = Stand(k);
        engine::Transform* turntable = stand ? stand->transform().Find("Turntable") : nullptr;
        GameObject* model = _items[k].Get();
        if (!turntable || !model) continue;
        // Outfit pieces are recognised by the fixed names they get below; renaming them there
        // without changing this test would leave old ones behind.
        for (engine::Transform* child : turntable->Children())
            if (child->gameObject()->name == kOutfitBoard) engine::Destroy(child->gameObject());
        // The bone path starts with the model's own name followed by "_rig". A figure without that
        // path still gets its board, but no hat.
        engine::Transform* head = model->transform().Find(NameAt(k) + "_rig/" + kHatContainer);
        if (head)
            for (engine::Transform* child : head->Children())
                if (child->gameObject()->name == kOutfitHat) engine::Destroy(child->gameObject());
        if (NameAt(k) != _infoSelected->_playerSelectedPath) continue;
        if (GameObject* board =
                engine::ModelLibrary::Instantiate("Skates/" + _infoSelected->_skateSelectedPath, turntable)) {
            board->name = kOutfitBoard;
            // Copying the figure's position and scale keeps the two in proportion. Zero angles lay
            // the board flat to its own axes, without the lean it has in the board carousel.
            board->transform().SetLocalPosition(model->transform().LocalPosition());
            board->transform().SetLocalScale(model->transform().LocalScale());
            board->transform().SetLocalEulerAngles(glm::vec3(0.0f));
            ShopLook::OnInterfaceLayer(*board);
        }
        // "No_hat" is a choice like the others, but it stands for a bare head, so no model is
        // loaded for it.
        if (head && _infoSelected->_hatSelectedPath != "No_hat")
            if (GameObject* hat =
                    engine::ModelLibrary::Instantiate("Hats/" + _infoSelected->_hatSelectedPath, head)) {
                hat->name = kOutfitHat;
                ShopLook::OnInterfaceLayer(*hat);
            }
    }
}

void InstantiateCaroussel::Update() {
    // The base update keeps the free-unlock countdown running and must stay in this override.
    ShopCarousel::Update();
    TurnStands(_kind->spin, _kind->sway);
    if (!_kind->cheers) return;
    // A figure in any state other than idle or cheering is sent back to idle. Entries whose model
    // is gone give null and are passed over.
    for (const engine::Weak<engine::Animator>& a : _animators) {
        engine::Animator* animator = a.Get();
        if (animator && !animator->IsInState(0, "rufus_idle") && !animator->IsInState(0, "rufus_win"))
            animator->Play("rufus_idle");
    }
}
