/*
 * Runs the prize wheel scene: a spin is paid for or free, its prize is drawn and saved at once,
 * and the wheel and a popup then show it. ClickButtonGo draws through DrawPrize and starts the
 * tweens whose callbacks lead to ShowPopupResult; closing the popup ends in EndClosePopup, which
 * allows the next spin. okSpin is false from the click until then, and resultOn is true while the
 * popup is up. Giving a prize also rebuilds tabProba, the list the next spin draws from. Leave
 * takes the player to another scene.
 */
#include "lottery/Loterie.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/render/ModelLibrary.h"
#include "engine/render/ParticleSystem.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/UIRoot.h"
#include "i18n/Lang.h"
#include "lottery/SoundManagerLoto.h"
#include "progress/AllUnlockableElements.h"
#include "progress/PersonalisationInformation.h"
#include "progress/SaveManager.h"
#include "services/AnalyticsData.h"
#include "services/CustomTracking.h"
#include "ui/level/MenuNavigation.h"

using engine::Ease;
using engine::GameObject;
using engine::Tweens::To;
using engine::ui::Label;
using engine::ui::Widget;

namespace {

// How each kind is told and shown. Models stand in the popup's model spot; sizes are in its units.
struct KindLook {
    const char* textKey;
    const char* linkSprite;
    const char* winValue;  // "Loterie Win"'s "Unlocked type"
    // Degrees at which the wheel rests for this kind, before the jitter is taken off.
    float wheelAngle;
    glm::vec3 position;
    glm::vec3 rotation;
    float shownScale;  // what the model grows to (times its own scale for characters and tricks)
};

const KindLook& Look(int kind) {
    static const KindLook looks[5] = {
        {"WonChar", "button_character", "Character", 83.0f, {0.0f, -2.2f, 0.0f}, {0.0f, -20.0f, 0.0f}, 2.6f},
        {"WonHat", "button_hat", "Hats", 22.5f, {0.0f, -0.4f, 0.0f}, {20.0f, 200.0f, 5.0f}, 5.0f},
        {"WonBoard", "button_skate", "Skate", 37.0f, {0.0f, 0.0f, 0.0f}, {-21.0f, 75.0f, 4.5f}, 3.0f},
        {"ConsolationPrize", "", "Cupcakes", 52.0f, {}, {}, 1.0f},
        {"WonTrick", "button_figure", "Tricks", 67.0f, {0.0f, -1.9f, 0.0f}, {0.0f, -25.0f, 0.0f}, 2.0f},
    };
    // Clamped, so a kind out of range reads an end row instead of memory outside the table: 7
    // gives the trick row.
    return looks[std::clamp(kind, 0, 4)];
}

// Where each kind's lists are in the catalogue (indexed by kind, as Look): none for cupcakes, and tricks have
// a catalogue of their own.
struct KindLists {
    // Pointers to members, so one table serves whichever catalogue object In is given.
    std::vector<std::string> AllUnlockableElements::*locked;
    std::vector<std::string> AllUnlockableElements::*unlocked;
    std::vector<AllUnlockableElements::ItemUnlockable> AllUnlockableElements::*catalogue;
};

const KindLists& ListsOf(int kind) {
    using U = AllUnlockableElements;
    static const KindLists lists[5] = {
        {&U::_lockedCharacters, &U::_unlockedCharacters, &U::_listOfCharacters},
        {&U::_lockedHats, &U::_unlockedHats, &U::_listOfHats},
        {&U::_lockedSkates, &U::_unlockedSkates, &U::_listOfSkates},
        {nullptr, nullptr, nullptr},
        {&U::_lockedTricks, &U::_unlockedTricks, nullptr},
    };
    static const KindLists none{nullptr, nullptr, nullptr};
    // An unknown kind gets the row of nulls, which HasLocked reads as nothing left to win. Look
    // clamps instead, since it must return a row that can be shown.
    return kind >= 0 && kind < 5 ? lists[kind] : none;
}

// The catalogue's list a member names, or null for none.
template <class List>
List* In(AllUnlockableElements& u, List AllUnlockableElements::*member) {
    return member ? &(u.*member) : nullptr;
}

bool HasLocked(const AllUnlockableElements& u, int kind) {
    // In takes a non-const catalogue; the cast is only for that call, and the list is only read
    // here. Cupcakes have no list, so they count as having nothing locked.
    const std::vector<std::string>* locked = In(const_cast<AllUnlockableElements&>(u), ListsOf(kind).locked);
    return locked && !locked->empty();
}

// Each name once: the shop and the lottery may both have added it.
void AddOnce(std::vector<std::string>& list, const std::string& name) {
    if (std::find(list.begin(), list.end(), name) == list.end()) list.push_back(name);
}

// A translation, or the key itself for a name the tables lack (a name is better than an empty plate).
std::string Text(const std::string& key) {
    return Lang::Get(key).value_or(key);
}

engine::Tween Alpha(Widget* w, float to, float seconds, float delay = 0.0f, Ease ease = Ease::OutSine) {
    // The widget is passed as the tween's target, which lets StopTweens find this fade and end it.
    return To([w] { return w->alpha; }, [w](float a) { w->alpha = a; }, to, seconds, w)
        .SetDelay(delay)
        .SetEase(ease);
}

engine::Tween FontSize(Label* l, int to, float delay) {
    // The starting size is read at the call, not when the delay ends, so the label must already be
    // shrunk. The floor of 1 keeps the rounded size from reaching zero.
    return engine::Tweens::Value(
               static_cast<float>(l->fontSize), static_cast<float>(to), 0.4f,
               [l](float v) { l->fontSize = std::max(1, static_cast<int>(std::lround(v))); }, l)
        .SetDelay(delay)
        .SetEase(Ease::OutBack);
}

engine::Tween ScaleTo(GameObject* go, float to, float seconds, float delay, Ease ease) {
    return engine::Tweens::Scale(go->transform(), glm::vec3(to), seconds).SetDelay(delay).SetEase(ease);
}

// Fades in and grows from its small start to full size, overshooting a little.
void PopIn(Widget* w, float fadeSeconds, float growSeconds, float delay) {
    // Both tweens start from what the widget shows now: ShowPopupResult sets the small scale
    // beforehand, and the alpha is the one left by Start or by the last closing.
    Alpha(w, 1.0f, fadeSeconds, delay);
    ScaleTo(w->gameObject(), 1.0f, growSeconds, delay, Ease::OutBack);
}

// Fades in while its letters swell back to `fontSize`.
void SwellIn(Label* l, int fontSize, float delay) {
    Alpha(l, 1.0f, 0.25f, delay);
    FontSize(l, fontSize, delay);
}

// The widget's own tweens and its object's (fades, sizes and moves) stop where they are.
void StopTweens(Widget& w) {
    // Fades and letter sizes are keyed by the widget and scales by its object, so both targets
    // have to be killed.
    engine::Tweens::Manager().KillTarget(&w);
    engine::Tweens::Manager().KillTarget(w.gameObject());
}

void SetLayer(GameObject& go, int layer) {
    go.layer = layer;
    // The layer is a field of each object, so the whole tree under a model is walked; otherwise
    // its parts would stay on their old layer.
    for (engine::Transform* child : go.transform().Children()) SetLayer(*child->gameObject(), layer);
}

void PlayState(GameObject* model, const std::string& state) {
    if (!model) return;
    if (auto* animator = model->GetComponentInChildren<engine::Animator>(true)) animator->Play(state);
}

}  // namespace

