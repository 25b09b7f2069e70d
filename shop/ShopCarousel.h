#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/DateTime.h"
#include "engine/core/Object.h"

namespace engine {
class AudioClip;
class AudioSource;
}  // namespace engine
namespace engine::ui {
class Label;
}
class AllUnlockableElements;
class PersonalisationInformation;
class SaveManager;
class UIChangeMenu;

// What the four carousels of the selection screen share: one place per catalogue entry in a row that
// scrolls sideways, each with its name, a padlock with the price over a locked entry, a selection marker;
// the tap window, the purchase popup, the purchase sequence with its count-down on the cupcake counter, and
// the free-unlock countdown. The item carousel and the trick carousel fill the places with their models and
// say what choosing and unlocking mean.
//
// A purchase is one save: the price is taken and the unlock recorded together, before anything is shown,
// so a game closed during the sequence has either bought the item or not. The count-down only animates the
// counter from the old balance to the new one.
class ShopCarousel : public engine::Component {
public:
    static constexpr int kNoOffer = -2;
    static constexpr int kCountDownSteps = 15;
    static constexpr float kFreeUnlockMinutes = 30.0f;
    // Distance between two places, in interface units.
    static constexpr float kSpacing = 300.0f;

    // Parents of the per-place objects, under the carousel's object (set by the scene).
    engine::Weak<engine::GameObject> _modelsContainer;  // the stands with their models
    engine::Weak<engine::GameObject> _namesUIContainer;
    engine::Weak<engine::GameObject> _selectionUIContainer;
    engine::Weak<engine::GameObject> _cadenasContainer;
    engine::Weak<engine::GameObject> _scrollSize;  // the invisible sprite whose width sets the row's length

    // One of each per place, in carousel order.
    std::vector<engine::Weak<engine::GameObject>> _stands;  // what the pointer taps: the model's stand
    std::vector<engine::Weak<engine::GameObject>> _selectors;
    std::vector<engine::Weak<engine::GameObject>> _cadenas;
    std::vector<engine::Weak<engine::GameObject>> _labels;

    // The purchase popup and the screen's counter (shared by the four carousels).
    engine::Weak<engine::GameObject> _backgroundDarkVente, _backgroundVente, _labelVente, _closeVente,
        _buyVente;
    engine::Weak<engine::GameObject> _cupcakesTotalLabel;  // the counter; its child "Label" shows the balance

    const engine::AudioClip* _sonSelection = nullptr;
    const engine::AudioClip* _sonExplosionUnlock = nullptr;
    engine::Weak<engine::AudioSource> _source;
    // Effects made from the model library: at a chosen model, where a bought padlock was, at the counter.
    std::string _playerSelected = "FX/Select";
    std::string _explosionVente = "FX/Explosion";
    std::string _fxCupcakes = "FX/CupcakePop";
    glm::vec3 _decalageParticleSystem{0.0f, 40.0f, -60.0f};

    bool _canSelect = false;  // a release now counts as a tap
    // +1: the row starts on the left; -1: on the right, for right-to-left reading.
    float rowDirection = 1.0f;
    // No video gateway of this build grants a reward, so the free-unlock button stays hidden; a gateway that
    // can show one sets this.
    bool _rewardedVideoReady = false;

    // ---- What the kinds of carousel say.
    virtual int Count() const = 0;
    virtual std::string NameAt(int place) const = 0;  // path name or trick name
    virtual std::string DisplayKeyAt(int place) const = 0;
    virtual std::int32_t PriceAt(int place) const = 0;
    virtual bool UnlockedAt(int place) const = 0;
    // Choosing by name, as a tap or the gamepad does; nothing while the carousel is not shown.
    void Choose(const std::string& name);
    // The tab's name for analytics and logs: "Characters", "Hats", "Skates" or "Tricks".
    virtual std::string Category() const = 0;
    // How long a press may last and still count as a tap.
    virtual float TapWindow() const { return 0.15f; }
    // A locked entry costing nothing (the lottery's prize) reads "Locked" and offers no purchase.
    virtual bool FreeMeansLocked() const { return false; }

