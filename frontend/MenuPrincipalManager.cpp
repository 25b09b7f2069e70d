/*
 * Drives the level map: it focuses levels, opens their panel, starts or downloads them, and opens
 * and closes the popups above the map. Awake finds the scene's objects by path, fills them from
 * the save and restores the focused level; Update then refreshes the labels and reads the back
 * keys. Popups that Back can close each keep an open flag, from which TopPopup names the one in
 * front. Opening a popup hands the keys to its own grid and stops map dragging, and closing it
 * gives both back. PlayLevel and LeaveFor raise _askedForLoadingOnce, which turns away further
 * requests to leave unless the load fails.
 */
#include "frontend/MenuPrincipalManager.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <initializer_list>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Lookup.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/input/Gamepad.h"
#include "engine/input/Keyboard.h"
#include "engine/platform/PlayerPrefs.h"
#include "engine/render/Camera.h"
#include "engine/render/ParticleSystem.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/TweenAlpha.h"
#include "engine/ui/TweenScale.h"
#include "engine/ui/UIRoot.h"
#include "engine/ui/WidgetTweens.h"
#include "frontend/ButtonIdentifier.h"
#include "frontend/LoadScenes.h"
#include "frontend/MapLinkSettings.h"
#include "frontend/MapPopupTexts.h"
#include "frontend/MoveObjectByTouch.h"
#include "frontend/ParentalGate.h"
#include "i18n/Lang.h"
#include "i18n/LangSettings.h"
#include "progress/AllUnlockableElements.h"
#include "progress/PersonalisationInformation.h"
#include "progress/SaveManager.h"
#include "services/AnalyticsData.h"
#include "services/CustomTracking.h"
#include "services/MovieTexturePlayer.h"
#include "ui/level/CrossPromotionSettings.h"
#include "ui/level/HeartsBehaviour.h"
#include "ui/level/MenuNavigation.h"

using engine::Ease;
using engine::GameObject;
using engine::SetScale;
using engine::Tweens::Scale;
namespace ui = engine::ui;

namespace {

// Stores the zero-based slot index; StoredLevelNumber adds one to it.
constexpr const char* kLevelNumberKey = "LevelNumber";
// Names the map's slide, so that MoveMapToButton can end the one under way before it starts
// another.
constexpr const char* kMapMoveId = "ButtonLevelMove";
// An index into UiArray, so the order of the grid's entries matters: one put in or taken out
// before index 7 would move the level entry.
constexpr int kLevelEntry = 7;  // the main grid's entry that steers the level focus

// Not engine::FindAnywhere: the objects that survive loads are only found here while active.
GameObject* Find(const std::string& path) {
    // The active scene is searched first, and the engine's own search is only the fallback. The
    // result is null when neither has the path or no engine is running, so callers must test it.
    engine::Engine* engine = engine::Engine::TryCurrent();
    if (!engine) return nullptr;
    if (GameObject* go = engine->ActiveScene().Find(path, true)) return go;
    return engine->Find(path);
}

// Null stands both for a missing object and for an object without the component; callers cannot
// tell the two apart.
template <class T>
T* FindComponent(const std::string& path) {
    GameObject* go = Find(path);
    return go ? go->GetComponent<T>() : nullptr;
}

void ScaleTo(GameObject* go, float s, float seconds, Ease ease, float delay = 0.0f) {
    if (go) Scale(go->transform(), glm::vec3(s), seconds).SetEase(ease).SetDelay(delay);
}

// Alpha of the widget on this object, over time; gone widgets stop the tween.
void FadeTo(GameObject* go, float alpha, float seconds, Ease ease = Ease::Linear, float delay = 0.0f) {
    // Unlike ScaleTo, this does not return early for a missing object: the null widget is passed
    // on, so ui::Fade has to accept one.
    ui::Fade(go ? go->GetComponent<ui::Widget>() : nullptr, alpha, seconds).SetEase(ease).SetDelay(delay);
}

void SetAlpha(GameObject* go, float alpha) {
    if (ui::Widget* w = go ? go->GetComponent<ui::Widget>() : nullptr) w->alpha = alpha;
}

// The download popups' parts grow in (to 1) or shrink away (to 0), fading with it.
void PopTo(std::initializer_list<GameObject*> parts, float to) {
    for (GameObject* go : parts) {
        ScaleTo(go, to, 0.15f, Ease::OutBack);
        FadeTo(go, to, 0.15f, Ease::OutSine);
    }
}

// Changes the button's isEnabled flag and nothing else. Popups therefore show or hide their
// buttons separately, by alpha, scale or SetActive, and the two must be kept in step.
void EnableButton(GameObject* go, bool on) {
    if (ui::Button* b = go ? go->GetComponent<ui::Button>() : nullptr) b->isEnabled = on;
}

void PlayTween(ui::Tweener* t, bool forward) {
    if (t) t->Play(forward);
}

ui::Button* FirstButton(GameObject* go) {
    return go ? go->GetComponentInChildren<ui::Button>(true) : nullptr;
}

ButtonIdentifier* IdentifierOf(GameObject* go) {
    return go ? go->GetComponent<ButtonIdentifier>() : nullptr;
}

// A key without a translation is shown as it is, so a gap in the tables is visible on screen
// instead of leaving a blank label.
std::string Text(const char* key) {
    return Lang::Get(key).value_or(key);
}

}  // namespace

// Turns the stored index into a level number counted from one: a stored 4 gives 5, and a player
// with nothing stored yet gets 1.
int MenuPrincipalManager::StoredLevelNumber() {
    return engine::PlayerPrefs::GetInt(kLevelNumberKey, 0) + 1;
}

// ------------------------------------------------------------------ set-up

void MenuPrincipalManager::Awake() {
    _singleton = this;
    // The texts and the check for German further down read the language, so it has to be set up
    // first.
    if (!Lang::Initialised()) Lang::Init();
    // The rest of the set-up works through the references found here, so this comes before any of
    // it.
    FindParts();
    _loadScenes = GetComponent<LoadScenes>();
    // A bundle can still fail after BeginStartScene has returned true. This listener then takes
    // the loading screen down and opens the error popup, as a failure at the start does.
    if (LoadScenes* loader = _loadScenes.Get())
        loader->failed.Add([this](const std::string&) { BundleFailed(); });

    ShowLoading(false);
    if (GameObject* avatar = Find("WinnerRufus")) avatar->SetActive(true);
    _timeItTookToLoad = 0.0f;

    // Filled here because RedoButtonsCheck and ButtonOfLevel walk the list without building it
    // themselves.
    RebuildButtonList();
    SaveManager* save = _saveScript.Get();
    if (save) {
        if (ui::Label* l = _labelCupcakes.Get()) l->text = std::to_string(save->_totalCupcakes);
        // A copy taken at set-up. ActivatePlayableLevels locks buttons by this copy and not by the
        // save, so a later change to the save does not reach it by itself.
        _maxLevelUnlocked = save->_maxLevelUnlocked;
    }
    for (GameObject* star : {_starMenu1.Get(), _starMenu2.Get(), _starMenu3.Get()})
        if (star) star->SetActive(false);
    HideLotteryInvitation();

    SetNarrowLayout();
    ContentVersionCheck();

    if (GameObject* unlock = _unlockGB.Get()) unlock->SetActive(false);
    if (PersonalisationInformation* info = _personalisation.Get()) info->_doneOnceLevelSelection = false;
    if (ui::Label* l = _newLevelsLbl.Get()) l->text = Text("NewLevels");
    if (auto* l = FindComponent<ui::Label>("PanelWantToChangeMode/Panel/Label")) l->text = Text("ChangeMode");
    if (GameObject* partner = _SuperVantroButton.Get()) partner->SetActive(Lang::currentLang == "de");
    // Comes before the keys are given to the map: a popup opened at once here has its flag set by
    // the time Start runs, and Start then leaves the selection to that popup.
    OpenArrivalPopups();
    RestoreLevelFocus();
}

// Apart from the three components taken from InformationContainer, a reference that is already set
// is kept and only empty ones are looked up. The paths must match the object names in the scene;
// one that finds nothing leaves its reference empty, which the other methods test for.
void MenuPrincipalManager::FindParts() {
    if (GameObject* container = Find("InformationContainer")) {
        _personalisation = container->GetComponent<PersonalisationInformation>();
        _saveScript = container->GetComponent<SaveManager>();
        _allUnlockScripts = container->GetComponent<AllUnlockableElements>();
    }
    // Without a container in reach, the save manager's own singleton is used instead.
    if (!_saveScript && SaveManager::singleton) _saveScript = SaveManager::singleton;

    if (!_loadingLabel) _loadingLabel = FindComponent<ui::Label>("LoadingScreen/Label");
    if (!_levelMap) _levelMap = Find("levelMap");
    // Relies on _levelMap, so it has to follow the line that finds it.
    if (!_LevelMapScriptMove && _levelMap) _LevelMapScriptMove = _levelMap->GetComponent<MoveObjectByTouch>();
    if (!_LoadingScreen) _LoadingScreen = Find("LoadingScreen");
    if (!_loadingTime) _loadingTime = FindComponent<ui::Label>("LoadingScreen/LoadingTimeLabel");
    if (!_labelCupcakes) _labelCupcakes = FindComponent<ui::Label>("Cupackes/Label");
    if (!_starMenu1) _starMenu1 = Find("ObjetivesOfLevel/Star1");
    if (!_starMenu2) _starMenu2 = Find("ObjetivesOfLevel/Star2");
    if (!_starMenu3) _starMenu3 = Find("ObjetivesOfLevel/Star3");
    if (!_bestLevelScore) _bestLevelScore = FindComponent<ui::Label>("BestScore/Label");
    if (!_bestLevelTime) _bestLevelTime = FindComponent<ui::Label>("BestTime/Label");
    if (!_nameOfLevel) _nameOfLevel = FindComponent<ui::Label>("ExtraScreen/LevelName/Label");
    if (!_levelnameTween) _levelnameTween = FindComponent<ui::TweenScale>("ExtraScreen/LevelName");
    if (!_objectivesOfLevelTween)
        _objectivesOfLevelTween = FindComponent<ui::TweenScale>("ExtraScreen/ObjetivesOfLevel");
    if (!_scoreTween) _scoreTween = FindComponent<ui::TweenScale>("ExtraScreen/Score");
    if (!_closeButtonLimitsTween)
        _closeButtonLimitsTween = FindComponent<ui::TweenAlpha>("ExtraScreen/Close_ButtonLimits");
    if (!_optionsTween) _optionsTween = FindComponent<ui::TweenScale>("OptionsScreen/BackgroundExtraScreen");
    if (!_closeButtonLimitsOptionTween)
        _closeButtonLimitsOptionTween = FindComponent<ui::TweenAlpha>("OptionsScreen/Close_ButtonLimits");
    if (!_lotteryReady) _lotteryReady = FindComponent<engine::ParticleSystem>("MenuButtons/Loto/lottoPulse");
    if (!_bundleVersion) _bundleVersion = FindComponent<ui::Label>("BundleVersion");
}