// One entry for each item kind that still has something locked, and two for cupcakes. With all
// four kinds open the list has 6 entries and cupcakes come up 2 times in 6; with only hats left it
// has 3, and cupcakes come up 2 times in 3. The cupcake entries keep the list from ever being
// empty.
std::vector<std::int32_t> Loterie::InitialDrawList(const AllUnlockableElements& unlocks) {
    std::vector<std::int32_t> list;
    for (int kind : {kCharacter, kHat, kBoard, kTrick})
        if (HasLocked(unlocks, kind)) list.push_back(kind);
    list.push_back(kCupcakes);
    list.push_back(kCupcakes);
    return list;
}

// The list for the spin after a prize of this kind. An item kind just won is left out of the next
// draw; after cupcakes they keep one entry instead of two. With everything still locked, a
// character is followed by hat, board, trick and two cupcakes (cupcakes 2 in 5), and a cupcake
// prize by the four item kinds and one cupcake (1 in 5).
std::vector<std::int32_t> Loterie::DrawListAfter(int kind, const AllUnlockableElements& unlocks) {
    std::vector<std::int32_t> list;
    for (int k : {kCharacter, kHat, kBoard, kTrick})
        if (k != kind && HasLocked(unlocks, k)) list.push_back(k);
    list.push_back(kCupcakes);
    if (kind != kCupcakes) list.push_back(kCupcakes);
    return list;
}

// Each kind's share of the entries, indexed by kind: a list of four item kinds and two cupcakes
// gives 1/6 for each item kind and 1/3 for cupcakes.
std::array<double, 5> Loterie::Chances(const std::vector<std::int32_t>& list) {
    std::array<double, 5> chances{};
    for (std::int32_t k : list)
        if (k >= 0 && k < 5) chances[k] += 1.0;
    // An empty list leaves all shares at zero; dividing by its size would give NaN.
    if (!list.empty())
        for (double& c : chances) c /= static_cast<double>(list.size());
    return chances;
}

bool Loterie::HasLockedItems(const AllUnlockableElements& unlocks, int kind) {
    return HasLocked(unlocks, kind);
}

float Loterie::WheelAngle(int kind) {
    return Look(kind).wheelAngle;
}

const char* Loterie::OddsKey(int kind) {
    static const char* keys[5] = {"OddsCharacter", "OddsHat", "OddsBoard", "OddsCupcakes", "OddsTrick"};
    return keys[std::clamp(kind, 0, 4)];
}

void Loterie::Awake() {
    _singleton = this;
}

void Loterie::OnDestroy() {
    // Cleared only if it still points here, so an instance destroyed after another one woke does
    // not wipe the newer pointer.
    if (_singleton == this) _singleton = nullptr;
}

// Prepares the scene for the first spin. The components on the container are found first, because
// the price button, the cupcake total and the draw list are all worked out from them. Without a
// catalogue the draw list stays empty, and ClickButtonGo refuses to spin.
void Loterie::Start() {
    if (GameObject* loading = _LoadingScreen.Get()) loading->SetActive(false);
    _timeItTookToLoad = 0;
    okSpin = true;
    for (Widget* w : {static_cast<Widget*>(buttonContinue.Get()), static_cast<Widget*>(buttonLink.Get()),
                      buttonVideo.Get(), buttonCloseVideo.Get()})
        if (w) w->alpha = 0.0f;

    engine::Engine& engine = engine::Engine::Current();
    if (GameObject* container = engine.Find("InformationContainer")) {
        save = container->GetComponent<SaveManager>();
        unlocks = container->GetComponent<AllUnlockableElements>();
        persoInfo = container->GetComponent<PersonalisationInformation>();
    } else {
        engine::Log::Error("Loto: no InformationContainer");
    }
    // The ticket is turned into this scene's own flag and cleared at once, so it is not counted
    // again on a later visit. This comes before UpdateButtonLoterie, which reads the flag to
    // choose between the word and the price.
    if (persoInfo && persoInfo->_freeTicket) {
        persoInfo->_freeTicket = false;
        free = true;
    } else {
        free = false;
    }
    UpdateButtonLoterie();
    okShowVideo = true;
    if (auto* ps = particleRoue.Get()) ps->Stop(true, true);
    if (totalCupcake && save) totalCupcake->text = std::to_string(save->_totalCupcakes);
    // The scene keeps the header's key; its text is the current language's.
    if (GameObject* header = engine.Find("Header"))
        if (Label* title = header->GetComponentInChildren<Label>(true)) title->text = Text(title->text);

    AnalyticsData::_compteurLotoPayante = 0;
    AnalyticsData::_compteurLotoGratuite = 0;
    if (CustomTracking* tracking = Tracking()) tracking->LoterieEnter();
    if (unlocks) {
        // Run before the list is built, so the first draw uses the locked lists as the check
        // leaves them.
        unlocks->DoUnlockCheck();
        tabProba = InitialDrawList(*unlocks);
    }
    NavigateScreen();
}

