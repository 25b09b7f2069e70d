/*
 * Runs a row of shop places, each with a stand, name, marker and padlock, together with the
 * purchase popup and the timed free unlock. Awake finds the player's data, has the subclass
 * prepare its list and builds the places, whose parts share one index. A padlock tap opens the
 * popup; confirming it records and saves the unlock at once, and a coroutine then plays the show
 * and selects the item. The free unlock ends the same way. While _purchaseRunning is set no other
 * purchase starts, and OnDisable completes an interrupted one.
 */
#include "shop/ShopCarousel.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include <glm/gtc/quaternion.hpp>

#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ModelLibrary.h"
#include "engine/render/ParticleSystem.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/DragScrollView.h"
#include "engine/ui/EventTrigger.h"
#include "engine/ui/HitBox.h"
#include "engine/ui/Label.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/UIRoot.h"
#include "i18n/Lang.h"
#include "progress/AllUnlockableElements.h"
#include "progress/PersonalisationInformation.h"
#include "progress/SaveManager.h"
#include "services/CustomTracking.h"
#include "shop/ShopLook.h"
#include "shop/UIChangeMenu.h"

using engine::GameObject;
using engine::Weak;
using namespace engine::ui;

namespace {

// Names for the repeating and delayed calls; the countdown is cancelled by its name.
constexpr const char* kAdValue = "AdValue";
constexpr const char* kTapWindow = "TapWindow";
// How much of its colour a locked model keeps: greyed, a little blue, as if in shadow.
constexpr glm::vec3 kLockedTint{0.36f, 0.37f, 0.44f};

// Null when the object is gone or lacks the component, so callers need a single test.
template <class T>
T* On(const Weak<GameObject>& go) {
    GameObject* g = go.Get();
    return g ? g->GetComponent<T>() : nullptr;
}

template <class T>
T* Child(GameObject* go, const char* name) {
    if (!go) return nullptr;
    engine::Transform* t = go->transform().Find(name);
    return t ? t->gameObject()->GetComponent<T>() : nullptr;
}

// A missing translation becomes an empty string, which the code showing item names replaces with
// the key itself.
std::string Text(const std::string& key) {
    return Lang::Get(key).value_or(std::string());
}

// Fades from the present alpha, so interrupting another fade causes no jump. The widget is held
// weakly, and a fade that outlives it writes nothing.
void FadeWidget(Widget* w, float to, float duration, float delay = 0.0f) {
    if (!w) return;
    Weak<Widget> weak(w);
    engine::Tweens::Value(
        w->alpha, to, duration,
        [weak](float a) {
            if (weak) weak->alpha = a;
        },
        w)
        .SetDelay(delay);
}

void ScaleTo(const Weak<GameObject>& go, float to, float duration, engine::Ease ease, float delay = 0.0f) {
    if (GameObject* g = go.Get())
        engine::Tweens::Scale(g->transform(), glm::vec3(to), duration).SetEase(ease).SetDelay(delay);
}

}  // namespace

// ---------------------------------------------------------------- creation

void ShopCarousel::Awake() {
    engine::Engine& engine = engine::Engine::Current();
    if (GameObject* container = engine.Find("InformationContainer")) {
        _infoSelected = container->GetComponent<PersonalisationInformation>();
        _allElements = container->GetComponent<AllUnlockableElements>();
        _save = container->GetComponent<SaveManager>();
    }
    if (!_infoSelected || !_allElements || !_save) {
        engine::Log::Warning(Category() + " carousel: no InformationContainer, nothing to show");
        return;
    }
    // The unlocked lists are the truth; the lottery or a load may have changed them.
    _allElements->DoUnlockCheck();
    // Has to come before Count, which reads the list that Prepare fills.
    Prepare();
    const int n = Count();
    // The lists get their full size first because BuildPlace writes by index; a part that can't be
    // built leaves an empty entry.
    _stands.assign(n, {});
    _selectors.assign(n, {});
    _cadenas.assign(n, {});
    _labels.assign(n, {});
    _greyed.assign(n, false);
    _turntables.assign(n, {});
    for (int k = 0; k < n; ++k) BuildPlace(k);
    if (Sprite* scroll = On<Sprite>(_scrollSize)) {
        // From the screen's left edge to beyond the last place.
        const float width = n * kSpacing + ShopLook::kRowMargin * 2.0f;
        scroll->SetDimensions(static_cast<int>(width), 500);
        // The margins cancel out, leaving (n - 1) * kSpacing / 2, the middle of the row: with five
        // places the centre lies two spacings along.
        scroll->transform().SetLocalPosition(
            {rowDirection * (width * 0.5f - kSpacing * 0.5f - ShopLook::kRowMargin), 0, 0});
    }
    // Needs the markers, so it follows the building of the places.
    ShowSelection();
    _cupcakesTotal = _save->_totalCupcakes;
    SetCounter(_cupcakesTotal);
    // Sets the free-unlock buttons right away, before the first Update.
    RefreshFreeUnlock(engine::DeviceClock::Now());
}