void MenuPrincipalManager::HideLotteryInvitation() {
    // The lottery invitation waits hidden; a player between the first level and the tutorial spin sees it.
    SetScale(Find("PopupLoterie/BackgroundPopup"), 0.4f);
    // ShowPopupLoterie grows the parts from this size to 1, which gives the invitation its pop as
    // it opens.
    SetScale(Find("PopupLoterie/ButtonLoterie"), 0.4f);
    for (const char* path :
         {"PopupLoterie/ButtonLoterie", "PopupLoterie/ButtonVideo", "PopupLoterie/ButtonClose"})
        SetAlpha(Find(path), 0.0f);
    if (GameObject* black = Find("PopupLoterie/BlackBackground")) {
        EnableButton(black, false);
        // The backdrop's sprite is switched off as a whole, not faded; ShowPopupLoterie switches
        // it on again.
        if (auto* s = black->GetComponent<ui::Sprite>()) s->SetEnabled(false);
    }
    // Hidden buttons take no taps until their popup shows.
    for (const char* path :
         {"PopupLoterie/ButtonLoterie", "PopupLoterie/ButtonVideo", "PopupLoterie/ButtonClose"})
        EnableButton(Find(path), false);
    SaveManager* save = _saveScript.Get();
    // _tutoGetNessa works as a stage: at 0 and 1 the lottery button is invisible, at 1 the
    // invitation also opens, and at 2 Update may play the ready pulse.
    if (save && (save->_tutoGetNessa == 0 || save->_tutoGetNessa == 1))
        SetAlpha(Find("MenuButtons/Loto"), 0.0f);
    // _lotteryOpen is not set until the delay has passed. Code that runs before then, such as
    // OpenArrivalPopups, has to test the stage in the save instead.
    if (save && save->_tutoGetNessa == 1) Invoke([this] { ShowPopupLoterie(); }, 1.2f);
}

void MenuPrincipalManager::OpenArrivalPopups() {
    SaveManager* save = _saveScript.Get();
    // The rating request, once, for a player who has come far enough, on a visit with nothing else to show.
    PersonalisationInformation* info = _personalisation.Get();
    // The last three tests keep the request away from a visit that already has the lottery
    // invitation, the hearts popup or a newly unlocked level to show. _askedForRating is set by
    // HideRating, whichever answer the player gives.
    if (save && !save->_askedForRating && save->_maxLevelUnlocked >= MapLinkSettings::kRatingFromLevel &&
        save->_tutoGetNessa != 1 && !save->_launchedShopOnceAfterFail && !(info && info->_unlockNewLevel))
        OpenScreen();
    // The social page's hat, until the page was visited.
    if (GameObject* social = _socialButton.Get()) {
        const bool shown = !(save && save->_likedFacebookPage);
        social->SetActive(shown);
        // Keys and the gamepad skip what is not there.
        if (MenuNavigation* nav = mainMenuManager.Get(); nav && !shown) {
            const ui::Button* button = social->GetComponent<ui::Button>();
            std::erase_if(nav->UiArray, [button](const UICoordinate& e) { return e.button.Get() == button; });
        }
    }
    if (save && save->_launchedShopOnceAfterFail) {
        // The rating test above has already given way to this flag, so the two popups do not meet.
        // Clearing it afterwards keeps the hearts from opening again on the next arrival.
        OpenNewShop();
        save->_launchedShopOnceAfterFail = false;
    }
}

void MenuPrincipalManager::RestoreLevelFocus() {
    const int children = boutonsLevels ? boutonsLevels->transform().ChildCount() : 0;
    // The stored index is held to the slots that exist: with 20 slots a stored 25 becomes 19. With
    // no slots the upper bound would be -1, below the lower one, which std::clamp does not allow,
    // so it is raised to 0.
    levelNumber = std::clamp(engine::PlayerPrefs::GetInt(kLevelNumberKey, 0), 0, std::max(children - 1, 0));
    if (MenuNavigation* nav = mainMenuManager.Get())
        if (kLevelEntry < static_cast<int>(nav->UiArray.size()))
            nav->UiArray[kLevelEntry].button = FirstButton(FocusedButton());
    MoveMapToButton();
}

void MenuPrincipalManager::Start() {
    // A popup opened with the map (the hearts after a refused replay) keeps its own grid.
    if (!TopPopup().empty()) return;
    // The hand shows on the focused level for key and gamepad players.
    if (MenuNavigation* nav = mainMenuManager.Get()) {
        nav->buttonSelected = kLevelEntry;
        nav->ActivateSelectingHand();
        nav->FollowSelection();
    }
}

void MenuPrincipalManager::OnDestroy() {
    // Clears the pointer only while it still names this object. If another map has taken it over
    // in its own Awake, that one stays registered.
    if (_singleton == this) _singleton = nullptr;
}

void MenuPrincipalManager::RebuildButtonList() {
    std::vector<GameObject*> tagged = engine::Engine::Current().FindAllWithTag("LevelButton");
    // Names are compared as text, so "Level10" comes before "Level2" unless the numbers are padded
    // with zeros. ActivatePlayableLevels takes the position in this list as the level order, so
    // the names must sort in that order.
    std::stable_sort(tagged.begin(), tagged.end(),
                     [](GameObject* a, GameObject* b) { return a->name < b->name; });
    _ListofButtons.assign(tagged.begin(), tagged.end());
}

void MenuPrincipalManager::SetNarrowLayout() {
    // Wider screens keep the positions set in the scene; the ones below replace them on narrow
    // screens alone.
    if (!ui::UIRoot::IsNarrow()) return;
    const std::pair<engine::Weak<GameObject>*, glm::vec3> moves[] = {
        {&_cupcakesLabelGB, {-947, 300, 65}},   {&_menuGB, {-260, 302, 65}},
        {&_achievmentGB, {-356, 302, 65}},      {&_unlockGB, {-166, 302, 65}},
        {&_lotoGB, {-215, -263, 65}},           {&_inventoryGB, {-910, -263, 65}},
        {&_winnerRufusGB, {-1018, -308, -300}}, {&_linksGB, {-150, 196, 65}}};
    for (const auto& [group, at] : moves)
        if (GameObject* go = group->Get()) go->transform().SetLocalPosition(at);
}

void MenuPrincipalManager::ContentVersionCheck() {
    // The cache queries are optional hooks: one that is not set counts as not cached.
    const bool m2m3 = bundleCache.m2m3Cached && bundleCache.m2m3Cached();
    const bool m4m5 = bundleCache.m4m5Cached && bundleCache.m4m5Cached();
    engine::Log::Info(std::string("HASCODE  >>>") + (m2m3 ? "True" : "False"));
    engine::Log::Info(std::string("HASCODE  >>>") + (m4m5 ? "True" : "False"));
    if (SaveManager* save = _saveScript.Get()) {
        save->_actualVersion = kContentVersion;
        // A save from other content drops the cached bundles and both download consents, so
        // PlayLevel asks again before it fetches levels. Storing the new version in the same save
        // makes this happen once per content version and not on each visit.
        if (save->_actualVersion != save->_savedVersion) {
            if (bundleCache.clearCache) bundleCache.clearCache();
            save->_askedToDownloadM2M3Once = false;
            save->_askedToDownloadM4M5Once = false;
            save->_savedVersion = save->_actualVersion;
            save->SaveGame();
        }
    }
    // Asked after the possible clearing, so the label shows the cache as it is now, while the two
    // lines logged above show it as it was on arrival.
    const bool reference = bundleCache.referenceCached && bundleCache.referenceCached();
    if (ui::Label* l = _bundleVersion.Get())
        l->text = std::string("- 612: ") + (reference ? "True" : "False") + " PREMIUM";
}

// ------------------------------------------------------------------ every frame