void Loterie::Update() {
    if (GameObject* camera = _cameraUI.Get()) camera->transform().SetLocalPosition(glm::vec3(0.0f));
    // Counts only while a scene requested by Leave is still loading.
    if (async && !async->isDone) {
        _timeItTookToLoad += engine::Time::deltaTime;
        if (Label* l = _loadingTimeLabel.Get()) l->text = "time: " + std::to_string(_timeItTookToLoad);
    }
    if (resultOn) {
        const float dt = engine::Time::deltaTime;
        if (Widget* fx = resultFX.Get()) {
            glm::vec3 e = fx->transform().LocalEulerAngles();
            // 12 degrees a second, so the rays behind the prize take 30 seconds for a full turn.
            e.z += 12.0f * dt;
            fx->transform().SetLocalEulerAngles(e);
        }
        // A won hat or board turns slowly on the spot, to be seen from every side.
        if (GameObject* model = modelGain.Get(); model && (result == kBoard || result == kHat)) {
            engine::Transform& t = model->transform();
            // The turn is multiplied on the left, so it goes around the parent's vertical axis and
            // keeps the tilt that ShowModels gave the model. At 0.5 radians a second, a full turn
            // takes about 12.6 seconds.
            t.SetLocalRotation(glm::angleAxis(0.5f * dt, glm::vec3(0.0f, 1.0f, 0.0f)) * t.LocalRotation());
        }
    }
    // The tutorial spin comes first: no way out before it. Any other player can always leave, even one who
    // cannot pay.
    if (GameObject* home = buttonHome ? buttonHome->gameObject() : nullptr) {
        const bool show = !save || save->_tutoGetNessa != 1;
        // Compared first, so SetActive is called only when the state really changes and not on
        // every frame.
        if (home->ActiveSelf() != show) home->SetActive(show);
    }
}

// A tracker on this object wins over the one on the container. The result can be null, so callers
// test it before use.
CustomTracking* Loterie::Tracking() const {
    if (auto* here = GetComponent<CustomTracking>()) return here;
    GameObject* container = engine::Engine::Current().Find("InformationContainer");
    return container ? container->GetComponent<CustomTracking>() : nullptr;
}

SoundManagerLoto* Loterie::Sound() const {
    return engine::Engine::Current().FindObjectOfType<SoundManagerLoto>();
}

// Sets the price label, the cupcake sign and the go button from the free flag, the tutorial state
// and the balance. It has to be called again whenever one of these changes, as it is at the start,
// after a popup closes and after the video choice.
void Loterie::UpdateButtonLoterie() {
    Label* price = nullptr;
    if (GameObject* cont = priceCont.Get()) price = cont->GetComponentInChildren<Label>(true);
    const bool tutorial = save && save->_tutoGetNessa == 1;
    // The paid position is remembered once, before the label is first moved. Reading it again
    // after a free spin would take the centred x of 0 for the paid place.
    if (price && !_pricePlaced) {
        _pricePaidAt = price->transform().LocalPosition();
        _pricePlaced = true;
    }
    if (free || tutorial) {
        // Free needs no cupcake sign: the word takes the middle.
        if (price) {
            price->text = Text("Free");
            price->transform().SetLocalPosition({0.0f, _pricePaidAt.y, _pricePaidAt.z});
        }
        if (priceCupcake) priceCupcake->alpha = 0.0f;
        if (buttonGo) buttonGo->isEnabled = true;
        return;
    }
    if (price) {
        price->text = std::to_string(kPrice);
        price->transform().SetLocalPosition(_pricePaidAt);
    }
    // Without a save there is no balance to pay from, so the button is disabled and the sign
    // dimmed.
    const bool canPay = save && save->_totalCupcakes >= kPrice;
    if (priceCupcake) priceCupcake->alpha = canPay ? 1.0f : 0.35f;
    if (buttonGo) buttonGo->isEnabled = canPay;
}

// Settles the whole spin at the click: payment, prize and saving are done before the wheel moves,
// and the animation only shows a result already decided. It does nothing while okSpin is false,
// that is, until the popup of the previous spin has closed.
void Loterie::ClickButtonGo() {
    if (!okSpin || !save || !unlocks) return;
    // A player sent here for the tutorial spin has no way out before it: it never waits for cupcakes.
    const bool tutorial = save->_tutoGetNessa == 1;
    const bool freeSpin = free || tutorial;
    if (!freeSpin && save->_totalCupcakes < kPrice) return;
    SoundManagerLoto* sound = Sound();
    if (sound) sound->PlaySound(sound->_lotoWheel);

    if (freeSpin) {
        free = false;
        ++AnalyticsData::_compteurLotoGratuite;
        StartCoroutine(CountDownFree());
    } else {
        PaySpin(sound);
    }
    okSpin = false;
    SetIdleButtons(false);
    // The wheel goes back to zero first, so each spin covers the same five turns or so, wherever
    // the last one rested.
    if (GameObject* wheel = roue.Get()) wheel->transform().SetLocalEulerAngles(glm::vec3(0.0f));

    // The draw comes before the texts and the target below, because it sets result and both text
    // keys.
    const float jitter = DrawPrize(tutorial);
    if (Label* text = resultText.Get()) text->text = Text(_resultTextKey);
    if (Label* name = resultName.Get()) name->text = _resultNameKey.empty() ? "" : Text(_resultNameKey);
    // -1800 is five full turns, so the wheel rests at the kind's angle less the jitter. A
    // character with no jitter gives -1800 + 83 = -1717 degrees, which is the same bearing as 83.
    _wheelTarget = -1800.0f + WheelAngle(result) - jitter;
    StartSpin();
}