    // The carousel place of the entry of this name, or -1.
    int PlaceOf(const std::string& name) const;
    // The padlock takes taps: the entry is locked.
    bool IsLocked(int place) const;
    // The entry shown in the popup, kNoOffer for none.
    int OfferedPlace() const { return _objectVenteID; }
    bool PurchaseRunning() const { return _purchaseRunning; }
    // The balance the counter shows now (it lags the true one during a count-down).
    int ShownBalance() const { return _cupcakesTotal; }

    void OpenPopUpVente(int place);
    void ValidateAchatVente();
    void ClosePopUpVente();
    void ClosePopUpVenteValidation();
    // One step of the count-down on the counter.
    void AdValue();
    // Grants the entry at this place for nothing, and starts the carousel's 30-minute wait again.
    void UnlockCharacterViaAdd(int place);
    void ShowRewardedAd();
    // The free-unlock buttons and their countdown, for the time `now`.
    void RefreshFreeUnlock(const engine::DateTime& now);

    // Pointer on a place's stand or padlock (the scene binds these).
    void PressPlace();
    void TapStand(int place);
    void TapPadlock(int place);

    void Awake() override;
    void Update() override;
    void OnDisable() override;

protected:
    // What choosing the entry at this place does; quiet leaves out sounds and effects.
    virtual void Select(int place, bool quiet = false) = 0;
    // Adds the entry's name to its unlocked list and refreshes the catalogue's flags (no save).
    virtual void RecordUnlock(int place) = 0;
    virtual engine::DateTime& FreeUnlockStamp() = 0;
    // Makes the model(s) of a place under its stand.
    virtual void BuildModels(int place, engine::GameObject& stand) = 0;
    // After the places exist: markers of the chosen entries.
    virtual void ShowSelection() = 0;
    // Called by Awake before the places are made.
    virtual void Prepare() {}

    // Plays a clip once on the screen's source, when effects are on.
    void PlaySound(const engine::AudioClip* clip) const;
    void ShowMarker(int place, bool shown);
    bool MarkerShown(int place) const;
    // A burst from the model library at a world position.
    void Burst(const std::string& path, const glm::vec3& world) const;
    // The padlock as the entry's state has it: hidden once unlocked.
    void RefreshPadlock(int place);
    void OpenPadlock(int place);
    void EndPurchase(int place);
    // Turns every stand's turntable: round at `spin` degrees a second, or to and fro by `sway` degrees.
    void TurnStands(float spin, float sway);
    // Greys or colours a place's model.
    void Tint(int place, bool locked);
    // The model of a place as the pointer and effects see it (the stand's model holder).
    engine::GameObject* Stand(int place) const;

    PersonalisationInformation* _infoSelected = nullptr;
    AllUnlockableElements* _allElements = nullptr;
    SaveManager* _save = nullptr;
    std::int32_t _objectVenteID = kNoOffer;
    std::int32_t _cupcakesTotal = 0;
    std::int32_t _cupcakesPrice = 0;
    std::int32_t _countInvoke = 0;
    std::int32_t indexVal = -1;

private:
    // A place of the row: its stand and model, name, selection marker and padlock with its price.
    void BuildPlace(int place);
    void BuildStand(int place, engine::GameObject& stand);
    void BuildPadlock(int place, engine::GameObject& padlock);
    // Dragging the object scrolls the row, a press on it stops the row, a tap calls `tap` for the place.
    void MakeTappable(engine::GameObject& go, int place, void (ShopCarousel::*tap)(int));
    void ShowPopup(bool canBuy);
    void HidePopup();
    void SetCounter(int value);
    engine::Routine PurchaseSequence(int place);
    engine::Routine FreeUnlockSequence(int place);
    UIChangeMenu* Tabs() const;

    bool _purchaseRunning = false;
    std::vector<bool> _greyed;
    std::vector<engine::Weak<engine::GameObject>> _turntables;
    // What the free-unlock buttons show now, so that they change only when it does.
    std::string _freeText;
    int _freeState = -1;
};