void MenuPrincipalManager::Update() {
    // Once another scene is active this object removes itself, and the return keeps the rest of
    // the frame from working on a map that is no longer there.
    if (engine::SceneManager::GetActiveSceneName() != kSceneName) {
        engine::Destroy(gameObject());
        return;
    }
    SaveManager* save = _saveScript.Get();
    // Here async is filled by PlayLevel for levels loaded by LoadSceneAsync; a bundle level does
    // not start this timer.
    if (async) {
        _timeItTookToLoad += engine::Time::deltaTime;
        if (ui::Label* l = _loadingTime.Get()) {
            char text[32];
            std::snprintf(text, sizeof text, "time: %.2f", _timeItTookToLoad);
            l->text = text;
        }
    }
    // The pulse is started only when it is not playing, since this runs each frame and would
    // otherwise start it over and over.
    if (save && save->_totalCupcakes >= _lotteryCost && save->_tutoGetNessa == 2)
        if (engine::ParticleSystem* pulse = _lotteryReady.Get(); pulse && !pulse->IsPlaying()) pulse->Play();
    if (save)
        if (ui::Label* l = _loadingLabel.Get()) {
            // A percentage: 42.7 reads "Downloading: 42%", and exactly 100 reads "Loading...". At
            // 0.01 or below, the label keeps its text.
            const float p = save->_progressBar;
            if (p > 0.01f && p != 100.0f)
                l->text = "Downloading: " + std::to_string(static_cast<int>(p)) + "%";
            else if (p == 100.0f)
                l->text = "Loading...";
        }
    // Repeated while the popup is open because the time left until the next heart goes on
    // changing.
    if (save && _heartsOpen) ShowHearts(*save);
    ReadBackKeys();
    WatchModePanel();
    if (_reloadAfterCheck) {
        // OpenFBClosePopUp asks for this reload just after it requests the link. Reloading while
        // the check is up would take it away before it is answered. Without a check in the scene
        // CheckOpen is false, and the map reloads at once.
        if (!CheckOpen()) {
            _reloadAfterCheck = false;
            LeaveFor(kSceneName);
            return;
        }
    }
#ifndef NDEBUG
    // Developers open the first fifteen levels with U, as T starts a new save.
    if (const engine::Keyboard* keys = engine::Keyboard::Current();
        keys && keys->WasPressed(engine::Key::U)) {
        UnlockUpToLevel16();
        return;
    }
#endif
    // The hand stays on the focused level while the map moves under it.
    if (MenuNavigation* nav = mainMenuManager.Get();
        nav && nav->IsActiveAndEnabled() && nav->buttonSelected == kLevelEntry)
        nav->FollowSelection();
    // The save holds the gift in full; the counter catches up on screen.
    if (save)
        if (ui::Label* l = _labelCupcakes.Get()) {
            // Takes off the part of the gift not yet counted. If the gift were 50, the total 230
            // and 20 counted so far, the label would read 230 - (50 - 20) = 200, and it reaches
            // 230 as the count ends.
            const int shown = _countingUp ? save->_totalCupcakes - (kGiftCupcakes - _countCupcakesAnim)
                                          : save->_totalCupcakes;
            l->text = std::to_string(shown);
        }
}

// ------------------------------------------------------------------ level buttons and panel

void MenuPrincipalManager::ActivatePlayableLevels() {
    RebuildButtonList();
    // List positions count from zero, so with 3 levels unlocked positions 0 to 2 are left alone
    // and locking starts at 3. The lower bound of 0 keeps a negative value from turning into a
    // huge unsigned index.
    for (std::size_t i = std::max(_maxLevelUnlocked, 0); i < _ListofButtons.size(); ++i) {
        GameObject* button = _ListofButtons[i].Get();
        if (!button) continue;
        // The picture is on a child that bears the button's own name. LevelSelected recognises a
        // locked level by this sprite name, so the sprite is the lock itself and not just its
        // look.
        if (engine::Transform* own = button->transform().Find(button->name))
            if (auto* s = own->gameObject()->GetComponent<ui::Sprite>())
                s->spriteName = ButtonIdentifier::kLockedSprite;
        if (auto* label = button->GetComponentInChildren<ui::Label>(true)) label->text.clear();
    }
}

void MenuPrincipalManager::RedoButtonsCheck() {
    for (const auto& b : _ListofButtons)
        if (ButtonIdentifier* id = IdentifierOf(b.Get())) id->CheckMode();
}

// Compares the number in _buttonLevelID, not the text in _levelID. Null when no button in the list
// has it.
ButtonIdentifier* MenuPrincipalManager::ButtonOfLevel(int buttonLevelID) const {
    for (const auto& b : _ListofButtons)
        if (ButtonIdentifier* id = IdentifierOf(b.Get()); id && id->_buttonLevelID == buttonLevelID)
            return id;
    return nullptr;
}

// Without a mover the map cannot have been dragged, so the tap counts.
bool MenuPrincipalManager::MapWasDragged() const {
    const MoveObjectByTouch* mover = _LevelMapScriptMove.Get();
    return mover && mover->Dragged();
}

// Plays the same four tweens forwards to open and backwards to close. The navigation grid and map
// dragging are left to the callers, LevelSelected and ClosePopUpScreen.
void MenuPrincipalManager::OpenPanelParts(bool open) {
    _panelOpen = open;
    PlayTween(_levelnameTween.Get(), open);
    PlayTween(_objectivesOfLevelTween.Get(), open);
    PlayTween(_scoreTween.Get(), open);
    PlayTween(_closeButtonLimitsTween.Get(), open);
    // The see-through close area only catches taps while the panel is up.
    if (ui::TweenAlpha* area = _closeButtonLimitsTween.Get()) EnableButton(area->gameObject(), open);
}

// Opens the panel for a tapped level. The tests come first, so a locked button, or a tap that
// ended a drag, changes neither the panel nor the stored focus.
void MenuPrincipalManager::LevelSelected(GameObject* button) {
    ButtonIdentifier* id = IdentifierOf(button);
    ui::Button* widget = FirstButton(button);
    if (!id || !widget) return;
    const auto* sprite = widget->gameObject()->GetComponent<ui::Sprite>();
    if (!sprite || sprite->spriteName == ButtonIdentifier::kLockedSprite) return;
    // The end of a drag across the map is not a tap on the button it ended over.
    if (MapWasDragged()) return;

    _buttonSel = button;
    OpenPanelParts(true);
    // A panel closed a moment ago may still have ResetPanelLater waiting, which would hide the
    // stars and zero the figures of the level opened now. This has to run before they are filled
    // in. It also stops this object's other coroutines, the cupcake count among them, hence the
    // next line.
    StopAllCoroutines();
    _countingUp = false;  // a gift's count-up, cut short, shows its end

    // Two ids go on from here. _levelID is text: PlayLevel loads it as the scene's name and
    // ShowObjectiveStars looks up the objectives by it. _buttonLevelID is a number, which indexes
    // the scores, times and gifts and decides which bundle a level comes from.
    _lastButtonID = id->_levelID;
    PersonalisationInformation* info = _personalisation.Get();
    if (info) {
        info->_levelID = id->_buttonLevelID;
        info->_lastLevelPlayedID = id->_buttonLevelID;
    }
    // Moves the focus and stores it, but does not slide the map; MoveMapToButton is called for
    // that elsewhere.
    FocusLevel(id->_buttonLevelID, true);
    // Reads _lastButtonID, so it must come after that is set.
    const std::vector<bool>* flags = ShowObjectiveStars();
    if (ui::Label* l = _nameOfLevel.Get()) l->text = id->_levelName;

    if (MoveObjectByTouch* mover = _LevelMapScriptMove.Get()) mover->SetEnabled(false);
    // The objectives grid must be active before ShowGiftOrPlay places the hand on it.
    ActivateRightNavigation(objectiveMenuManager.Get());
    ShowLevelBests(info ? info->_lastLevelPlayedID : id->_buttonLevelID);
    // A list that is not null holds at least three entries, as ShowObjectiveStars checked, so the
    // three indexes are in range.
    ShowGiftOrPlay(id->_buttonLevelID, flags && (*flags)[0] && (*flags)[1] && (*flags)[2]);
}

// Shows the stars that were earned and returns the flags behind them, or null when there is no
// save, no entry for the level or fewer than three flags. The pointer leads into the save's own
// map, so it is for use at once and not for keeping.
const std::vector<bool>* MenuPrincipalManager::ShowObjectiveStars() {
    SaveManager* save = _saveScript.Get();
    const std::vector<bool>* flags = nullptr;
    if (save)
        if (auto it = save->_levelObjectifs.find(_lastButtonID);
            it != save->_levelObjectifs.end() && it->second.size() >= 3)
            flags = &it->second;
    GameObject* stars[] = {_starMenu1.Get(), _starMenu2.Get(), _starMenu3.Get()};
    // Without flags all three stars are switched off, which clears those of the level shown
    // before.
    for (int k = 0; k < 3; ++k)
        if (stars[k]) stars[k]->SetActive(flags && (*flags)[k]);
    // The easy mode's own marks for the second and third objectives.
    if (save && save->_gameMode == "easy") {
        // Any mode other than "easy" or "hard" leaves the marks at the size they have.
        SetScale(_starEasy2.Get(), 1.0f);
        SetScale(_starEasy3.Get(), 1.0f);
    } else if (save && save->_gameMode == "hard") {
        SetScale(_starEasy2.Get(), 0.0f);
        SetScale(_starEasy3.Get(), 0.0f);
    }
    return flags;
}