// Takes the price from the save at once, while the label counts down from a copy. The copy must be
// taken before AddCupcakes, or the countdown would start from the reduced total.
void Loterie::PaySpin(SoundManagerLoto* sound) {
    if (sound) sound->PlaySound(sound->_lotoSpendCupcakes);
    _numberOfCupcakes = static_cast<float>(save->_totalCupcakes);
    _numberOfCupcakesToReduce = static_cast<float>(kPrice);
    save->AddCupcakes(-kPrice);
    // Ends a countdown left from an earlier spin, which would otherwise write its total over this
    // one. It has to come before the new countdown starts, or it would stop that one too.
    StopAllCoroutines();
    StartCoroutine(CountDownPaid());
    // The price flies off as a burst of cupcakes.
    GameObject* spot = engine::Engine::Current().Find("CupcakesFXposition");
    GameObject* burst =
        engine::ui::UIRoot::IsNarrow() ? templateCupcakesTablet.Get() : templateCupcakesPhone.Get();
    if (spot && burst) {
        GameObject* copy = engine::Instantiate(*burst, &spot->transform());
        copy->SetActive(true);
        copy->transform().SetLocalPosition(glm::vec3(0.0f));
        // The copy is removed after 2.5 seconds, so bursts do not pile up under the spot.
        engine::Destroy(copy, 2.5f);
    }
    ++AnalyticsData::_compteurLotoPayante;
}

// Draws the prize, gives it, and returns the offset from its exact wheel angle. The int range
// leaves out its upper end, so the list's size is a valid bound. A tutorial spin overrides the
// draw and gives the character Nessa.
float Loterie::DrawPrize(bool tutorial) {
    result =
        tabProba.empty() ? kCupcakes : tabProba[engine::Random::Range(0, static_cast<int>(tabProba.size()))];
    float jitter = engine::Random::Range(-kJitter, kJitter);
    _cupcakesWon = 0;
    if (tutorial) {
        result = kCharacter;
        _doneNessaTutoInThisScene = true;
        // Set before GiveItem, whose SaveGame then writes the finished tutorial together with the
        // prize.
        save->_tutoGetNessa = 2;
        GiveItem(kCharacter, "Nessa");
    } else if (result == kCharacter || result == kHat || result == kBoard || result == kTrick) {
        if (HasLocked(*unlocks, result)) {
            GiveItem(result, {});
        } else {
            // A list out of step with the catalogue never sells a spin for an item already owned.
            result = kCupcakes;
            GiveCupcakes();
        }
    } else if (result == kCupcakes) {
        GiveCupcakes();
    } else {
        jitter = 0.0f;
    }
    return jitter;
}

// Gives one item of a kind: the forced name, or a random locked one. The kind must be one of the
// four item kinds, since cupcakes have no lists and the pointers from In are used without a test.
void Loterie::GiveItem(int kind, const std::string& forcedName) {
    std::vector<std::string>& locked = *In(*unlocks, ListsOf(kind).locked);
    std::vector<std::string>& unlockedList = *In(*unlocks, ListsOf(kind).unlocked);
    std::string name = forcedName;
    if (name.empty() && !locked.empty())
        name = locked[engine::Random::Range(0, static_cast<int>(locked.size()))];

    _resultTextKey = Look(kind).textKey;
    _wonItem.clear();
    _resultNameKey.clear();
    if (kind == kTrick)
        WinTrick(name, unlockedList);
    else
        WinCatalogueItem(kind, name, unlockedList);
    // The prize and the payment are on disk before anything is shown: leaving mid-spin loses neither.
    save->SaveGame();
    // The win functions mark the item and add it to the unlocked list, but do not touch the locked
    // one. The check therefore runs before DrawListAfter looks at what is still locked.
    unlocks->DoUnlockCheck();
    tabProba = DrawListAfter(kind, *unlocks);

    _linkSprite = Look(kind).linkSprite;
    // The button holds its own normal and hover sprite names, so these are set as well, to keep
    // the won kind's icon when the pointer passes over it.
    if (engine::ui::Sprite* link = buttonLink.Get()) link->spriteName = _linkSprite;
    if (auto* button = buttonLink ? buttonLink->GetComponent<engine::ui::Button>() : nullptr) {
        button->normalSprite = _linkSprite;
        button->hoverSprite = _linkSprite;
    }
    if (CustomTracking* tracking = Tracking()) tracking->LoterieWin(Look(kind).winValue);
    // The models are made now but kept inactive; ShowWonModel reveals them when the popup opens.
    ShowModels(kind);
}

// A won trick is unlocked and joins the skater's selection, which it draws from at every jump.
void Loterie::WinTrick(const std::string& name, std::vector<std::string>& unlockedList) {
    const AllUnlockableElements::Trick* won = nullptr;
    for (auto& trick : unlocks->_listOfTricks) {
        if (trick._trickName != name) continue;
        trick._trickUnlocked = true;
        AddOnce(unlockedList, name);
        // Points into the catalogue's own list, which does not change before the last use below;
        // the push goes to the selection, a separate list.
        won = &trick;
    }
    if (!won && !unlocks->_listOfTricks.empty()) won = &unlocks->_listOfTricks.front();
    if (!won) return;
    _wonItem = won->_trickName;
    _resultNameKey = won->_trickName;
    trickAnimChar = won->_characterTrick;
    trickAnimSkate = won->_skateTrick;
    // When the name was not found, the first trick stands in for display and may still be locked.
    // Only an unlocked trick goes on to join the selection.
    if (!persoInfo || !won->_trickUnlocked) return;
    auto& selected = persoInfo->_listOfTricksSelected;
    const bool already = std::any_of(selected.begin(), selected.end(),
                                     [&](const auto& t) { return t._trickName == won->_trickName; });
    if (!already) selected.push_back(*won);
    // The size after adding: with three tricks selected, a fourth one gives 4. It is set here so
    // that the SaveGame in GiveItem includes it.
    save->_newTrickUnlockedID = static_cast<std::int32_t>(selected.size());
}

void Loterie::WinCatalogueItem(int kind, const std::string& name, std::vector<std::string>& unlockedList) {
    auto& catalogue = *In(*unlocks, ListsOf(kind).catalogue);
    const AllUnlockableElements::ItemUnlockable* won = nullptr;
    for (auto& item : catalogue) {
        if (item._itemPathName != name) continue;
        item._itemUnlocked = true;
        AddOnce(unlockedList, name);
        won = &item;
    }
    if (!won && !catalogue.empty()) won = &catalogue.front();
    if (won) {
        // Two different names: the path name finds the model file in ShowModels, while the item
        // name is the key translated for the popup.
        _wonItem = won->_itemPathName;
        _resultNameKey = won->_itemName;
    }
}