// Builds the four parts of one place at the same x. With five places, place 0 sits four spacings
// along the row and place 4 at its start. If a container is missing, the place is left empty.
void ShopCarousel::BuildPlace(int k) {
    GameObject* models = _modelsContainer.Get();
    GameObject* names = _namesUIContainer.Get();
    GameObject* markers = _selectionUIContainer.Get();
    GameObject* padlocks = _cadenasContainer.Get();
    if (!models || !names || !markers || !padlocks) return;
    engine::Scene& scene = *gameObject()->scene();
    const std::string name = NameAt(k);
    // The row runs from the first catalogue position on the reading side; the carousel order is the reverse.
    const float x = rowDirection * (Count() - 1 - k) * kSpacing;

    BuildStand(k, *ShopLook::Stand(scene, name, models, x));
    std::string title = Text(DisplayKeyAt(k));
    if (title.empty()) title = DisplayKeyAt(k);
    _labels[k] = ShopLook::NameLabel(scene, name, names, x, title)->gameObject();
    _selectors[k] = ShopLook::Marker(scene, name, markers, x)->gameObject();
    BuildPadlock(k, *ShopLook::Padlock(scene, name, padlocks, x));
    // Unlocked places get a padlock too, hidden here, so the state can later be refreshed the same
    // way for all.
    RefreshPadlock(k);
    if (!UnlockedAt(k)) Tint(k, true);
}

// Gives an object dragging, pressing and clicking. The press opens the window that the tap
// handlers test, so both triggers are needed. The callbacks hold the carousel weakly and do
// nothing once it is gone; k is copied into them.
void ShopCarousel::MakeTappable(GameObject& go, int k, void (ShopCarousel::*tap)(int)) {
    go.AddComponent<DragScrollView>()->scrollView = GetComponent<engine::ui::ScrollView>();
    auto* trigger = go.AddComponent<EventTrigger>();
    Weak<ShopCarousel> self(this);
    trigger->onPress.Add([self] {
        if (self) self->PressPlace();
    });
    trigger->onClick.Add([self, k, tap] {
        if (self) (self.Get()->*tap)(k);
    });
}

// The starting angles step by 53 degrees: -180, -127 and -74 for places 0, 1 and 2. They matter
// for spinning rows, since a sway sets the angle anew each frame.
void ShopCarousel::BuildStand(int k, GameObject& stand) {
    auto* box = stand.AddComponent<HitBox>();
    box->center = {0.0f, 10.0f, 0.0f};
    // Narrower than the spacing by 30 units, so neighbouring stands have a gap between their hit
    // areas.
    box->size = {kSpacing - 30.0f, 330.0f, 60.0f};
    MakeTappable(stand, k, &ShopCarousel::TapStand);
    _stands[k] = &stand;
    engine::Transform* turntable = stand.transform().Find("Turntable");
    _turntables[k] = turntable->gameObject();
    // Each starts at its own angle, so that the row does not turn as one.
    turntable->SetLocalEulerAngles({0.0f, (k * 53) % 360 - 180.0f, 0.0f});
    BuildModels(k, stand);
}