void MenuPrincipalManager::ShowLevelBests(int level) {
    SaveManager* save = _saveScript.Get();
    if (!save) return;
    // The level number is the index itself, so level 5 reads entry 5. A level outside the list,
    // such as one that has no record yet, shows 0.
    auto entry = [](const std::vector<std::int32_t>& list, int i) {
        return i >= 0 && i < static_cast<int>(list.size()) ? list[i] : 0;
    };
    if (ui::Label* l = _bestLevelScore.Get())
        l->text = std::to_string(entry(save->_personalHighScoreOftheLevel, level));
    if (ui::Label* l = _bestLevelTime.Get())
        l->text = std::to_string(entry(save->_personalTimeOftheLevel, level));
}

void MenuPrincipalManager::ShowGiftOrPlay(int buttonLevelID, bool allMet) {
    SaveManager* save = _saveScript.Get();
    const int n = buttonLevelID;
    // A missing save or a number outside the list counts as collected. The play button then shows,
    // instead of a gift that GetCupcakes would refuse by the same range test.
    const bool collected = !save || n < 0 || n >= static_cast<int>(save->_giftParLevelCollected.size()) ||
                           save->_giftParLevelCollected[n];
    const bool gift = allMet && !collected;
    // Exactly one of the two buttons shows, at its full size of 2, while the other is scaled to
    // nothing.
    SetScale(_giftButton.Get(), gift ? 2.0f : 0.0f);
    SetScale(_playLevelButton.Get(), gift ? 0.0f : 2.0f);
    // Keys and the gamepad validate whichever of the two shows.
    if (MenuNavigation* nav = objectiveMenuManager.Get(); nav && !nav->UiArray.empty()) {
        GameObject* shown = gift ? _giftButton.Get() : _playLevelButton.Get();
        nav->UiArray[0].button = shown ? shown->GetComponent<ui::Button>() : nullptr;
        nav->buttonSelected = 0;
        nav->ActivateSelectingHand();
        nav->FollowSelection();
    }
}

void MenuPrincipalManager::ClosePopUpScreen() {
    ActivateRightNavigation(mainMenuManager.Get());
    // With the id empty, GetCupcakes does nothing and PlayLevel starts no level until another is
    // selected.
    _lastButtonID.clear();
    // BundleFailed can call this with the panel already down, so the tweens run back only from an
    // open panel.
    if (_panelOpen) OpenPanelParts(false);
    if (MoveObjectByTouch* mover = _LevelMapScriptMove.Get()) mover->SetEnabled(true);
    StartCoroutine(ResetPanelLater());
    if (MenuNavigation* nav = mainMenuManager.Get()) {
        nav->buttonSelected = kLevelEntry;
        nav->ActivateSelectingHand();
        nav->FollowSelection();
    }
}

engine::Routine MenuPrincipalManager::ResetPanelLater() {
    // Part of the same routine as the star reset, so that selecting a level at once cancels both.
    co_await engine::WaitForSeconds(0.15f);
    // The play button is the resting state: a collected or offered gift leaves no trace for the
    // next level.
    SetScale(_playLevelButton.Get(), 2.0f);
    SetScale(_giftButton.Get(), 0.0f);
    // Together with the first wait this makes 0.15 + 0.35 = 0.5 seconds, so the stars and figures
    // are cleared half a second after the close, later than the buttons.
    co_await engine::WaitForSeconds(0.35f);
    for (GameObject* star : {_starMenu1.Get(), _starMenu2.Get(), _starMenu3.Get()})
        if (star) star->SetActive(false);
    if (ui::Label* l = _bestLevelScore.Get()) l->text = "0";
    if (ui::Label* l = _bestLevelTime.Get()) l->text = "0";
}

void MenuPrincipalManager::GetCupcakes() {
    SaveManager* save = _saveScript.Get();
    PersonalisationInformation* info = _personalisation.Get();
    ButtonIdentifier* id = IdentifierOf(_buttonSel.Get());
    if (!save || !info || !id || _lastButtonID.empty()) return;
    // LevelSelected set this number together with _lastButtonID, so the objectives and the gift
    // mark belong to the same level.
    const int n = info->_lastLevelPlayedID;
    const auto flags = save->_levelObjectifs.find(_lastButtonID);
    const bool allMet = flags != save->_levelObjectifs.end() && flags->second.size() >= 3 &&
                        flags->second[0] && flags->second[1] && flags->second[2];
    // One gift per level: a second tap (or a key) while the first is collected gives nothing.
    if (!allMet || n < 0 || n >= static_cast<int>(save->_giftParLevelCollected.size()) ||
        save->_giftParLevelCollected[n])
        return;

    // The cupcakes are the player's before the save that marks the gift; the count-up only shows them.
    save->AddCupcakes(kGiftCupcakes);
    // Marked before the save and the animations, so the test above turns away a second tap even
    // while the gift button is still shrinking. The one save writes the cupcakes and the mark
    // together.
    save->_giftParLevelCollected[n] = true;
    save->SaveGame();

    // Both values are set before the coroutine starts, as Update works out the number on screen
    // from them.
    _countCupcakesAnim = 0;
    _countingUp = true;
    StartCoroutine(CountCupcakes());

    GameObject* location = _fxCupcakeSpentLocation.Get();
    if (GameObject* burst = _fxCupcakeSpentTemplate.Get(); burst && location) {
        // The template is copied for each gift, so it stays ready for the next one. The copy is
        // centred on its location, switched on, and destroyed after 2 seconds.
        GameObject* copy = engine::Engine::Current().Instantiate(*burst, &location->transform());
        copy->transform().SetLocalPosition(glm::vec3(0.0f));
        copy->transform().SetLocalScale(1.0f);
        copy->SetActive(true);
        engine::Destroy(copy, 2.0f);
    }
    ScaleTo(_playLevelButton.Get(), 2.0f, 0.15f, Ease::OutSine, 0.25f);
    // The gift starts to shrink after 0.1 seconds and takes 0.15, so it is gone at 0.25, just when
    // the play button starts to grow.
    ScaleTo(_giftButton.Get(), 0.0f, 0.15f, Ease::InOutSine, 0.1f);
    // Until this changes, keys and the gamepad would still press the gift button, which no longer
    // has anything to give.
    if (MenuNavigation* nav = objectiveMenuManager.Get(); nav && !nav->UiArray.empty())
        if (GameObject* play = _playLevelButton.Get())
            nav->UiArray[0].button = play->GetComponent<ui::Button>();
    // Comes after the gift is marked, so that the button's check can see the new state.
    id->CheckNotifGift();
}

// Adds the step once before each wait and once after it, so the screen moves by two steps at a
// time. With a gift of 50 and a step of 5, say, it shows 5, 15, 25, 35, 45 and then 50, after five
// waits of 0.1 seconds.
engine::Routine MenuPrincipalManager::CountCupcakes() {
    while (_countCupcakesAnim < kGiftCupcakes) {
        _countCupcakesAnim += kGiftStep;
        co_await engine::WaitForSeconds(0.1f);
        // The limit keeps the counter from ending above the gift, which would show more cupcakes
        // than the player has.
        _countCupcakesAnim = std::min(_countCupcakesAnim + kGiftStep, kGiftCupcakes);
    }
    _countingUp = false;
}

// ------------------------------------------------------------------ playing

void MenuPrincipalManager::ShowLoading(bool shown) {
    if (GameObject* loading = _LoadingScreen.Get()) loading->SetActive(shown);
}

void MenuPrincipalManager::PlayLevel() {
    SaveManager* save = _saveScript.Get();
    if (!save) return;
    // Hearts are tested before anything else, so with none left no download question comes up.
    if (save->_heartsCount <= 0) {
        // Closing comes before the hearts popup, since it hands the keys and map dragging back to
        // the map; the popup then takes both for itself.
        ClosePopUpScreen();
        OpenNewShop();
        return;
    }
    if (_askedForLoadingOnce) return;
    PersonalisationInformation* info = _personalisation.Get();
    if (!info || _lastButtonID.empty()) return;
    const int n = info->_levelID;
    // The level number picks the source: up to 15 the scene is loaded directly, 16 to 30 come from
    // the first bundle and higher ones from the second. Level 30 is thus the last of "scenesm2m3"
    // and 31 the first of "scenesm4m5".
    if (n <= 15) {
        _askedForLoadingOnce = true;
        ShowLoading(true);
        async = engine::SceneManager::LoadSceneAsync(_lastButtonID);
        // An empty result means no load was started. The flag and the loading screen are taken
        // back, so the player can try again or choose another level.
        if (!async) {
            engine::Log::Warning("LevelSelection: the level " + _lastButtonID + " is not installed");
            _askedForLoadingOnce = false;
            ShowLoading(false);
        }
        return;
    }
    const bool firstBundle = n <= 30;
    // Each bundle has its own consent, set in DownloadLevelsBundle, so a yes for one does not
    // start the other.
    const bool accepted = firstBundle ? save->_askedToDownloadM2M3Once : save->_askedToDownloadM4M5Once;
    if (!accepted) {
        AskForNewLevelsToBeDownloaded();
        return;
    }
    StartBundleLevel(firstBundle ? "scenesm2m3" : "scenesm4m5");
}

// Returns whether the load began, so that DownloadLevelsBundle can withdraw a consent it has just
// recorded. When it did not begin, BundleFailed has already put the screen back.
bool MenuPrincipalManager::StartBundleLevel(const std::string& bundle) {
    LoadScenes* loader = _loadScenes.Get();
    bool started = false;
    if (loader) {
        loader->sceneAssetBundle = bundle;
        loader->sceneName = _lastButtonID;
        ShowLoading(true);
        // Raised before the load begins: a failure reported during the call lowers it again
        // through BundleFailed, and raising it afterwards would leave the map refusing to load.
        _askedForLoadingOnce = true;
        started = loader->BeginStartScene();
    }
    if (!started) BundleFailed();
    return started;
}