// Picks one of four amounts with equal chance, adds it and saves. The total on screen is left
// alone here, so it does not give the prize away; AfterCountDown writes the new balance later.
void Loterie::GiveCupcakes() {
    _resultTextKey = "ConsolationPrize";
    _resultNameKey.clear();
    _wonItem.clear();
    const int pick = engine::Random::Range(0, 4);
    _cupcakesWon = kConsolations[pick];
    AnalyticsData::_typeDePrixCupcakeGagne = "Cupcakes " + std::to_string(_cupcakesWon);
    if (Label* number = resultNumber.Get()) number->text = "X" + std::to_string(_cupcakesWon);
    save->AddCupcakes(_cupcakesWon);
    if (CustomTracking* tracking = Tracking()) tracking->LoterieWin("Cupcakes");
    save->SaveGame();
    tabProba = DrawListAfter(kCupcakes, *unlocks);
}

// Loads the prize's model under the popup's spot, hidden, after removing any earlier one. A trick
// needs two models: the skater in modelGain and its board in modelGain2.
void Loterie::ShowModels(int kind) {
    DestroyModel();
    DestroyModel2();
    GameObject* spot = modelSpot.Get();
    if (!spot) return;
    const KindLook& look = Look(kind);
    std::string path;
    if (kind == kCharacter) path = "Characters/" + _wonItem;
    if (kind == kHat) path = "Hats/" + _wonItem;
    if (kind == kBoard) path = "Skates/" + _wonItem;
    if (kind == kTrick) path = "Characters/Rufus";
    GameObject* model = engine::ModelLibrary::Instantiate(path, &spot->transform());
    if (!model) {
        // The prize stands: the popup shows its name alone.
        engine::Log::Warning("Loto: no model for the prize: " + engine::ModelLibrary::LastError());
        return;
    }
    model->transform().SetLocalPosition(look.position);
    model->transform().SetLocalEulerAngles(look.rotation);
    modelBaseScale = model->transform().LocalScale().x;
    // Characters and tricks keep the size built into their model: a character whose own scale is
    // 0.5 grows to 2.6 * 0.5 = 1.3. A hat grows to 5 whatever its own scale.
    _shownScale = (kind == kCharacter || kind == kTrick) ? look.shownScale * modelBaseScale : look.shownScale;
    SetLayer(*model, kPopupLayer);
    model->SetActive(false);
    modelGain = model;
    if (kind == kTrick) {
        if (GameObject* board = engine::ModelLibrary::Instantiate("Skates/skate", &spot->transform())) {
            board->transform().SetLocalPosition({0.0f, -1.95f, 0.0f});
            board->transform().SetLocalEulerAngles({0.0f, -25.0f, 0.0f});
            SetLayer(*board, kPopupLayer);
            board->SetActive(false);
            modelGain2 = board;
        } else {
            engine::Log::Warning("Loto: no board model for the trick: " + engine::ModelLibrary::LastError());
        }
    }
}

// Starts three things side by side: the wheel's turn, the pointer's flicking, and a timer that
// also sets the flick's pause. The timer waits 3 seconds and runs for 1.4, so EndArrowFlick comes
// 4.4 seconds after the start, and the popup 1.8 seconds later, at 6.2.
void Loterie::StartSpin() {
    // Reset for each spin; left true from the last one, it would stop the pointer at its first
    // flick.
    stopArrowFlick = false;
    timeArrowFlick = 0.0f;
    engine::Tweens::Value(
        0.0f, 0.6f, 1.4f, [this](float v) { timeArrowFlick = v; }, this)
        .SetDelay(3.0f)
        .SetEase(Ease::OutQuad)
        .OnComplete([this] { EndArrowFlick(); });
    if (GameObject* wheel = roue.Get())
        engine::Tweens::RotateLocal(wheel->transform(), {0.0f, 0.0f, _wheelTarget}, kSpinSeconds)
            .SetEase(Ease::OutQuint);
    if (GameObject* arrow = arrowCont.Get())
        engine::Tweens::RotateLocal(arrow->transform(), {0.0f, 0.0f, 20.0f}, 0.03f)
            .SetEase(Ease::OutSine)
            .OnComplete([this] { ArrowTween(); });
    if (auto* ps = particleRoue.Get()) ps->Play();
}

// ArrowTween and ArrowTween2 call each other through their tweens' completion until stopArrowFlick
// is set. A full swing takes 0.04 + 0.04 = 0.08 seconds at first and up to 0.68 once the pause
// reaches 0.6.
void Loterie::ArrowTween() {
    FlickArrow(5.0f, 0.0f, &Loterie::ArrowTween2);
}

// Back against the pin after a pause that grows as the wheel slows.
void Loterie::ArrowTween2() {
    FlickArrow(20.0f, timeArrowFlick, &Loterie::ArrowTween);
}

// One swing of the pointer against the wheel's pins; `next` swings it the other way. It rests upright once
// the spin ends.
void Loterie::FlickArrow(float angle, float delay, void (Loterie::*next)()) {
    GameObject* arrow = arrowCont.Get();
    if (!arrow) return;
    // The flag is read only when a swing begins, so one already waiting still plays out. That
    // takes at most 0.6 + 0.04 seconds, which fits in the 1.8 before the popup.
    if (stopArrowFlick) {
        arrow->transform().SetLocalEulerAngles(glm::vec3(0.0f));
        return;
    }
    engine::Tweens::RotateLocal(arrow->transform(), {0.0f, 0.0f, angle}, 0.04f)
        .SetDelay(delay)
        .SetEase(Ease::OutSine)
        .OnComplete([this, next] { (this->*next)(); });
}

void Loterie::EndArrowFlick() {
    stopArrowFlick = true;
    Invoke([this] { ShowPopupResult(); }, 1.8f, "ShowPopupResult");
}

// Counts the label down by the price, then waits out the spin before AfterCountDown writes the
// real balance. Until then a cupcake prize does not show in the total.
engine::Routine Loterie::CountDownPaid() {
    co_await engine::WaitForSeconds(0.001f);
    // One step of 20 a frame, ten frames in all.
    while (_numberOfCupcakesToReduce > 0) {
        _numberOfCupcakesToReduce -= 20;
        _numberOfCupcakes -= 20;
        if (Label* l = totalCupcake.Get()) l->text = std::to_string(static_cast<int>(_numberOfCupcakes));
        co_await engine::NextFrame();
    }
    co_await engine::WaitForSeconds(kSpinSeconds);
    AfterCountDown();
}