void ShopCarousel::BuildPadlock(int k, GameObject& padlock) {
    MakeTappable(padlock, k, &ShopCarousel::TapPadlock);
    // This button calls the free unlock directly, without the tap window that guards the padlock
    // itself.
    if (Button* free = Child<Button>(&padlock, "ButtonUnlockItem")) {
        Weak<ShopCarousel> self(this);
        free->onClick.Add([self, k] {
            if (self) self->UnlockCharacterViaAdd(k);
        });
    }
    _cadenas[k] = &padlock;
    Label* price = Child<Label>(&padlock, "Price");
    if (!price) return;
    // Only a zero price in a carousel where free means locked goes on to the lottery text;
    // elsewhere a zero is shown as a number.
    if (PriceAt(k) != 0 || !FreeMeansLocked()) {
        price->text = std::to_string(PriceAt(k));
        return;
    }
    // The lottery's prize is won, never bought.
    price->text = Text("Lock");
    // Without the price's icon the text is centred and moved to x 24, keeping its height.
    if (engine::Transform* icon = padlock.transform().Find("Cupcake")) icon->gameObject()->SetActive(false);
    price->pivot = Pivot::Center;
    price->color = ShopLook::kInk;
    price->font = "Interface";
    price->transform().SetLocalPosition({24.0f, price->transform().LocalPosition().y, 0.0f});
}

// ---------------------------------------------------------------- places

void ShopCarousel::Choose(const std::string& name) {
    // A choice made while the carousel is hidden is ignored, as is a name that matches no place.
    if (!gameObject()->ActiveInHierarchy()) return;
    const int place = PlaceOf(name);
    if (place >= 0) Select(place);
}

int ShopCarousel::PlaceOf(const std::string& name) const {
    for (int k = 0; k < Count(); ++k)
        if (NameAt(k) == name) return k;
    return -1;
}

// Reads the padlock's hit box, not the unlocked list. The two differ during a purchase: the name
// is recorded at once, while the box stays on until OpenPadlock. A place out of range counts as
// not locked.
bool ShopCarousel::IsLocked(int place) const {
    if (place < 0 || place >= static_cast<int>(_cadenas.size())) return false;
    HitBox* box = On<HitBox>(_cadenas[place]);
    return box && box->IsEnabled();
}

GameObject* ShopCarousel::Stand(int place) const {
    return place >= 0 && place < static_cast<int>(_stands.size()) ? _stands[place].Get() : nullptr;
}

void ShopCarousel::RefreshPadlock(int place) {
    GameObject* padlock = _cadenas[place].Get();
    if (!padlock) return;
    const bool locked = !UnlockedAt(place);
    padlock->SetActive(locked);
    // Switched together with the object because IsLocked asks this box.
    if (HitBox* box = padlock->GetComponent<HitBox>()) box->SetEnabled(locked);
}

void ShopCarousel::Tint(int place, bool locked) {
    // A repeated call with the same state must stop here: the colours are changed in place, and a
    // second pass would darken or brighten them again.
    if (place < 0 || place >= static_cast<int>(_greyed.size()) || _greyed[place] == locked) return;
    _greyed[place] = locked;
    GameObject* stand = Stand(place);
    engine::Transform* turntable = stand ? stand->transform().Find("Turntable") : nullptr;
    if (!turntable) return;
    for (auto* r : turntable->gameObject()->GetComponentsInChildren<engine::MeshRenderer>(true)) {
        glm::vec4& c = r->material.color;
        // Greying multiplies and restoring divides by the same tint, so a red of 0.5 goes to 0.18
        // and back to 0.5. No part of the tint may therefore be zero. Alpha is kept.
        c = locked ? glm::vec4(glm::vec3(c) * kLockedTint, c.a) : glm::vec4(glm::vec3(c) / kLockedTint, c.a);
    }
}