// The order matters. ClosePopUpScreen gives the keys and dragging back to the map, and the error
// popup then takes them; the other way round, the map would answer under an open popup. Closing
// also clears the level's id, so it has to be selected again.
void MenuPrincipalManager::BundleFailed() {
    ShowLoading(false);
    _askedForLoadingOnce = false;
    ClosePopUpScreen();
    DownloadNewContentOpen();
}

void MenuPrincipalManager::DownloadLevelsBundle() {
    SaveManager* save = _saveScript.Get();
    PersonalisationInformation* info = _personalisation.Get();
    if (!save || !info || _askedForLoadingOnce) return;
    AskForNewLevelsToBeDownloadedClose();
    const int n = info->_levelID;
    // The consent is recorded first and withdrawn if nothing could be started, so the player is
    // asked again next time. The ranges do not overlap, so one call starts at most one bundle, and
    // a level up to 15 starts none.
    if (n >= 16 && n <= 30 && !save->_askedToDownloadM2M3Once) {
        save->_askedToDownloadM2M3Once = true;
        if (!StartBundleLevel("scenesm2m3")) save->_askedToDownloadM2M3Once = false;
    }
    if (!save->_askedToDownloadM4M5Once && n >= 31) {
        save->_askedToDownloadM4M5Once = true;
        if (!StartBundleLevel("scenesm4m5")) save->_askedToDownloadM4M5Once = false;
    }
}

void MenuPrincipalManager::AskForNewLevelsToBeDownloaded() {
    // The question and the download error share the background, the text and the dark screen, and
    // differ in their buttons, their text and the grid that takes the keys.
    GameObject* yes = _downloadYes.Get();
    GameObject* close = _downloadClose.Get();
    EnableButton(yes, true);
    EnableButton(close, true);
    PopTo({yes, close, _downloadBackground.Get()}, 1.0f);
    if (ui::Label* text = _downloadText.Get()) {
        text->text = Text("PopupDownload");
        PopTo({text->gameObject()}, 1.0f);
    }
    // The backdrop that the closing fades out, and no map dragging under the question.
    FadeTo(Find("PanelErrorDownloading/DarkScreen"), 0.75f, 0.15f, Ease::OutSine);
    if (MoveObjectByTouch* mover = _LevelMapScriptMove.Get()) mover->SetEnabled(false);
    _downloadAskOpen = true;
    EnableButton(Find("PanelErrorDownloading/DarkScreen"), true);
    ShowPopupNavigation("PanelErrorDownloading");
}

void MenuPrincipalManager::AskForNewLevelsToBeDownloadedClose() {
    // The question can lie over the level panel; the map then stays fixed, since the panel is
    // still open.
    if (MoveObjectByTouch* mover = _LevelMapScriptMove.Get(); mover && !_panelOpen) mover->SetEnabled(true);
    GameObject* yes = _downloadYes.Get();
    GameObject* close = _downloadClose.Get();
    EnableButton(yes, false);
    EnableButton(close, false);
    GameObject* text = _downloadText ? _downloadText->gameObject() : nullptr;
    PopTo({yes, close, _downloadBackground.Get(), text}, 0.0f);
    FadeTo(Find("PanelErrorDownloading/DarkScreen"), 0.0f, 0.15f, Ease::OutSine);
    // DownloadLevelsBundle calls this whether or not the question is up. Without this return, a
    // call with nothing to close would take the keys away from whatever has them.
    if (!_downloadAskOpen) return;
    _downloadAskOpen = false;
    // The dark screen goes on taking taps if the error popup, which uses it too, is still open.
    EnableButton(Find("PanelErrorDownloading/DarkScreen"), _downloadErrorOpen);
    BackToTheMap();
}

void MenuPrincipalManager::DownloadNewContentOpen() {
    GameObject* retry = _downloadRetry.Get();
    EnableButton(retry, true);
    PopTo({retry, _downloadBackground.Get()}, 1.0f);
    if (ui::Label* text = _downloadText.Get()) {
        text->text = Text("PopupDownloadError");
        PopTo({text->gameObject()}, 1.0f);
    }
    FadeTo(Find("PanelErrorDownloading/DarkScreen"), 0.75f, 0.15f, Ease::OutSine);
    // The shared dark screen and this flag go together: the closing of the question reads it to
    // know whether the screen is still needed.
    _downloadErrorOpen = true;
    EnableButton(Find("PanelErrorDownloading/DarkScreen"), true);
    ShowPopupNavigation("DownloadError");
}

void MenuPrincipalManager::DownloadNewContentClose() {
    GameObject* retry = _downloadRetry.Get();
    EnableButton(retry, false);
    GameObject* text = _downloadText ? _downloadText->gameObject() : nullptr;
    PopTo({retry, _downloadBackground.Get(), text}, 0.0f);
    FadeTo(Find("PanelErrorDownloading/DarkScreen"), 0.0f, 0.15f, Ease::OutSine);
    if (!_downloadErrorOpen) return;
    _downloadErrorOpen = false;
    // The same rule as for the question, seen from the other side: the screen stays active while
    // the question needs it.
    EnableButton(Find("PanelErrorDownloading/DarkScreen"), _downloadAskOpen);
    BackToTheMap();
}

void MenuPrincipalManager::CloseDownloading() {
    engine::Log::Info("CloseEverything");
    // This popup has no open flag, so TopPopup does not report it and Back does not close it.
    GameObject* go = _downloadingGo.Get();
    EnableButton(go, false);
    PopTo({_downloadingPopUp.Get(), go}, 0.0f);
    if (SaveManager* save = _saveScript.Get()) save->SaveGame();
}

// ------------------------------------------------------------------ leaving

void MenuPrincipalManager::LeaveFor(const std::string& scene) {
    // One departure at a time. The flag stays up once a load is accepted, and callers can read it
    // afterwards to learn whether the map is really being left.
    if (_askedForLoadingOnce) return;
    _askedForLoadingOnce = true;
    ShowLoading(true);
    if (!engine::SceneManager::LoadScene(scene)) {
        // Not in this build: the map stays as it was.
        engine::Log::Warning("LevelSelection: no scene \"" + scene + "\" to go to");
        _askedForLoadingOnce = false;
        ShowLoading(false);
    }
}

void MenuPrincipalManager::GoToCredits() {
    LeaveFor("Credits");
}
void MenuPrincipalManager::GoToLoto() {
    LeaveFor("Loto");
}
void MenuPrincipalManager::GoToLotoFree() {
    if (_askedForLoadingOnce) return;
    // Set ahead of the load, for the lottery scene to find. The return above keeps the ticket from
    // being granted while another scene is already loading.
    if (PersonalisationInformation* info = _personalisation.Get()) info->_freeTicket = true;
    LeaveFor("Loto");
}
void MenuPrincipalManager::GoToLeaderBoard() {
    LeaveFor("LeaderBoard");
}

void MenuPrincipalManager::GoToInventory(const std::string& tab) {
    if (_askedForLoadingOnce) return;
    // Stored before the tracking call, so that the tab is in place when the event is sent.
    AnalyticsData::_typeOfInventory = tab;
    if (auto* tracking = GetComponent<CustomTracking>()) tracking->EcranDeSelection();
    LeaveFor("Selection");
    // The flag is lowered again if the scene could not be loaded. In that case the player stays on
    // the map, and neither the chosen tab nor the unlock check is needed.
    if (!_askedForLoadingOnce) return;
    if (PersonalisationInformation* info = _personalisation.Get()) info->_typeOfInventory = tab;
    if (AllUnlockableElements* catalogue = _allUnlockScripts.Get()) catalogue->DoUnlockCheck();
}

void MenuPrincipalManager::GoToInventoryChars() {
    GoToInventory("Characters");
}
void MenuPrincipalManager::GoToInventoryHats() {
    GoToInventory("Hats");
}
void MenuPrincipalManager::GoToInventorySkates() {
    GoToInventory("Skates");
}
void MenuPrincipalManager::GoToInventoryTricks() {
    GoToInventory("Tricks");
}

void MenuPrincipalManager::CallbackVideo() {
    GoToLotoFree();
    AnalyticsData::_typeOfRewardAsked = "loto button";
    if (auto* tracking = GetComponent<CustomTracking>()) tracking->PubReward();
}

void MenuPrincipalManager::UnlockUpToLevel16() {
    // Changed in memory, with no save written here. The reload makes Awake read the new value. It
    // goes straight to the scene manager, so it works without LeaveFor's loading screen and flag.
    if (SaveManager* save = _saveScript.Get()) save->_maxLevelUnlocked = 15;
    engine::SceneManager::LoadScene(kSceneName);
}

void MenuPrincipalManager::ShowLeaderBoardOfGPG() {
    engine::Log::Info("show leader board");
}
void MenuPrincipalManager::ShowAchievementsrBoardOfGPG() {
    engine::Log::Info("show achievments board");
}

// ------------------------------------------------------------------ options

void MenuPrincipalManager::RefreshPushTick() {
    GameObject* tick = _validationPushAutoGB.Get();
    SaveManager* save = _saveScript.Get();
    auto* sprite = tick ? tick->GetComponent<ui::Sprite>() : nullptr;
    if (!sprite || !save) return;
    // The two sprites are drawn at different sizes, so the name and the dimensions have to change
    // together.
    sprite->spriteName = save->_modeAutoPush ? "validation" : "case";
    save->_modeAutoPush ? sprite->SetDimensions(73, 73) : sprite->SetDimensions(61, 61);
}