// Nothing to count down, but the same wait, so that a prize from a free spin also reaches the
// label only after the spin.
engine::Routine Loterie::CountDownFree() {
    co_await engine::WaitForSeconds(0.001f);
    co_await engine::WaitForSeconds(kSpinSeconds);
    AfterCountDown();
}

void Loterie::AfterCountDown() {
    Label* l = totalCupcake.Get();
    if (!l) return;
    if (result == kCupcakes) {
        engine::Tweens::Scale(l->transform(), glm::vec3(1.4f), 0.15f);
        // Starts just after the 0.15 second growth has ended, so the two tweens do not drive the
        // scale at the same time.
        engine::Tweens::Scale(l->transform(), glm::vec3(1.0f), 0.25f).SetDelay(0.158f);
    }
    if (save) l->text = std::to_string(save->_totalCupcakes);
}

void Loterie::PlaySound(int kind) {
    SoundManagerLoto* s = Sound();
    if (!s) return;
    // Each item kind has its own fanfare (indexed by kind); cupcakes have three to pick from.
    using Clip = const engine::AudioClip* SoundManagerLoto::*;
    static const Clip fanfares[5] = {
        &SoundManagerLoto::_lotoGoodGiftPerso, &SoundManagerLoto::_lotoGoodGiftChapeau,
        &SoundManagerLoto::_lotoGoodGiftSkate, nullptr, &SoundManagerLoto::_lotoGoodGiftTrick};
    // Cupcakes have a null entry here, so they fall through to the random pick below, as does a
    // kind out of range.
    if (kind >= 0 && kind < 5 && fanfares[kind]) {
        s->PlaySound(s->*fanfares[kind]);
        return;
    }
    const engine::AudioClip* clips[] = {s->_lotoGoodGiftCupcake1, s->_lotoGoodGiftCupcake2,
                                        s->_lotoGoodGiftCupcake3};
    s->PlaySound(clips[engine::Random::Range(0, 3)]);
}

// Opens the popup and staggers its parts through delays: the dark background at once, the panel at
// 0.45 seconds, the text at 0.8 and continue at 1.15. Starting scales and letter sizes are set
// before any tween is created, because the tweens grow from them.
void Loterie::ShowPopupResult() {
    resultOn = true;
    const bool cupcakes = result == kCupcakes;
    PointHandAtResult(cupcakes);
    ShrinkResultTexts(cupcakes ? resultNumber.Get() : resultName.Get());
    PlaySound(result);
    if (auto* ps = particleRoue.Get()) ps->Stop(true, true);  // the sparkles would sit over the prize
    if (GameObject* popup = popupResult.Get()) popup->SetActive(true);
    for (GameObject* go : {resultBackground ? resultBackground->gameObject() : nullptr,
                           resultFX ? resultFX->gameObject() : nullptr,
                           buttonContinue ? buttonContinue->gameObject() : nullptr,
                           buttonLink ? buttonLink->gameObject() : nullptr,
                           spriteCupcake ? spriteCupcake->gameObject() : nullptr})
        if (go) go->transform().SetLocalScale(glm::vec3(0.3f));
    // ClosePopupResult switches this object off once it has shrunk, so each new popup must switch
    // it on again.
    if (buttonContinue) buttonContinue->gameObject()->SetActive(true);

    if (Widget* back = blackBackground.Get()) Alpha(back, 0.7f, 0.25f);
    if (Widget* panel = resultBackground.Get()) PopIn(panel, 0.25f, 0.4f, 0.45f);
    if (cupcakes)
        RevealCupcakes();
    else
        RevealItem();
    if (Label* text = resultText.Get()) SwellIn(text, _fontSizeText, 0.8f);
    if (engine::ui::Sprite* c = buttonContinue.Get()) PopIn(c, 0.25f, 0.25f, 1.15f);
    if (!cupcakes) ShowWonModel();
}

void Loterie::PointHandAtResult(bool cupcakes) {
    MenuNavigation* nav = navigationManager.Get();
    if (!nav) return;
    auto* link = buttonLink ? buttonLink->GetComponent<engine::ui::Button>() : nullptr;
    auto* cont = buttonContinue ? buttonContinue->GetComponent<engine::ui::Button>() : nullptr;
    // A cupcake prize has no shop to go to: the hand starts on continue.
    nav->UiArray = {UICoordinate(cupcakes ? cont : link, 0, 0), UICoordinate(cont, 1, 0)};
    // Continue is entry 0 for cupcakes and entry 1 for an item, so the hand begins on continue
    // either way.
    nav->buttonSelected = cupcakes ? 0 : 1;
    nav->ActivateSelectingHand();
    nav->FollowSelection();
}

// The prize's texts start at a third of their size and swell back as they fade in.
void Loterie::ShrinkResultTexts(Label* grown) {
    if (grown) {
        // The full size is kept because closing early has to put it back. Without that, the next
        // popup would shrink the shrunken size again: 30 becomes 10, then 3. One field serves the
        // number or the name, whichever this prize shows.
        _fontSizeGrown = grown->fontSize;
        grown->fontSize = _fontSizeGrown / 3;
    }
    if (Label* text = resultText.Get()) {
        _fontSizeText = text->fontSize;
        text->fontSize = _fontSizeText / 3;
    }
}

void Loterie::MoveContinueTo(float x) {
    if (!buttonContinue) return;
    const glm::vec3 p = buttonContinue->transform().LocalPosition();
    buttonContinue->transform().SetLocalPosition({x, p.y, p.z});
}

// The cupcakes won: their sign and number, and continue alone in the middle.
void Loterie::RevealCupcakes() {
    if (engine::ui::Sprite* s = spriteCupcake.Get()) PopIn(s, 0.15f, 0.3f, 0.4f);
    if (Label* n = resultNumber.Get()) SwellIn(n, _fontSizeGrown, 0.85f);
    // The item popup puts continue at 111 to leave room for the link, so each reveal sets its own
    // x instead of relying on the last one.
    MoveContinueTo(15.0f);
}