void ShopCarousel::TurnStands(float spin, float sway) {
    constexpr float kSwaySeconds = 7.0f;  // one turn there and back
    // The step follows the frame time: at 30 degrees a second, a frame of 0.02 seconds turns 0.6
    // degrees.
    const glm::quat step = glm::angleAxis(glm::radians(spin * engine::Time::deltaTime), glm::vec3(0, 1, 0));
    for (int k = 0; k < static_cast<int>(_turntables.size()); ++k) {
        GameObject* turntable = _turntables[k].Get();
        if (!turntable) continue;
        // A sway sets the angle outright from game time and ignores the spin; without one, the
        // step is added to the present rotation.
        if (sway > 0.0f) {
            // Each its own phase, so that the row does not turn as one.
            const float phase = engine::Time::time * 6.2831853f / kSwaySeconds + k * 1.7f;
            turntable->transform().SetLocalEulerAngles({0.0f, sway * std::sin(phase), 0.0f});
        } else {
            turntable->transform().SetLocalRotation(step * turntable->transform().LocalRotation());
        }
    }
}

// The marker stays active and only its alpha changes. MarkerShown reads that alpha back, so the
// sprite itself holds the state.
void ShopCarousel::ShowMarker(int place, bool shown) {
    if (place < 0 || place >= static_cast<int>(_selectors.size())) return;
    if (Sprite* s = On<Sprite>(_selectors[place])) s->alpha = shown ? 1.0f : 0.0f;
}

bool ShopCarousel::MarkerShown(int place) const {
    if (place < 0 || place >= static_cast<int>(_selectors.size())) return false;
    Sprite* s = On<Sprite>(_selectors[place]);
    return s && s->alpha > 0.5f;
}

void ShopCarousel::PlaySound(const engine::AudioClip* clip) const {
    // Effects obey their own setting, apart from the music; without the player's data or a clip
    // nothing plays.
    if (!_infoSelected || !_infoSelected->_enableFXSounds || !clip) return;
    if (engine::AudioSource* source = _source.Get()) source->PlayOneShot(clip);
}

void ShopCarousel::Burst(const std::string& path, const glm::vec3& world) const {
    // Hung from the carousel's parent when there is one, so hiding this carousel alone doesn't
    // hide the effect.
    GameObject* root =
        gameObject()->transform().Parent() ? gameObject()->transform().Parent()->gameObject() : gameObject();
    GameObject* fx = engine::ModelLibrary::Instantiate(path, &root->transform());
    if (!fx) return;
    // A world position, set after parenting so that the parent's own transform doesn't shift it.
    fx->transform().SetPosition(world);
    fx->transform().SetLocalScale(ShopLook::kEffectScale);
    ShopLook::OnInterfaceLayer(*fx);
    for (auto* ps : fx->GetComponentsInChildren<engine::ParticleSystem>(true)) ps->Play();
    // The effect removes itself after 3 seconds; nothing else keeps hold of it.
    engine::Destroy(fx, 3.0f);
}

UIChangeMenu* ShopCarousel::Tabs() const {
    engine::Transform* parent = gameObject()->transform().Parent();
    return parent ? parent->gameObject()->GetComponent<UIChangeMenu>() : nullptr;
}

// ---------------------------------------------------------------- pointer

void ShopCarousel::PressPlace() {
    // A press opens a short window in which its release is a tap; a longer touch is a drag. Nothing
    // running is stopped: a purchase under way always ends with its item chosen.
    _canSelect = true;
    Weak<ShopCarousel> self(this);
    // With a window of 0.15 seconds, a release after 0.1 is a tap and one after 0.2 is not.
    Invoke(
        [self] {
            if (self) self->_canSelect = false;
        },
        TapWindow(), kTapWindow);
}

void ShopCarousel::TapStand(int place) {
    if (!_canSelect || place < 0 || place >= Count()) return;
    engine::Log::Info(NameAt(place));
    // Goes through Choose, so a tap meets the same conditions as a choice made by name.
    Choose(NameAt(place));
}

void ShopCarousel::TapPadlock(int place) {
    if (!_canSelect) return;
    engine::Log::Info("PROPOSITION DE VENTE");
    OpenPopUpVente(place);
}

// ---------------------------------------------------------------- the purchase popup