void MenuPrincipalManager::PopInMenu() {
    ActivateRightNavigation(optionMenuManager.Get());
    // The tick is set from the save before the panel grows in, so it does not change in view.
    RefreshPushTick();
    _optionsOpen = true;
    PlayTween(_optionsTween.Get(), true);
    PlayTween(_closeButtonLimitsOptionTween.Get(), true);
    if (ui::TweenAlpha* area = _closeButtonLimitsOptionTween.Get()) EnableButton(area->gameObject(), true);
    if (MoveObjectByTouch* mover = _LevelMapScriptMove.Get()) mover->SetEnabled(false);
    if (MenuNavigation* nav = optionMenuManager.Get()) {
        // The grid is switched on first and only then initialised and given its hand.
        nav->Initialisation();
        nav->ActivateSelectingHand();
    }
}

void MenuPrincipalManager::PopOutMenu() {
    ActivateRightNavigation(mainMenuManager.Get());
    // The tweens run back only when the options are really open, though the grid and the map are
    // restored either way.
    if (_optionsOpen) {
        PlayTween(_optionsTween.Get(), false);
        PlayTween(_closeButtonLimitsOptionTween.Get(), false);
    }
    _optionsOpen = false;
    if (ui::TweenAlpha* area = _closeButtonLimitsOptionTween.Get()) EnableButton(area->gameObject(), false);
    if (MoveObjectByTouch* mover = _LevelMapScriptMove.Get()) mover->SetEnabled(true);
    if (MenuNavigation* nav = mainMenuManager.Get()) {
        nav->ActivateSelectingHand();
        nav->FollowSelection();
    }
}

void MenuPrincipalManager::SwitchToAutoPush() {
    SaveManager* save = _saveScript.Get();
    if (!save) return;
    // Flipped first, so the tick, the tracking event and the save all carry the new mode.
    save->_modeAutoPush = !save->_modeAutoPush;
    RefreshPushTick();
    AnalyticsData::_pushModeAsked = save->_modeAutoPush ? "Auto push" : "Manual push";
    AnalyticsData::_typeOfScene = "Level Selection";
    AnalyticsData::_levelMax = save->_maxLevelUnlocked;
    if (auto* tracking = GetComponent<CustomTracking>()) tracking->ChangePushMode();
    save->SaveGame();
}

// ------------------------------------------------------------------ navigation and the map's position

void MenuPrincipalManager::ActivateRightNavigation(MenuNavigation* target) {
    // Keeps at most one grid active by switching each known grid on or off according to whether it
    // is the target. A null target therefore turns them all off, and a popup's grid has to be in
    // popupMenuManagers to be switched at all.
    for (MenuNavigation* nav : {loteriePopupManager.Get(), mainMenuManager.Get(), optionMenuManager.Get(),
                                objectiveMenuManager.Get()})
        if (nav) nav->gameObject()->SetActive(nav == target);
    for (const auto& [name, nav] : popupMenuManagers)
        if (nav) nav->gameObject()->SetActive(nav.Get() == target);
}

// The level's button is the first child of its slot. Null when the number is out of range or the
// slot is empty, which FirstButton accepts.
GameObject* MenuPrincipalManager::FocusedButton() const {
    GameObject* parent = boutonsLevels.Get();
    if (!parent || levelNumber < 0 || levelNumber >= parent->transform().ChildCount()) return nullptr;
    engine::Transform* slot = parent->transform().GetChild(levelNumber);
    return slot && slot->ChildCount() > 0 ? slot->GetChild(0)->gameObject() : nullptr;
}

void MenuPrincipalManager::FocusLevel(int buttonLevelID, bool store) {
    const int children = boutonsLevels ? boutonsLevels->transform().ChildCount() : 0;
    // Level ids count from one and slots from zero, so level 5 focuses slot 4. An id of 0 stays at
    // the first slot, and one beyond the end stops at the last.
    levelNumber = std::clamp(buttonLevelID - 1, 0, std::max(children - 1, 0));
    if (MenuNavigation* nav = mainMenuManager.Get())
        if (kLevelEntry < static_cast<int>(nav->UiArray.size()))
            nav->UiArray[kLevelEntry].button = FirstButton(FocusedButton());
    if (store) engine::PlayerPrefs::SetInt(kLevelNumberKey, levelNumber);
}

void MenuPrincipalManager::ChangeLevelNumber(int delta) {
    const int children = boutonsLevels ? boutonsLevels->transform().ChildCount() : 0;
    // The focus stops at both ends and does not wrap: with 20 slots, a step of +1 from slot 19
    // stays there.
    levelNumber = std::clamp(levelNumber + delta, 0, std::max(children - 1, 0));
    if (MenuNavigation* nav = mainMenuManager.Get())
        if (kLevelEntry < static_cast<int>(nav->UiArray.size()))
            nav->UiArray[kLevelEntry].button = FirstButton(FocusedButton());
    MoveMapToButton();
    engine::PlayerPrefs::SetInt(kLevelNumberKey, levelNumber);
}

void MenuPrincipalManager::MoveMapToButton() {
    GameObject* map = _levelMap.Get();
    if (!map) return;
    // A slide still under way would go on pulling the map to its old target, so it is ended first,
    // and the new one starts from wherever the map stands.
    engine::Tweens::Kill(kMapMoveId);
    const glm::vec3 at = map->transform().LocalPosition();
    // Slot 0 puts the map at kMapFirstLevelX and each further slot moves it left by one kMapStep,
    // so slot 3 lies three steps to the left. Height and depth stay as they are.
    engine::Tweens::MoveLocal(map->transform(), {kMapFirstLevelX - kMapStep * levelNumber, at.y, at.z}, 0.5f)
        .SetId(kMapMoveId);
}

// ------------------------------------------------------------------ popups

void MenuPrincipalManager::ShowHearts(const SaveManager& save) {
    // Writes a part's text only when it differs, as this runs each frame while the popup is open.
    // A part that is not found is passed over.
    auto set = [this](const char* name, const std::string& text) {
        engine::Transform* t = _backgroundNP ? _backgroundNP->transform().Find(name) : nullptr;
        if (auto* l = t ? t->gameObject()->GetComponent<ui::Label>() : nullptr; l && l->text != text)
            l->text = text;
    };
    const int count = std::max(save._heartsCount, 0);
    const bool full = count >= HeartsBehaviour::kMaxHearts;
    set("LabelTime", full ? std::string() : HeartsBehaviour::_timeLeftUntilNewHeart);
    // The remaining texts depend on the count alone. Leaving here also keeps a missing text from
    // being logged each frame, since MapPopupTexts::Get reports each failed lookup.
    if (count == _heartsShown) return;
    _heartsShown = count;
    set("Count", std::to_string(count));
    set("Title", MapPopupTexts::Get(count == 0 ? "heartsTitle" : "heartsSome"));
    set("Wait", MapPopupTexts::Get(full ? "heartsFull" : "heartsWait"));
}

ParentalGate* MenuPrincipalManager::Gate() {
    // Looked up on first use and again whenever the remembered one is gone.
    if (!_gate) _gate = ParentalGate::Current();
    return _gate.Get();
}

bool MenuPrincipalManager::CheckOpen() {
    ParentalGate* gate = Gate();
    return gate && gate->IsOpen();
}

void MenuPrincipalManager::OpenNewShop() {
    GameObject* dark = _darkBackgroundNP ? _darkBackgroundNP->gameObject() : nullptr;
    GameObject* back = _backgroundNP ? _backgroundNP->gameObject() : nullptr;
    FadeTo(dark, 0.75f, 0.1f);
    EnableButton(dark, true);
    FadeTo(back, 1.0f, 0.1f);
    ScaleTo(back, 1.0f, 0.25f, Ease::InOutSine);
    ScaleTo(_noButtonNP.Get(), 1.0f, 0.1f, Ease::InOutSine, 0.775f);
    EnableButton(_noButtonNP.Get(), true);
    _heartsOpen = true;
    // The count shown is never below 0, so -1 differs from any count and makes the next ShowHearts
    // fill in the number, title and waiting text.
    _heartsShown = -1;
    if (SaveManager* save = _saveScript.Get()) ShowHearts(*save);
    ShowPopupNavigation("HeartsPopup");
}

void MenuPrincipalManager::CloseNewShop() {
    GameObject* dark = _darkBackgroundNP ? _darkBackgroundNP->gameObject() : nullptr;
    GameObject* back = _backgroundNP ? _backgroundNP->gameObject() : nullptr;
    FadeTo(dark, 0.0f, 0.1f, Ease::Linear, 0.55f);
    // The buttons stop taking taps at once, although the parts stay in view for another half
    // second before they fade and shrink.
    EnableButton(dark, false);
    FadeTo(back, 0.0f, 0.1f, Ease::Linear, 0.5f);
    ScaleTo(back, 0.0f, 0.15f, Ease::InSine, 0.5f);
    ScaleTo(_noButtonNP.Get(), 0.0f, 0.15f, Ease::InSine, 0.5f);
    EnableButton(_noButtonNP.Get(), false);
    // The animation may be repeated without harm to the rest, but the keys are handed back only if
    // the popup was really open.
    if (!_heartsOpen) return;
    _heartsOpen = false;
    BackToTheMap();
}