// An item won: the rays behind it, its name, and continue beside the way to the shop.
void Loterie::RevealItem() {
    if (Widget* fx = resultFX.Get()) PopIn(fx, 0.25f, 0.5f, 0.6f);
    if (Label* n = resultName.Get()) SwellIn(n, _fontSizeGrown, 0.95f);
    MoveContinueTo(111.0f);
    if (engine::ui::Sprite* link = buttonLink.Get()) PopIn(link, 0.25f, 0.25f, 1.05f);
}

// The won model grows in and plays its win, or the skater starts the won trick with its board after it.
void Loterie::ShowWonModel() {
    GameObject* model = modelGain.Get();
    // No model could be loaded, or the spot is absent: the popup goes on with the texts alone.
    if (!model) return;
    model->SetActive(true);
    model->transform().SetLocalScale(glm::vec3(1.0f));
    engine::Tweens::Scale(model->transform(), glm::vec3(_shownScale), 0.3f).SetEase(Ease::OutBack);
    if (result == kCharacter) PlayState(model, "rufus_win");
    if (result == kTrick) {
        PlayState(model, "trick" + trickAnimChar);
        // The board follows 0.55 seconds after the skater. The call has a name so that
        // ClosePopupResult can cancel it.
        Invoke([this] { PlayAnimSkate(); }, 0.55f, "PlayAnimSkate");
    }
}

void Loterie::PlayAnimSkate() {
    GameObject* board = modelGain2.Get();
    // Also checks that the popup is still up, so the board does not appear once the result has
    // been closed.
    if (!board || !resultOn) return;
    board->SetActive(true);
    board->transform().SetLocalScale(glm::vec3(1.0f));
    PlayState(board, "trick" + trickAnimSkate);
    engine::Tweens::Scale(board->transform(), glm::vec3(2.6f), 0.3f).SetEase(Ease::OutBack);
}

void Loterie::ClickButtonContinue() {
    if (!resultOn) return;
    ClosePopupResult();
}

// Fades everything out, whether or not it had finished coming in. The hand returns to the go
// button at once, but okSpin stays false until EndClosePopup, so a press during the fade starts
// nothing.
void Loterie::ClosePopupResult() {
    NavigateScreen();
    CancelInvoke("PlayAnimSkate");
    // Must come before the fades below: it kills tweens by target, so afterwards it would end the
    // new fades too.
    StopIncoming();
    if (engine::ui::Sprite* c = buttonContinue.Get()) {
        Alpha(c, 0.0f, 0.2f, 0.0f, Ease::InSine);
        GameObject* go = c->gameObject();
        ScaleTo(go, 0.0f, 0.2f, 0.0f, Ease::InBack).OnComplete([go] { go->SetActive(false); });
    }
    if (Label* t = resultText.Get()) Alpha(t, 0.0f, 0.1f, 0.2f, Ease::InSine);
    if (Widget* panel = resultBackground.Get()) Alpha(panel, 0.0f, 0.2f, 0.3f, Ease::InSine);
    if (result == kCupcakes)
        HideCupcakes();
    else
        HideItem();
    if (Widget* back = blackBackground.Get()) {
        engine::Tweens::Manager().KillTarget(back);
        // This fade ends last, at 0.5 + 0.25 = 0.75 seconds, while the other parts are gone by
        // 0.5. That is why the final clean-up hangs on it.
        Alpha(back, 0.0f, 0.25f, 0.5f, Ease::InSine).OnComplete([this] { EndClosePopup(); });
    } else {
        EndClosePopup();
    }
}

// Whatever was still coming in stops where it is, and the texts take their full size again.
void Loterie::StopIncoming() {
    for (Widget* w : {static_cast<Widget*>(buttonContinue.Get()), static_cast<Widget*>(buttonLink.Get()),
                      static_cast<Widget*>(resultText.Get()), static_cast<Widget*>(resultName.Get()),
                      static_cast<Widget*>(resultNumber.Get()), static_cast<Widget*>(spriteCupcake.Get()),
                      resultBackground.Get()})
        if (w) StopTweens(*w);
    // Zero means that no size has been recorded yet. The result tells whether the recorded size
    // belongs to the name or to the number.
    if (Label* n = resultName.Get(); n && _fontSizeGrown && result != kCupcakes) n->fontSize = _fontSizeGrown;
    if (Label* n = resultNumber.Get(); n && _fontSizeGrown && result == kCupcakes)
        n->fontSize = _fontSizeGrown;
    if (Label* t = resultText.Get(); t && _fontSizeText) t->fontSize = _fontSizeText;
}

void Loterie::HideCupcakes() {
    if (Label* n = resultNumber.Get()) Alpha(n, 0.0f, 0.1f, 0.15f, Ease::InSine);
    if (engine::ui::Sprite* s = spriteCupcake.Get()) Alpha(s, 0.0f, 0.2f, 0.15f, Ease::InSine);
}

void Loterie::HideItem() {
    if (Widget* fx = resultFX.Get()) {
        // StopIncoming leaves the rays out, so their own tweens are stopped here before the fade.
        StopTweens(*fx);
        Alpha(fx, 0.0f, 0.2f, 0.25f, Ease::InSine);
    }
    if (Label* n = resultName.Get()) Alpha(n, 0.0f, 0.1f, 0.15f, Ease::InSine);
    if (engine::ui::Sprite* link = buttonLink.Get()) {
        Alpha(link, 0.0f, 0.2f, 0.05f, Ease::InSine);
        ScaleTo(link->gameObject(), 0.0f, 0.2f, 0.05f, Ease::InBack);
    }
    if (GameObject* model = modelGain.Get()) ShrinkAway(*model, &Loterie::DestroyModel);
    if (GameObject* board = modelGain2.Get()) ShrinkAway(*board, &Loterie::DestroyModel2);
}

// A won model shrinks a little and is gone.
void Loterie::ShrinkAway(GameObject& model, void (Loterie::*destroy)()) {
    // Ends a grow-in that is still running, which would pull against the shrink. The shrink starts
    // from the scale reached so far: 2.6 goes to 1.82.
    engine::Tweens::Manager().KillTarget(&model);
    engine::Tweens::Scale(model.transform(), model.transform().LocalScale() * 0.7f, 0.25f)
        .SetEase(Ease::InBack)
        .OnComplete([this, destroy] { (this->*destroy)(); });
}