void ShopCarousel::OpenPopUpVente(int place) {
    engine::Log::Info("ASKEEED : " + std::to_string(place));
    // An unlocked place has nothing to sell, so its padlock opens no popup.
    if (!_save || place < 0 || place >= Count() || !IsLocked(place)) return;
    // One purchase at a time: the counter is still counting the last one down.
    if (_purchaseRunning) return;
    const std::int32_t price = PriceAt(place);
    // A lottery prize has no price to pay, so it is turned away before any sound or popup.
    if (price == 0 && FreeMeansLocked()) return;
    engine::Log::Info("OBJECT: " + std::to_string(place));
    PlaySound(_sonSelection);

    std::string name = Text(DisplayKeyAt(place));
    if (name.empty()) name = DisplayKeyAt(place);
    // A balance equal to the price is enough: 100 against 100 buys the item and leaves 0.
    const bool canBuy = _save->_totalCupcakes >= price;
    std::string text;
    if (canBuy) {
        text = Text("VenteObj1") + name + Text("VenteObj2") + std::to_string(price) + Text("VenteObj3");
        _objectVenteID = place;
    } else {
        text = Text("PasVente1") + name + Text("PasVente2");
        // The popup still opens to explain the refusal, but with no offer set ValidateAchatVente
        // returns at once.
        _objectVenteID = kNoOffer;
    }
    if (Label* label = On<Label>(_labelVente)) label->text = text;
    if (UIChangeMenu* tabs = Tabs()) tabs->EnterBuyPopup(canBuy);
    ShowPopup(canBuy);
}

void ShopCarousel::ShowPopup(bool canBuy) {
    using engine::Ease;
    if (GameObject* dark = _backgroundDarkVente.Get()) {
        FadeWidget(dark->GetComponent<Widget>(), 0.75f, 0.15f);
        if (HitBox* box = dark->GetComponent<HitBox>()) box->SetEnabled(true);
    }
    ScaleTo(_backgroundVente, 1.0f, 0.25f, Ease::OutSine);
    ScaleTo(_labelVente, 1.0f, 0.125f, Ease::OutSine, 0.125f);
    FadeWidget(On<Widget>(_labelVente), 1.0f, 0.15f, 0.125f);
    ScaleTo(_closeVente, 1.0f, 0.125f, Ease::OutSine, 0.125f);
    // When the balance is too low, the button is set to zero size at once instead of being
    // tweened, so it doesn't appear for a moment.
    if (GameObject* buy = _buyVente.Get()) {
        engine::Tweens::Manager().KillTarget(buy);
        if (canBuy)
            ScaleTo(_buyVente, 1.0f, 0.125f, Ease::OutSine, 0.125f);
        else
            buy->transform().SetLocalScale(0.0f);
    }
}

void ShopCarousel::HidePopup() {
    using engine::Ease;
    if (GameObject* dark = _backgroundDarkVente.Get()) {
        FadeWidget(dark->GetComponent<Widget>(), 0.0f, 0.15f);
        if (HitBox* box = dark->GetComponent<HitBox>()) box->SetEnabled(false);
    }
    ScaleTo(_backgroundVente, 0.0f, 0.075f, Ease::InSine);
    ScaleTo(_labelVente, 0.0f, 0.15f, Ease::InSine);
    FadeWidget(On<Widget>(_labelVente), 0.0f, 0.15f);
    ScaleTo(_closeVente, 0.0f, 0.15f, Ease::InSine);
    ScaleTo(_buyVente, 0.0f, 0.15f, Ease::InSine);
    if (UIChangeMenu* tabs = Tabs()) tabs->ExitBuyPopup();
}

// Closing without buying drops the offer. The validation variant below only hides the popup, since
// the purchase sequence clears the offer when it ends.
void ShopCarousel::ClosePopUpVente() {
    _objectVenteID = kNoOffer;
    HidePopup();
}

void ShopCarousel::ClosePopUpVenteValidation() {
    HidePopup();
}