void MenuPrincipalManager::PanelChangeModeAskClose() {
    for (const char* path : {"PanelWantToChangeMode/Panel", "PanelWantToChangeMode/GameMode",
                             "PanelWantToChangeMode/Close_Button"})
        ScaleTo(Find(path), 0.0f, 0.2f, Ease::InSine);
    FadeTo(Find("PanelWantToChangeMode/Background"), 0.0f, 0.15f, Ease::InSine);
    EnableButton(Find("PanelWantToChangeMode/Background"), false);
    if (!_modePanelOpen) return;
    _modePanelOpen = false;
    BackToTheMap();
}

void MenuPrincipalManager::ShowPopupLoterie() {
    // From here on TopPopup reports the invitation, which also holds back a rating request that is
    // still waiting.
    _lotteryOpen = true;
    ShowPopupNavigation(loteriePopupManager.Get());
    if (auto* label = FindComponent<ui::Label>("PopupLoterie/LabelLoterie")) {
        label->text = Text("LabelLoterie");
        FadeTo(label->gameObject(), 1.0f, 0.25f, Ease::OutSine, 0.35f);
    }
    GameObject* back = Find("PopupLoterie/BackgroundPopup");
    ScaleTo(back, 1.0f, 0.35f, Ease::OutBack);
    FadeTo(back, 1.0f, 0.25f, Ease::OutSine);
    GameObject* black = Find("PopupLoterie/BlackBackground");
    if (auto* s = black ? black->GetComponent<ui::Sprite>() : nullptr) s->SetEnabled(true);
    GameObject* button = Find("PopupLoterie/ButtonLoterie");
    // The background is full size after 0.35 seconds, so the button appears 0.25 seconds later, as
    // a second step.
    ScaleTo(button, 1.0f, 0.35f, Ease::OutBack, 0.6f);
    EnableButton(button, true);
    EnableButton(Find("PopupLoterie/ButtonClose"), true);
    SetAlpha(Find("PopupLoterie/ButtonClose"), 1.0f);
    FadeTo(button, 1.0f, 0.25f, Ease::OutSine, 0.6f);
    EnableButton(black, true);
    if (MoveObjectByTouch* mover = _LevelMapScriptMove.Get()) mover->SetEnabled(false);
    // A walk by keys in a window waits for this line rather than for a guessed time.
    engine::Log::Info("LevelSelection: the lottery invitation is shown");
}

void MenuPrincipalManager::ClosePopupVideo() {
    AnalyticsData::_rewardedVideoRegardeePopUp = false;
    if (auto* tracking = GetComponent<CustomTracking>()) tracking->PopFreeLoterie();
    FadeTo(Find("PopupLoterie/BackgroundPopup"), 0.0f, 0.15f, Ease::InSine);
    FadeTo(Find("PopupLoterie/LabelLoterie"), 0.0f, 0.15f, Ease::InSine);
    GameObject* video = Find("PopupLoterie/ButtonVideo");
    ScaleTo(video, 0.4f, 0.15f, Ease::InSine);
    FadeTo(video, 0.0f, 0.15f, Ease::InSine);
    GameObject* close = Find("PopupLoterie/ButtonClose");
    ScaleTo(close, 0.4f, 0.15f, Ease::InBack);
    FadeTo(close, 0.0f, 0.15f, Ease::InSine);
    GameObject* black = Find("PopupLoterie/BlackBackground");
    EnableButton(black, false);
    EnableButton(close, false);
    if (auto* s = black ? black->GetComponent<ui::Sprite>() : nullptr) s->SetEnabled(false);
    if (auto* s = close ? close->GetComponent<ui::Sprite>() : nullptr) s->SetEnabled(false);
    // The invitation's lottery button goes with it: left alone on the map it would catch taps meant for
    // the levels.
    GameObject* button = Find("PopupLoterie/ButtonLoterie");
    EnableButton(button, false);
    ScaleTo(button, 0.0f, 0.15f, Ease::InBack);
    // Lowered before BackToTheMap, so the popup no longer counts as open when the map has the keys
    // again.
    _lotteryOpen = false;
    BackToTheMap();
}

// ------------------------------------------------------------------ links and the other popups

void MenuPrincipalManager::OpenLink(std::string_view address) {
    // The address goes to the grown-ups' check with the request and is not opened here. It is
    // copied into a string of its own, so the request does not depend on the view.
    if (ParentalGate* gate = Gate())
        gate->Request(std::string(address));
    else
        engine::Log::Warning("LevelSelection: no grown-ups' check in this scene; \"" + std::string(address) +
                             "\" stays closed");
}

MenuNavigation* MenuPrincipalManager::PopupNavigation(const std::string& popup) const {
    // The names must match those given to ShowPopupNavigation and returned by TopPopup. An unknown
    // name gives null.
    for (const auto& [name, nav] : popupMenuManagers)
        if (name == popup) return nav.Get();
    return nullptr;
}

void MenuPrincipalManager::ShowPopupNavigation(MenuNavigation* target) {
    // With a null target the other grids are still switched off and the map still stops moving, so
    // keys do not act on the map beneath a popup that has no grid.
    ActivateRightNavigation(target);
    if (target) {
        target->Initialisation();
        // Nor may the press that opened the popup also press its first button.
        target->timer = MenuNavigation::kValidationCooldown;
        target->ActivateSelectingHand();
        target->FollowSelection();
    }
    if (MoveObjectByTouch* mover = _LevelMapScriptMove.Get()) mover->SetEnabled(false);
}

void MenuPrincipalManager::BackToTheMap() {
    // A popup can open over the level panel, as the download question does. The panel then gets
    // its keys back, and the map stays fixed until the panel itself is closed.
    if (_panelOpen) {
        ActivateRightNavigation(objectiveMenuManager.Get());
        return;
    }
    ActivateRightNavigation(mainMenuManager.Get());
    if (MoveObjectByTouch* mover = _LevelMapScriptMove.Get()) mover->SetEnabled(true);
    if (MenuNavigation* nav = mainMenuManager.Get()) {
        // The press that closed the popup must not also start the level under the hand.
        nav->timer = MenuNavigation::kValidationCooldown;
        nav->ActivateSelectingHand();
        nav->FollowSelection();
    }
}

engine::Routine MenuPrincipalManager::OpenScreenLater() {
    // The popups are tested after the wait and not before it, since the player may open one during
    // these 1.5 seconds.
    co_await engine::WaitForSeconds(1.5f);
    // Another popup got there first: the request waits for a later visit.
    if (TopPopup().empty()) OpenScreenRating();
}

void MenuPrincipalManager::OpenScreenRating() {
    if (ui::Label* l = _labelRate.Get()) l->text = Text("RateGame");
    GameObject* dark = _darkBackgroundRate ? _darkBackgroundRate->gameObject() : nullptr;
    FadeTo(dark, 0.75f, 0.15f, Ease::InSine);
    EnableButton(dark, true);
    ScaleTo(_backgroundRate.Get(), 1.0f, 0.15f, Ease::InSine);
    for (const char* path : {"RatePopup/Background/Rate", "RatePopup/Background/Close"})
        EnableButton(Find(path), true);
    _ratingOpen = true;
    // The flag set just above is what lets the two answers through; both return at once without
    // it.
    ShowPopupNavigation("RatePopup");
}

void MenuPrincipalManager::HideRating() {
    GameObject* dark = _darkBackgroundRate ? _darkBackgroundRate->gameObject() : nullptr;
    FadeTo(dark, 0.0f, 0.15f, Ease::InSine);
    EnableButton(dark, false);
    ScaleTo(_backgroundRate.Get(), 0.0f, 0.15f, Ease::InSine);
    for (const char* path : {"RatePopup/Background/Rate", "RatePopup/Background/Close"})
        EnableButton(Find(path), false);
    if (SaveManager* save = _saveScript.Get()) {
        // Set for a refusal as well as for a yes, and saved at once, so OpenArrivalPopups does not
        // ask again.
        save->_askedForRating = true;
        save->SaveGame();
    }
    _ratingOpen = false;
    BackToTheMap();
}

void MenuPrincipalManager::CloseScreenRating() {
    // The popup is still shrinking after the first answer; the flag keeps a second tap from being
    // reported as another one.
    if (!_ratingOpen) return;
    if (auto* tracking = GetComponent<CustomTracking>()) tracking->DidRateGame(false);
    HideRating();
}

void MenuPrincipalManager::ShowWebForRate() {
    if (!_ratingOpen) return;
    if (auto* tracking = GetComponent<CustomTracking>()) tracking->DidRateGame(true);
    // The popup hands the keys back first, and the grown-ups' check opens over a map that is
    // already in order.
    HideRating();
    OpenLink(MapLinkSettings::kRatingAddress);
}

namespace {

// The social page popup's parts, with the delay of each as it grows in and as it goes.
struct SocialPart {
    // The object's path in the scene; the delays are in seconds.
    const char* path;
    float inDelay, outDelay;
};
// The picture comes first at 0.15 and the close button last at 0.45. On the way out the close
// button leads at 0.05 and "like" ends the row at 0.4.
constexpr SocialPart kSocialParts[] = {{"PopupChristmas/christmas", 0.15f, 0.1f},
                                       {"PopupChristmas/like", 0.25f, 0.4f},
                                       {"PopupChristmas/Label", 0.2f, 0.3f},
                                       {"PopupChristmas/ButtonFacebook", 0.35f, 0.2f},
                                       {"PopupChristmas/ButtonClose", 0.45f, 0.05f}};

}  // namespace