void Loterie::DestroyModel() {
    if (GameObject* model = modelGain.Get()) engine::Destroy(model);
    // The handle is cleared too, so a second call, such as the one from EndClosePopup after
    // ShrinkAway, finds nothing to destroy.
    modelGain = nullptr;
}

void Loterie::DestroyModel2() {
    if (GameObject* board = modelGain2.Get()) engine::Destroy(board);
    modelGain2 = nullptr;
}

// The last step of a spin: removes what is left of the popup and lets the player spin or leave
// again.
void Loterie::EndClosePopup() {
    DestroyModel();
    DestroyModel2();
    if (GameObject* popup = popupResult.Get()) popup->SetActive(false);
    okSpin = true;
    resultOn = false;
    // The order matters: this enables all three buttons, and UpdateButtonLoterie then disables go
    // again if the player cannot pay.
    SetIdleButtons(true);
    UpdateButtonLoterie();
}

void Loterie::SetIdleButtons(bool idle) {
    // Greyed while the wheel turns: they act only when it is still.
    for (engine::ui::Button* b : {buttonGo.Get(), buttonHome.Get(), buttonOdds.Get()})
        if (b) b->isEnabled = idle;
}

void Loterie::NavigateScreen() {
    MenuNavigation* nav = navigationManager.Get();
    if (!nav) return;
    std::vector<UICoordinate> entries;
    entries.emplace_back(buttonGo.Get(), 0, 1);
    // No hand on the way home while the tutorial spin hides it.
    if (buttonHome && (!save || save->_tutoGetNessa != 1)) entries.emplace_back(buttonHome.Get(), 1, 0);
    if (buttonOdds) entries.emplace_back(buttonOdds.Get(), 0, 0);
    nav->UiArray = std::move(entries);
    // Go is added first, so index 0 puts the hand on it whether or not home and odds are in the
    // list.
    nav->buttonSelected = 0;
    nav->ActivateSelectingHand();
    nav->FollowSelection();
}

void Loterie::ClickButtonHome() {
    // No leaving from the moment of the click until the popup has closed.
    if (!okSpin) return;
    Leave("LevelSelection");
}

// Loads another scene, once: after a load has been requested, further calls return at once. The
// full name is recorded for the next scene before it is shortened.
void Loterie::Leave(const std::string& scene) {
    if (_askedForLoadingOnce) return;
    AnalyticsData::_versSceneDepuisLoto = scene;
    // A prefix test: "Selection_Hats" loads the scene "Selection", while "LevelSelection" does not
    // begin with the prefix and stays as it is.
    const std::string target = scene.rfind("Selection_", 0) == 0 ? "Selection" : scene;
    // Tested before the loading flag is set and the exit is tracked, so after a refusal the player
    // can still try another way out.
    if (!engine::SceneManager::Has(target)) {
        // Nowhere to go in this build: the player stays, and so does the wheel.
        engine::Log::Error("Loto: the scene '" + target + "' is not available");
        return;
    }
    CustomTracking* tracking = Tracking();
    if (tracking) tracking->LoterieOut();
    if (_doneNessaTutoInThisScene) {
        AnalyticsData::_versSceneDepuisLotoTuto = scene;
        if (tracking) tracking->LoterieTuto();
    }
    _askedForLoadingOnce = true;
    if (GameObject* loading = _LoadingScreen.Get()) loading->SetActive(true);
    async = engine::SceneManager::LoadSceneAsync(target);
}

// Follows the prize last drawn to its own inventory tab. Cupcakes have no tab, so the press does
// nothing.
void Loterie::ClickButtonLink() {
    switch (result) {
        case kCharacter:
            GoToInventoryChars();
            break;
        case kHat:
            GoToInventoryHats();
            break;
        case kBoard:
            GoToInventorySkates();
            break;
        case kTrick:
            GoToInventoryTricks();
            break;
        default:
            break;
    }
}

void Loterie::GoToInventory(const std::string& tab, const std::string& scene) {
    // The tab is stored before Leave starts loading, so it is in place when the next scene begins.
    if (persoInfo) persoInfo->_typeOfInventory = tab;
    if (unlocks) unlocks->DoUnlockCheck();
    Leave(scene);
}

void Loterie::GoToInventoryChars() {
    GoToInventory("Characters", "Selection_Characters");
}
void Loterie::GoToInventoryHats() {
    GoToInventory("Hats", "Selection_Hats");
}
void Loterie::GoToInventorySkates() {
    GoToInventory("Skates", "Selection_Skates");
}
void Loterie::GoToInventoryTricks() {
    GoToInventory("Tricks", "Selection_Tricks");
}

void Loterie::ClickVideo() {
    // Set before the tracking call, as ClosePopupVideo does with false: both send the same
    // LoterieConsolation.
    AnalyticsData::_rewardedVideoRegardee = true;
    if (CustomTracking* tracking = Tracking()) tracking->LoterieConsolation();
}

void Loterie::ClosePopupVideo() {
    AnalyticsData::_rewardedVideoRegardee = false;
    if (CustomTracking* tracking = Tracking()) tracking->LoterieConsolation();
    ClosePopupVideoWith(false);
}

// Closes without a free spin and, unlike ClosePopupVideo, without tracking anything.
void Loterie::ClosePopupVideoDontWatchAdd() {
    ClosePopupVideoWith(false);
}
void Loterie::ClosePopupVideoRewarded() {
    ClosePopupVideoWith(true);
}

void Loterie::ClosePopupVideoWith(bool freeNext) {
    // Overwrites the flag in both cases: true makes the next spin free, false returns to the paid
    // price. It is set before UpdateButtonLoterie at the end, which shows the price to match.
    free = freeNext;
    for (Widget* w : {buttonVideo.Get(), buttonCloseVideo.Get()})
        if (w) {
            Alpha(w, 0.0f, 0.2f, 0.0f, Ease::InSine);
            ScaleTo(w->gameObject(), 0.0f, 0.2f, 0.0f, Ease::InBack);
        }
    if (Label* t = textVideo.Get()) Alpha(t, 0.0f, 0.1f, 0.2f, Ease::InSine);
    if (Widget* v = videoBackground.Get()) Alpha(v, 0.0f, 0.2f, 0.3f, Ease::InSine);
    UpdateButtonLoterie();
}