void ShopCarousel::ValidateAchatVente() {
    // The conditions are tested again here, because the balance or the lock may have changed since
    // the popup opened.
    if (_objectVenteID == kNoOffer || _purchaseRunning || !_save || !_allElements) return;
    const int place = _objectVenteID;
    const std::int32_t price = PriceAt(place);
    if (!IsLocked(place) || _save->_totalCupcakes < price) return;
    // Remembered so that OnDisable knows which place to finish if the sequence is cut short.
    indexVal = place;
    // The unlock and the price in one save, before anything is shown.
    _cupcakesTotal = _save->_totalCupcakes;
    // The price and the old balance are kept before AddCupcakes lowers it, so the counter has
    // something to count down from.
    _cupcakesPrice = price;
    RecordUnlock(place);
    _save->AddCupcakes(-price);
    _save->SaveGame();
    if (GameObject* container = engine::Engine::Current().Find("InformationContainer"))
        if (auto* tracking = container->GetComponent<CustomTracking>())
            tracking->PremiumItemUnlock(Category(), DisplayKeyAt(place));
    // Set before the coroutine starts; from here on, OnDisable can complete the purchase in its
    // place.
    _purchaseRunning = true;
    StartCoroutine(PurchaseSequence(place));
}

// Display only, as the purchase is already saved. Counted from confirmation, the popup closes at
// 0.15 seconds, the counter starts at 0.4, the padlock opens at 0.65 and the item is selected at
// 1.3.
engine::Routine ShopCarousel::PurchaseSequence(int place) {
    co_await engine::WaitForSeconds(0.15f);
    ClosePopUpVenteValidation();
    PlaySound(_sonExplosionUnlock);
    // Starts the count afresh, as AdValue stops itself by this number.
    _countInvoke = 0;
    Weak<ShopCarousel> self(this);
    InvokeRepeating(
        [self] {
            if (self) self->AdValue();
        },
        0.25f, 0.1f, kAdValue);
    co_await engine::WaitForSeconds(0.5f);
    OpenPadlock(place);
    co_await engine::WaitForSeconds(0.65f);
    EndPurchase(place);
}

void ShopCarousel::OnDisable() {
    // Leaving the tab or the screen mid-purchase: the purchase is saved already; its end is shown at once.
    if (!_purchaseRunning || indexVal < 0) return;
    _purchaseRunning = false;
    // Both the sequence and the countdown are stopped, or they would open the padlock and select
    // the item a second time.
    StopAllCoroutines();
    CancelInvoke(kAdValue);
    // The counter skips its remaining steps and shows the saved balance.
    if (_save) SetCounter(_cupcakesTotal = _save->_totalCupcakes);
    RefreshPadlock(indexVal);
    Tint(indexVal, false);
    // Quiet, because the screen is going away: the choice is saved without sound or effects.
    Select(indexVal, true);
    _objectVenteID = kNoOffer;
}

void ShopCarousel::AdValue() {
    if (GameObject* counter = _cupcakesTotalLabel.Get()) {
        if (engine::Transform* label = counter->transform().Find("Label")) {
            using engine::Ease;
            engine::Tweens::Scale(*label, glm::vec3(0.5f), 0.075f).SetEase(Ease::InSine);
            engine::Tweens::Scale(*label, glm::vec3(1.0f), 0.15f).SetEase(Ease::OutSine).SetDelay(0.1f);
            Burst(_fxCupcakes, label->Position() + glm::vec3(0.0f, 0.0f, -5.0f * 2.0f / 768.0f));
        }
    }
    // The steps are equal, so a price that doesn't divide evenly leaves a remainder. The last step
    // takes the saved balance instead, which makes up the difference.
    _cupcakesTotal -= _cupcakesPrice / kCountDownSteps;
    ++_countInvoke;
    if (_countInvoke >= kCountDownSteps) {
        CancelInvoke(kAdValue);
        if (_save) _cupcakesTotal = _save->_totalCupcakes;
    }
    SetCounter(_cupcakesTotal);
}

void ShopCarousel::SetCounter(int value) {
    GameObject* counter = _cupcakesTotalLabel.Get();
    if (Label* label = counter ? Child<Label>(counter, "Label") : nullptr)
        label->text = std::to_string(value);
}

// ---------------------------------------------------------------- free unlock