void MenuPrincipalManager::OpenFBPopUp() {
    // Once a scene is being loaded the popup no longer opens, as the map is about to go.
    if (_socialOpen || _askedForLoadingOnce) return;
    _socialOpen = true;
    GameObject* black = Find("PopupChristmas/BlackBackground");
    FadeTo(black, 0.75f, 0.25f, Ease::OutSine);
    EnableButton(black, true);
    ScaleTo(Find("PopupChristmas/BackgroundPopup"), 1.0f, 0.35f, Ease::OutBack);
    for (const SocialPart& part : kSocialParts)
        ScaleTo(Find(part.path), 1.0f, 0.25f, Ease::OutBack, part.inDelay);
    EnableButton(Find("PopupChristmas/ButtonFacebook"), true);
    EnableButton(Find("PopupChristmas/ButtonClose"), true);
    ShowPopupNavigation("PopupChristmas");
}

void MenuPrincipalManager::OpenFBClosePopUp() {
    if (!_socialOpen) return;
    // The hat is the child's whether or not a grown-up then opens the page.
    SaveManager* save = _saveScript.Get();
    AllUnlockableElements* catalogue = _allUnlockScripts.Get();
    const std::string hat(MapLinkSettings::kSocialHat);
    // OpenArrivalPopups reads this on the next visit to the map and takes the social button away.
    if (save) save->_likedFacebookPage = true;
    if (catalogue)
        for (auto& entry : catalogue->_listOfHats) {
            if (entry._itemPathName != hat) continue;
            entry._itemUnlocked = true;
            // Once in the list, however often the page is visited.
            auto& unlocked = catalogue->_unlockedHats;
            if (std::find(unlocked.begin(), unlocked.end(), hat) == unlocked.end()) unlocked.push_back(hat);
            // Runs after the hat is in the list of unlocked ones, so the check works on the
            // updated catalogue.
            catalogue->DoUnlockCheck();
            if (save) save->SaveGame();
        }
    if (PersonalisationInformation* info = _personalisation.Get()) info->_hatSelectedPath = hat;
    // Saved outside the loop too, as the visit has to be recorded even when the catalogue is
    // absent or does not hold the hat.
    if (save) save->SaveGame();
    // Clears the popup's flag, so a second tap is turned away at the top, and gives the keys back
    // before the check opens.
    CloseFBPopUP();
    OpenLink(MapLinkSettings::kSocialPageAddress);
    // The map comes back with the avatar wearing the hat; the check, if it is up, is answered first.
    _reloadAfterCheck = true;
}

void MenuPrincipalManager::CloseFBPopUP() {
    if (!_socialOpen) return;
    _socialOpen = false;
    // The last part starts to go at 0.4 and takes 0.15, so it is gone at 0.55, just before the
    // background follows at 0.6.
    ScaleTo(Find("PopupChristmas/BackgroundPopup"), 0.0f, 0.25f, Ease::OutSine, 0.6f);
    GameObject* black = Find("PopupChristmas/BlackBackground");
    FadeTo(black, 0.0f, 0.25f, Ease::Linear, 0.5f);
    EnableButton(black, false);
    for (const SocialPart& part : kSocialParts)
        ScaleTo(Find(part.path), 0.0f, 0.15f, Ease::OutSine, part.outDelay);
    EnableButton(Find("PopupChristmas/ButtonFacebook"), false);
    EnableButton(Find("PopupChristmas/ButtonClose"), false);
    BackToTheMap();
}

void MenuPrincipalManager::VantroLink() {
    OpenLink(LangSettings::kPartnerSiteAddress);
}

engine::Routine MenuPrincipalManager::ShowZibberLater() {
    GameObject* panel = Find("UI Root/ZIBBERAD");
    if (!panel || _zibberOpen) co_return;
    _zibberOpen = true;
    panel->SetActive(true);
    // The panel has to be active for its movie to play, so it is kept invisible while the movie
    // starts and shown after a quarter of a second.
    SetAlpha(panel, 0.0f);
    if (auto* movie = panel->GetComponentInChildren<MovieTexturePlayer>(true)) movie->Play();
    ShowPopupNavigation("ZIBBERAD");
    co_await engine::WaitForSeconds(0.25f);
    // The panel may have been closed during the wait; without this test it would be made opaque
    // again.
    if (_zibberOpen) SetAlpha(panel, 1.0f);
}

void MenuPrincipalManager::CloseAdZibber() {
    // The panel is hidden whether or not the flag is set, but the keys go back to the map only
    // when it was really open.
    GameObject* panel = Find("UI Root/ZIBBERAD");
    SetAlpha(panel, 0.0f);
    // Invisible, it must not catch taps either.
    if (panel) panel->SetActive(false);
    if (!_zibberOpen) return;
    _zibberOpen = false;
    BackToTheMap();
}

void MenuPrincipalManager::DownloadAdZibber() {
    if (!_zibberOpen) return;
    // Closing lowers the flag, so a second tap does not request the link again.
    CloseAdZibber();
    OpenLink(CrossPromotionSettings::kZibberStoreAddress);
}

// ------------------------------------------------------------------ back

std::string MenuPrincipalManager::TopPopup() const {
    // The order is from front to back, and the first flag that is set wins. With the download
    // question over the level panel, one press of back closes the question and the next closes the
    // panel. An empty name means the plain map.
    if (_zibberOpen) return "ZIBBERAD";
    if (_socialOpen) return "PopupChristmas";
    if (_ratingOpen) return "RatePopup";
    if (_downloadAskOpen) return "PanelErrorDownloading";
    if (_downloadErrorOpen) return "DownloadError";
    if (_heartsOpen) return "HeartsPopup";
    if (_lotteryOpen) return "PopupLoterie";
    if (_modePanelOpen) return "PanelWantToChangeMode";
    if (_panelOpen) return "ExtraScreen";
    if (_optionsOpen) return "OptionsScreen";
    return "";
}

void MenuPrincipalManager::Back() {
    using Close = void (MenuPrincipalManager::*)();
    // Pairs each name from TopPopup with the method that closes it. A new popup needs an entry
    // here as well as its flag there, or back does nothing while it is in front.
    static const std::pair<const char*, Close> closes[] = {
        {"ZIBBERAD", &MenuPrincipalManager::CloseAdZibber},
        {"PopupChristmas", &MenuPrincipalManager::CloseFBPopUP},
        {"RatePopup", &MenuPrincipalManager::CloseScreenRating},
        {"PanelErrorDownloading", &MenuPrincipalManager::AskForNewLevelsToBeDownloadedClose},
        {"DownloadError", &MenuPrincipalManager::DownloadNewContentClose},
        {"HeartsPopup", &MenuPrincipalManager::CloseNewShop},
        {"PopupLoterie", &MenuPrincipalManager::ClosePopupVideo},
        {"PanelWantToChangeMode", &MenuPrincipalManager::PanelChangeModeAskClose},
        {"ExtraScreen", &MenuPrincipalManager::ClosePopUpScreen},
        {"OptionsScreen", &MenuPrincipalManager::PopOutMenu}};
    const std::string top = TopPopup();
    // On the plain map the name is empty and matches no entry, so back has no effect there.
    for (const auto& [name, close] : closes)
        if (top == name) return (this->*close)();
}

void MenuPrincipalManager::ReadBackKeys() {
    // The grown-ups' check reads the same keys to close itself: a press that closed it closes nothing else.
    const bool checkUp = CheckOpen() || _checkWasOpen;
    // Overwritten only after the line above has read last frame's value.
    _checkWasOpen = CheckOpen();
    bool back = false;
    if (const engine::Keyboard* keys = engine::Keyboard::Current();
        keys && keys->WasPressed(engine::Key::Escape))
        back = true;
    unsigned now = 0;
    // All pads feed one mask: bit 1 for the east button and bit 2 for Start.
    for (engine::InputDevice* device : engine::InputDevice::All())
        if (auto* pad = dynamic_cast<engine::Gamepad*>(device)) {
            if (pad->IsPressed(engine::GamepadControl::ButtonEast)) now |= 1u;
            if (pad->IsPressed(engine::GamepadControl::Start)) now |= 2u;
        }
    // Keeps the bits that are down now and were not a frame ago. Going from 1 to 3 leaves 2, a new
    // press; holding 1 leaves 0, so a held button closes one popup and not one per frame.
    if (now & ~_padBackWas) back = true;
    // Updated even when the press is ignored below, so a button held while the check closes does
    // not count as new later.
    _padBackWas = now;
    // No popup is closed once a scene is loading, since closing would hand the keys back to a map
    // that is being left.
    if (back && !checkUp && !_askedForLoadingOnce) Back();
}

void MenuPrincipalManager::WatchModePanel() {
    // The offer is opened by the map's set-up after the unlock show: its grid follows it.
    if (!_modePanel) _modePanel = Find("PanelWantToChangeMode/Panel");
    GameObject* panel = _modePanel.Get();
    // Half of full size is the mark between open and closed, since another part of the game
    // animates the panel and sets no flag here.
    const bool shown = panel && panel->transform().LocalScale().x > 0.5f;
    // As it grows, not as it shrinks after a close.
    if (shown && !_modePanelShown && !_modePanelOpen) {
        // Growing from 0.4 to 0.6 gets here, as the panel was not shown a frame ago. Shrinking
        // from 1 to 0.6 after a close does not: _modePanelOpen is already down, but
        // _modePanelShown is still true.
        _modePanelOpen = true;
        ShowPopupNavigation("PanelWantToChangeMode");
    }
    // Kept for the next frame's comparison, so it is set after the test and on each call.
    _modePanelShown = shown;
}