void ShopCarousel::RefreshFreeUnlock(const engine::DateTime& now) {
    if (!_save) return;
    // If the device clock is behind the stamp, the elapsed time is held at 0 and the full wait is
    // shown.
    const double elapsed = std::max(0.0, now.SecondsSince(FreeUnlockStamp()));
    const bool waiting = elapsed < kFreeUnlockMinutes * 60.0;
    std::string text = "Unlock for free";
    if (waiting) {
        const int whole = static_cast<int>(elapsed);
        char buffer[16];
        // After 95 seconds this reads 28:24, and after 1799 it reads 00:00. The 29 and 59 are
        // fixed, so a change to kFreeUnlockMinutes has to be made here too.
        std::snprintf(buffer, sizeof buffer, "%02d:%02d", 29 - whole / 60, 59 - whole % 60);
        text = std::string(buffer) + " " + Text("untilNew");
    }
    // The button shows only when it can grant something; while the wait runs, only its countdown.
    const bool usable = !waiting && _rewardedVideoReady;
    // Packs both flags into one number: 1 while waiting, 2 when usable, 0 when the wait is over
    // but no video is ready.
    const int state = (waiting ? 1 : 0) | (usable ? 2 : 0);
    // Runs every frame, so it returns early unless something changed; during the wait the padlocks
    // are rewritten about once a second.
    if (text == _freeText && state == _freeState) return;
    _freeText = text;
    _freeState = state;
    for (const Weak<GameObject>& padlock : _cadenas) {
        GameObject* p = padlock.Get();
        engine::Transform* t = p ? p->transform().Find("ButtonUnlockItem") : nullptr;
        if (!t) continue;
        GameObject* free = t->gameObject();
        free->SetActive(waiting || usable);
        // During the wait the button is active but disabled, and its background is transparent,
        // leaving the countdown text alone.
        if (Button* button = free->GetComponent<Button>()) button->isEnabled = usable;
        if (Sprite* back = free->GetComponent<Sprite>()) back->alpha = usable ? 1.0f : 0.0f;
        if (Label* label = Child<Label>(free, "Label")) label->text = text;
    }
}

void ShopCarousel::UnlockCharacterViaAdd(int place) {
    if (!_save || !_rewardedVideoReady || _purchaseRunning || !IsLocked(place)) return;
    const engine::DateTime now = engine::DeviceClock::Now();
    // The wait is checked against the stamp itself, not the button's look. A clock set back gives
    // a negative time and also counts as waiting.
    if (now.SecondsSince(FreeUnlockStamp()) < kFreeUnlockMinutes * 60.0) return;
    indexVal = place;
    RecordUnlock(place);
    // The wait starts again from this unlock.
    FreeUnlockStamp() = now;
    // The unlock and the new stamp go into one save, before any effect is shown.
    _save->SaveGame();
    _purchaseRunning = true;
    StartCoroutine(FreeUnlockSequence(place));
}

// The padlock bursts open and the place shows in its own colours.
void ShopCarousel::OpenPadlock(int place) {
    if (GameObject* padlock = _cadenas[place].Get()) Burst(_explosionVente, padlock->transform().Position());
    // Turns the hit box off, after which IsLocked says no and the place can't be bought again.
    RefreshPadlock(place);
    Tint(place, false);
}

void ShopCarousel::EndPurchase(int place) {
    // Cleared first, so a disable after this point finds no purchase to finish.
    _purchaseRunning = false;
    Select(place);
    _objectVenteID = kNoOffer;
}

// The purchase ending without popup or countdown: the padlock opens at 0.65 seconds and the item
// is selected at 1.3, as for a bought one.
engine::Routine ShopCarousel::FreeUnlockSequence(int place) {
    co_await engine::WaitForSeconds(0.15f);
    PlaySound(_sonExplosionUnlock);
    co_await engine::WaitForSeconds(0.5f);
    OpenPadlock(place);
    co_await engine::WaitForSeconds(0.65f);
    EndPurchase(place);
}

void ShopCarousel::ShowRewardedAd() {
    if (_save) _save->_Zibberad = false;
}

// ---------------------------------------------------------------- every frame

void ShopCarousel::Update() {
    // Subclasses with their own Update have to call this one, or the countdown stands still.
    RefreshFreeUnlock(engine::DeviceClock::Now());
}
