/*
 * Ends a run: settles its result against the save, then shows the win or crash screen with its
 * stars, offers, gift and buttons. UIEndGamePlay is the way in; its first call runs Settle, which
 * turns the run and the stored progress into _settlement, and the functions that show the screen
 * read that record afterwards. Later steps come from delayed calls and coroutines, while Update
 * keeps the two offers current. The ways out go through LeaveScreen, which pays an offer still
 * under way before the scene goes. Pausing, the game mode and the choice of active menu navigation
 * are handled here too.
 */
#include "ui/level/EndGameUI.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/DateTime.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Lookup.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/platform/Address.h"
#include "engine/platform/Application.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/HitBox.h"
#include "engine/ui/Label.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/TweenAlpha.h"
#include "engine/ui/TweenScale.h"
#include "engine/ui/Widget.h"
#include "engine/ui/WidgetTweens.h"
#include "frontend/BundleSettings.h"
#include "frontend/LoadScenes.h"
#include "gameplay/InputManager.h"
#include "gameplay/Player.h"
#include "gameplay/SoundManagerIngame.h"
#include "i18n/Lang.h"
#include "level/Main.h"
#include "level/Objective.h"
#include "level/ObjectiveManager.h"
#include "level/R.h"
#include "progress/ComfortSettings.h"
#include "progress/PersonalisationInformation.h"
#include "progress/SaveData.h"
#include "progress/SaveManager.h"
#include "services/AnalyticsData.h"
#include "services/CustomTracking.h"
#include "services/MusicSound.h"
#include "ui/level/CrossPromotionSettings.h"
#include "ui/level/HeartsBehaviour.h"
#include "ui/level/MaterialFollowsAlpha.h"
#include "ui/level/MenuManager.h"
#include "ui/level/MenuNavigation.h"
#include "ui/level/TutorialLevels.h"

using engine::Ease;
using engine::GameObject;
using engine::SetActive;
using engine::SetScale;
using engine::Tweens::DelayedCall;
using engine::ui::Button;
using engine::ui::Label;
using engine::ui::Sprite;
using engine::ui::Widget;
using Data = AnalyticsData;

namespace {

// What FindBelow(parent, stem + suffix) finds, without making the name each frame.
GameObject* ChildNamed(const GameObject* parent, std::string_view stem, std::string_view suffix) {
    if (!parent) return nullptr;
    // A slash makes the name a path, which comparing the names of direct children cannot answer.
    // Such names, and an empty stem, go to FindBelow at the cost of building the string.
    if (stem.empty() || stem.find('/') != std::string_view::npos || suffix.find('/') != std::string_view::npos)
        return engine::FindBelow(parent, std::string(stem) + std::string(suffix));
    for (const engine::Transform* child : parent->transform().Children()) {
        const std::string& name = child->gameObject()->name;
        // The length test makes the name exactly stem plus suffix: "rufus" and "(Clone)" need 5 +
        // 7 = 12 characters. Without it a longer name with something between the two would match
        // as well.
        if (name.size() == stem.size() + suffix.size() && name.starts_with(stem) && name.ends_with(suffix))
            return child->gameObject();
    }
    return nullptr;
}

constexpr const char* kWinText = "You Win!";
constexpr const char* kGameOverText = "Game over";
constexpr const char* kLevelMap = "LevelSelection";
constexpr int kDoublingSteps = 15;
constexpr int kGiftCupcakes = 100;
// GiftCount is laid out for exactly 20 steps, so 100 and 5 belong together. With a larger gift or
// a smaller step the save would still get the whole gift, but the count on the screen would stop
// short of it.
constexpr int kGiftStep = 5;
// The offers' buttons as the settlement dresses them.
constexpr const char* kOfferPicture = "multiplierActive2";
constexpr const char* kOfferDisabledPicture = "multiplierInactive2";
constexpr int kOfferWidth = 318, kOfferHeight = 159;
const glm::vec3 kOfferTimerPlace{0.8f, -33.0f, 0.0f};
constexpr int kOfferTimerWidth = 280;
const glm::vec3 kOfferBurstPlace{100.0f, 0.0f, 0.0f};

// The screen's timings, in seconds.
// A crash's panels come in this long after it (the level reveals them then), and so, on both screens, do the
// hearts, the mode button, the winner's cheer, the crash's second sound and the tears.
constexpr float kPanelsIn = 0.75f;
constexpr float kTearsLetGo = 0.75f;      // after the tears start, the figure lets go of them
constexpr float kStarStep = 0.5f;         // between two stars revealed
constexpr float kStarShakeDelay = 0.55f;  // the camera shakes as a revealed star lands
constexpr float kStarShake = 0.5f;
// Keys and gamepad take the screen once its panels are in.
constexpr float kKeysAfterWin = 1.2f;
// The win's 1.2 s plus the 0.75 s of kPanelsIn by which a crash's panels come in later.
constexpr float kKeysAfterCrash = 1.95f;
constexpr float kEasyModeOfferDelay = 1.5f;
constexpr float kCountersOut = 0.25f;  // the special-item counter shrinks away
constexpr float kGiftStepTime = 0.1f;
// The first of the 15 steps comes at 0.25 s and the last 14 steps later, at 0.25 + 1.4 = 1.65 s.
constexpr float kDoublingStart = 0.25f, kDoublingStepTime = 0.1f;
constexpr float kOfferIconTurn = 0.15f;  // each half of the crossed-out icon's turn
constexpr float kPopupTween = 0.25f;
constexpr float kDarkScreenAlpha = 0.75f;
constexpr float kEffectLife = 2.0f, kWinEffectLife = 3.0f;
constexpr float kMusicVolume = 0.25f, kSkaterVolume = 0.75f;

// Paths of the screen's parts, looked up when the level is made: in the level scene, then among the objects
// that survive loads, inactive ones too.
const std::pair<engine::Weak<GameObject> EndGameUI::*, const char*> kObjects[] = {
    {&EndGameUI::_replayLevelWinButton, "EndLevelUI/ObjectivesPanel/ReplayWin"},
    {&EndGameUI::_replayGameOverButton, "EndLevelUI/ObjectivesPanel/Replay"},
    {&EndGameUI::_highScoreButton, "EndLevelUI/ObjectivesPanel/HighScore"},
    {&EndGameUI::_nextLevelButton, "EndLevelUI/ObjectivesPanel/NextLevel"},
    {&EndGameUI::_levelSelectionButton, "EndLevelUI/ObjectivesPanel/Home"},
    {&EndGameUI::_giftCM, "EndLevelUI/ObjectivesPanel/Gift"},
    {&EndGameUI::_goldStar1, "EndLevelUI/ObjectivesPanel/Objectif1/StarDisabled/Star"},
    {&EndGameUI::_goldStar2, "EndLevelUI/ObjectivesPanel/Objectif2/StarDisabled/Star"},
    {&EndGameUI::_goldStar3, "EndLevelUI/ObjectivesPanel/Objectif3/StarDisabeld/Star"},
    {&EndGameUI::_easyStarEndLevel2, "EndLevelUI/ObjectivesPanel/Objectif2/EasyStar"},
    {&EndGameUI::_easyStarEndLevel3, "EndLevelUI/ObjectivesPanel/Objectif3/EasyStar"},
    {&EndGameUI::_loadingScreen, "LoadingScreen"},
    {&EndGameUI::_panelArrow, "EndLevelUI/CupcakesAndTimePanel/panelArrow"},
    {&EndGameUI::_loosePopUpPub, "EndLevelUI/CupcakesAndTimePanel/LoosePopUp"},
    {&EndGameUI::_winPopUpPub, "EndLevelUI/CupcakesAndTimePanel/WinPopUp"},
    {&EndGameUI::_changeModeButtonEndGame, "EndLevelUI/ChangeModeButton"},
    {&EndGameUI::_pauseMenu, "PauseMenuHUD"},
    {&EndGameUI::_ObjectifsMenu, "ObjHUD"},
    {&EndGameUI::_ObjHUDBackground, "ObjHUD/Background"},
    {&EndGameUI::_ObjHUDButton, "ObjHUD/StartGame"},
    {&EndGameUI::_GoldStar1, "ObjHUD/Obj1/BackChecker"},
    {&EndGameUI::_GoldStar2, "ObjHUD/Obj2/BackChecker"},
    {&EndGameUI::_GoldStar3, "ObjHUD/Obj3/BackChecker"},
    {&EndGameUI::_EasyStarObjHUD2, "ObjHUD/Obj2/BackCheckerEasy"},
    {&EndGameUI::_EasyStarObjHUD3, "ObjHUD/Obj3/BackCheckerEasy"},
    {&EndGameUI::_rufusUI, "EndLevelUI/WinnerRufus"},
    {&EndGameUI::_targetRufusFXWin, "EndLevelUI/TargetFXWin"},
    {&EndGameUI::_informationContainer, "InformationContainer"},
    {&EndGameUI::_cameraUI, "UI Root/Camera"},
    {&EndGameUI::_darkScreenCM, "ChangeMode/DarkScreen"},
    {&EndGameUI::_panelCM, "ChangeMode/Panel"},
    {&EndGameUI::_closeCM, "ChangeMode/Close"},
    {&EndGameUI::_changeModeButtonCM, "ChangeMode/ChangeModeButton"},
    {&EndGameUI::_heartsPanel, "UI Root/EndLevelUI/heartsPanel"},
};
// FindParts writes each label through its member pointer, so a new label needs its member and a
// line here, and no code of its own.
const std::pair<engine::Weak<engine::ui::Label> EndGameUI::*, const char*> kLabels[] = {
    {&EndGameUI::_typeOfScreenLabelName, "EndLevelUI/TypeOfMenuName"},
    {&EndGameUI::_objectifLabelName1, "EndLevelUI/ObjectivesPanel/Objectif1/Label"},
    {&EndGameUI::_objectifLabelName2, "EndLevelUI/ObjectivesPanel/Objectif2/Label"},
    {&EndGameUI::_objectifLabelName3, "EndLevelUI/ObjectivesPanel/Objectif3/Label"},
    {&EndGameUI::_highScoreLabel, "EndLevelUI/ScorePanel/HighScoreLabel"},
    {&EndGameUI::_scoreCupcakesLabel, "EndLevelUI/CupcakesAndTimePanel/Cupcakes/Label"},
    {&EndGameUI::_scoreTimeLabel, "EndLevelUI/CupcakesAndTimePanel/Timer/Label"},
    {&EndGameUI::_labelCM, "ChangeMode/Panel/Label"},
};

// In Arabic the buttons' row is laid out from the right.
const std::pair<engine::Weak<GameObject> EndGameUI::*, float> kArabicButtonsX[] = {
    {&EndGameUI::_giftCM, -117.0f},
    {&EndGameUI::_nextLevelButton, -117.0f},
    {&EndGameUI::_levelSelectionButton, 143.0f},
    {&EndGameUI::_replayLevelWinButton, 143.0f},
    {&EndGameUI::_replayGameOverButton, -117.0f},
    {&EndGameUI::_highScoreButton, 17.0f},
};
// Buttons given the same x take turns in that place. After a crash replay stands at -117 and home
// at 143; after a win that opens the next level, the next level button and the win's replay button
// stand there instead.
constexpr float kButtonsRowY = -114.7f;

// One collapsed axis is enough to make an object invisible, and a missing object counts as hidden,
// so callers need no null test of their own.
bool ScaleIsZero(GameObject* go) {
    if (!go) return true;
    const glm::vec3 s = go->transform().LocalScale();
    return s.x == 0.0f || s.y == 0.0f;
}

void ScaleTo(GameObject* go, float scale, float duration, Ease ease, float delay = 0.0f) {
    if (!go) return;
    engine::Tweens::Scale(go->transform(), glm::vec3(scale), duration).SetEase(ease).SetDelay(delay);
}

void FadeTo(GameObject* go, float alpha, float duration) {
    engine::ui::Fade(go ? go->GetComponent<Widget>() : nullptr, alpha, duration);
}

void SetAlpha(GameObject* go, float alpha) {
    if (Widget* w = go ? go->GetComponent<Widget>() : nullptr) w->alpha = alpha;
}

Label* LabelOn(GameObject* go) {
    return go ? go->GetComponentInChildren<Label>(true) : nullptr;
}

void SetText(Label* label, const std::string& text) {
    if (label) label->text = text;
}

// A key that the language does not have gives an empty text rather than the key itself.
std::string Text(const std::string& key) {
    return Lang::Get(key).value_or("");
}

// A picture on a button's own sprite; the button keeps it as its normal picture.
void SetPicture(GameObject* go, const std::string& sprite) {
    if (!go) return;
    if (Sprite* s = go->GetComponent<Sprite>()) s->spriteName = sprite;
    if (Button* b = go->GetComponent<Button>()) b->normalSprite = sprite;
}

Button* ButtonOn(GameObject* go) {
    return go ? go->GetComponent<Button>() : nullptr;
}

// Null outside a level or once its Main has gone. The settlement can still be shown then, so each
// caller tests the result and leaves out what depends on the run.
Main* RunOf() {
    return R::get ? R::get->main.Get() : nullptr;
}

void SetDepth(GameObject* go, int depth) {
    if (Widget* w = go ? go->GetComponent<Widget>() : nullptr) w->depth = depth;
}

// Levels are numbered from 1, which leaves 0 to mean that the scene is not a listed level: the
// first code gives 1, the third gives 3.
int LevelNumberOf(const std::string& code) {
    const auto& codes = SaveData::LevelCodes();
    const auto it = std::find(codes.begin(), codes.end(), code);
    return it == codes.end() ? 0 : static_cast<int>(it - codes.begin()) + 1;
}

}  // namespace

// The two timed offers: after a crash, keeping the run's cupcakes; after a win, doubling them. Each is shown
// on its own screen, works once per run and then waits out the cooldown shared by both.
struct EndGameUI::Offer {
    // Pointers to members instead of objects let the two constant offers serve whichever EndGameUI
    // is at work, and the weak references behind them are read afresh at each use.
    Weak<GameObject> EndGameUI::*panel;
    const char* button;  // the button's path under the panel; empty: the panel is the button
    const char* timer;   // the label under the panel that counts the cooldown down
    // Key of the text the timer label shows while no cooldown is running.
    const char* readyKey;
    bool SaveManager::*used;  // taken before, so the cooldown counts
    // Set the moment the offer is taken. RefreshOffer keeps the button off while it is true,
    // whatever the cooldown says.
    bool EndGameUI::*takenThisRun;
    Weak<GameObject> EndGameUI::*sparkles;
    bool hidesArrowWhenOff;  // the arrow pointing at it goes when it cannot be taken
};

// ShowOffer tells the two offers apart by their address, so these constants themselves must be
// passed on, not copies of them.
const EndGameUI::Offer EndGameUI::kKeepOffer{
    &EndGameUI::_loosePopUpPub,     "BoutonKeepCupcakes",          "LabelTimerLoose",    "TimerUpRecup",
    &SaveManager::_doneRecupAdOnce, &EndGameUI::_keepTakenThisRun, &EndGameUI::_fxLoose, true};
const EndGameUI::Offer EndGameUI::kDoubleOffer{&EndGameUI::_winPopUpPub,
                                               "",
                                               "LabelTimerWin",
                                               "TimerUpX2",
                                               &SaveManager::_donex2AdOnce,
                                               &EndGameUI::_doneDuplicationOnce,
                                               &EndGameUI::_fxWin,
                                               false};

// Both functions can be replaced from outside, and an empty one is tolerated: their callers test
// them first.
std::function<void(const std::string&)> EndGameUI::openAddress = [](const std::string& address) {
    engine::Address::Open(address);
};
std::function<bool()> EndGameUI::networkReachable = [] { return true; };

// ------------------------------------------------------------ access

SaveManager* EndGameUI::Save() const {
    return SaveManager::singleton;
}

// Falls back on a search by name while _informationContainer is empty, so it also works before
// FindParts has run.
PersonalisationInformation* EndGameUI::Info() const {
    GameObject* container = _informationContainer.Get();
    if (!container) container = engine::FindAnywhere("InformationContainer");
    return container ? container->GetComponent<PersonalisationInformation>() : nullptr;
}

CustomTracking* EndGameUI::Tracking() const {
    return GetComponent<CustomTracking>();
}

engine::AudioSource* EndGameUI::MusicSource() const {
    GameObject* container = _informationContainer.Get();
    MusicSound* music = container ? container->GetComponent<MusicSound>() : nullptr;
    return music ? music->_source.Get() : nullptr;
}

// Sources that are missing are left out, so callers can go through the list without testing the
// entries. While _source exists it comes first, and CrashSound pauses that entry.
std::vector<engine::AudioSource*> EndGameUI::SkaterSources() const {
    SoundManagerIngame* sound = R::get ? R::get->_soundManager.Get() : nullptr;
    if (!sound) return {};
    std::vector<engine::AudioSource*> sources;
    for (engine::AudioSource* s : {sound->_source.Get(), sound->_sourceGrind.Get(),
                                   sound->_sourceGroundRolling.Get(), sound->_sourceUpdateScore.Get()})
        if (s) sources.push_back(s);
    return sources;
}

// The clip is named by a member pointer, so it is read from the sound manager only when there is
// one; without a level or a manager the call does nothing.
void EndGameUI::PlayLevelSound(const engine::AudioClip* SoundManagerIngame::*clip) const {
    if (SoundManagerIngame* sound = R::get ? R::get->_soundManager.Get() : nullptr)
        sound->PlaySound(sound->*clip);
}

// The figure is a child of _rufusUI named after the selected character, either as an instance,
// such as "rufus(Clone)", or by the plain name, with its "_rig" child below it. Update calls this
// each frame and PlayWinner once more, so a figure that appears late is still found, and it is
// held at the origin of its parent.
void EndGameUI::FindWinner() {
    PersonalisationInformation* info = Info();
    if (!info || !_rufusUI) return;
    const std::string& p = info->_playerSelectedPath;
    GameObject* model = ChildNamed(_rufusUI.Get(), p, "(Clone)");
    if (!model) model = ChildNamed(_rufusUI.Get(), p, "");
    _rufusAnimatorUI = ChildNamed(model, p, "_rig");
    if (model) model->transform().SetLocalPosition(glm::vec3(0.0f));
}

void EndGameUI::PlayWinner(const std::string& state) {
    FindWinner();
    if (engine::GameObject* rig = _rufusAnimatorUI.Get())
        if (auto* animator = rig->GetComponentInChildren<engine::Animator>(true)) animator->Play(state);
}

// The scene's name is also the level's key: the saved objectives, the list of level codes and the
// reports all use it, so renaming a scene cuts it off from its saved stars.
std::string EndGameUI::LevelCode() const {
    return engine::SceneManager::GetActiveSceneName();
}

// An objective the level does not have, or an empty entry in the list, counts as not met.
bool EndGameUI::Met(int k) const {
    if (!R::get || !R::get->objManager) return false;
    const auto& objectives = R::get->objManager->objectives;
    return k < static_cast<int>(objectives.size()) && objectives[k] && objectives[k]->completed;
}

// Meant for 0 to 2; a number other than 0 and 1 gives the third star.
GameObject* EndGameUI::Star(int k) const {
    return k == 0 ? _goldStar1.Get() : k == 1 ? _goldStar2.Get() : _goldStar3.Get();
}

void EndGameUI::RefreshHud() const {
    if (MenuManager* menu = R::get ? R::get->menu.Get() : nullptr) menu->RefreshHud();
}

// ------------------------------------------------------------ set-up

void EndGameUI::FindParts() {
    for (auto [member, path] : kObjects) this->*member = engine::FindAnywhere(path);
    for (auto [member, path] : kLabels) this->*member = engine::Find<Label>(path);
    // Some of the parts below are sought under objects that the two tables have just filled in,
    // such as the loading screen and the offers' panels, so both loops have to come first.
    if (GameObject* time = engine::FindBelow(_loadingScreen.Get(), "LoadingTimeLabel"))
        _UI_loadingTimeLabel = time->GetComponent<Label>();
    _scoreScore = engine::FindBelow(gameObject(), "ScorePanel");
    if (GameObject* score = engine::FindBelow(_scoreScore.Get(), "Label"))
        _scoreScoreLabel = score->GetComponent<Label>();
    _cupcakesSpriteEndGame = engine::Find<Sprite>("EndLevelUI/CupcakesAndTimePanel/Cupcakes");
    _fxLoose = engine::FindBelow(_loosePopUpPub.Get(), "Particles");
    _fxWin = engine::FindBelow(_winPopUpPub.Get(), "Particles");
}

void EndGameUI::ArrangeForArabic() {
    for (auto [member, x] : kArabicButtonsX)
        if (GameObject* button = (this->*member).Get())
            button->transform().SetLocalPosition({x, kButtonsRowY, 0.0f});
    // The objectives panel is mirrored for right-to-left reading; its texts are mirrored back so that
    // they read as written, each about its own box (which the scene centres on the text's place, so
    // that it stays inside its pill), and set against the right-hand side where Arabic starts.
    if (GameObject* panel = engine::FindAnywhere("EndLevelUI/ObjectivesPanel"))
        for (Label* text : panel->GetComponentsInChildren<Label>(true)) {
            // Taking the absolute value first makes the result the same however often this runs: 1
            // becomes -1 and -1 stays -1, where a plain change of sign would turn the text back
            // the second time.
            glm::vec3 s = text->transform().LocalScale();
            text->transform().SetLocalScale({-std::abs(s.x), s.y, s.z});
            text->alignment = Label::Alignment::Right;
        }
}

void EndGameUI::Init() {
    // The HUD's own pause button pauses as the pause key does.
    if (R::get && R::get->menu) R::get->menu->onPausePressed.Add(this, &EndGameUI::PauseLevel);
    // The steps below work on members that FindParts fills in, so none of them may move above it.
    FindParts();
    // The stars all start hidden. Those already in the save come back just below for the start
    // menu, and through ShowScores for the end screen.
    for (GameObject* off : {_loadingScreen.Get(), _pauseMenu.Get(), _goldStar1.Get(), _goldStar2.Get(),
                            _goldStar3.Get(), _GoldStar1.Get(), _GoldStar2.Get(), _GoldStar3.Get()})
        SetActive(off, false);
    _timeItTookToLoad = 0.0f;

    // A level opened without the map (straight from the command line, or a test) has no number yet.
    if (PersonalisationInformation* info = Info()) {
        const int number = LevelNumberOf(LevelCode());
        if (info->_levelID <= 0) info->_levelID = number;
        if (info->_lastLevelPlayedID <= 0) info->_lastLevelPlayedID = number;
    }

    const std::vector<bool>* saved = SavedFlags();
    GameObject* startMenuStars[] = {_GoldStar1.Get(), _GoldStar2.Get(), _GoldStar3.Get()};
    for (int k = 0; k < 3; ++k)
        if (saved && (*saved)[k]) SetActive(startMenuStars[k], true);
    // Given its three entries here because WinSequence reads entries 0 to 2 without checking the
    // size.
    _justUnlockedTheLevel.assign(3, false);

    const std::string mode = Save() ? Save()->_gameMode : std::string();
    for (GameObject* go : {_easyStarEndLevel2.Get(), _easyStarEndLevel3.Get(), _EasyStarObjHUD2.Get(),
                           _EasyStarObjHUD3.Get()}) {
        // Only these two modes touch the overlays. With another value, or without a save, they
        // keep the scale the scene gave them.
        if (mode == "easy") {
            SetText(LabelOn(go), Text("OnlyNormal"));
            SetScale(go, 1.0f);
        } else if (mode == "hard") {
            SetScale(go, 0.0f);
        }
    }

    // The offers' sparkles wait until their offer is shown.
    SetActive(_fxLoose.Get(), false);
    SetActive(_fxWin.Get(), false);

    if (Lang::currentLang == "ar") ArrangeForArabic();

    // The mode button's words, until the HUD names them.
    for (GameObject* button : {_changeModeButtonEndGame.Get(), _changeModeButtonCM.Get()}) {
        Label* easy = LabelOn(engine::FindBelow(button, "LabelEasy"));
        Label* normal = LabelOn(engine::FindBelow(button, "LabelNormal"));
        // Only an empty label is filled, so words already set by the scene or the HUD are kept.
        if (easy && easy->text.empty()) easy->text = Text("easy");
        if (normal && normal->text.empty()) normal->text = Text("normal");
    }

    _giftPaid = false;
    // The first level's start button waits for its tutorial.
    if (LevelCode() == TutorialLevels::kFirst) SetActive(_ObjHUDButton.Get(), false);
    RefreshHud();
    RefreshNavigation();
}

void EndGameUI::OnEnable() {
    // Without this guard a second subscription could call PauseLevel twice for one key press,
    // which would pause and resume at once.
    if (_subscribed) return;
    _subscribed = true;
    InputManager::pauseEvent.Add(this, &EndGameUI::PauseLevel);
    // A function without an owner is added here, so the value that Add returns must be kept:
    // OnDisable has nothing else by which to take it off again.
    _focusSubscription = engine::Application::focusChanged.Add([](bool focused) {
        if (!focused) OnFocusLost();
    });
}

void EndGameUI::OnDisable() {
    if (!_subscribed) return;
    _subscribed = false;
    InputManager::pauseEvent.Remove(this, &EndGameUI::PauseLevel);
    engine::Application::focusChanged.Remove(_focusSubscription);
}

// ------------------------------------------------------------ settlement

void EndGameUI::UIEndGamePlay(const std::string& _TypeOfEnding) {
    if (MenuNavigation* nav = menuNavigationManager.Get()) nav->gameObject()->SetActive(true);
    if (engine::AudioSource* music = MusicSource()) music->Pause();
    for (GameObject* counter : {_objCount.Get(), _objCountTotal.Get(), _assetToCollect.Get()})
        ScaleTo(counter, 0.0f, kCountersOut, Ease::InBack);
    // Read before the flag is set. A repeated call draws the screen again, but must not settle the
    // run, spend a heart or credit its cupcakes a second time.
    const bool first = !_levelEnded;
    _levelEnded = true;
    RefreshHud();
    // The track's name belongs to the run, not to the screen that settles it.
    if (GameObject* musicName = engine::FindAnywhere("UI Root/MusicLabel")) musicName->SetActive(false);

    const bool crash = _TypeOfEnding == "Game Over";
    if (crash || _TypeOfEnding == "Win") {
        // Settling comes before showing, because ShowCrash and ShowWin take the stars, the best
        // score and the open level from _settlement.
        if (first) Settle(crash);
        crash ? ShowCrash(first) : ShowWin();
    }

    // Held weakly: the call comes 0.75 s later, and the panel may have gone by then.
    engine::Weak<GameObject> hearts = _heartsPanel;
    DelayedCall(
        kPanelsIn, [hearts] { SetScale(hearts.Get(), 1.0f); }, gameObject());
    if (R::get && R::get->objManager) {
        const auto& objectives = R::get->objManager->objectives;
        Label* labels[] = {_objectifLabelName1.Get(), _objectifLabelName2.Get(), _objectifLabelName3.Get()};
        // Stops at the three labels or at the last objective, whichever comes first; labels left
        // over keep the scene's text.
        for (int k = 0; k < 3 && k < static_cast<int>(objectives.size()); ++k)
            if (objectives[k]) SetText(labels[k], objectives[k]->desc);
    }
    if (SaveManager* save = Save()) {
        save->_doneOneGameAfterStart = true;
        // WriteProgress changes the save in memory without calling SaveGame, so this is the call
        // that stores the settled run.
        save->SaveGame();
    }
    // After the first call _navigationReady is still false, so this keeps the end screen's
    // navigation off until the delayed call below turns it on.
    RefreshNavigation();
    // Keys and gamepad take the screen once its panels have come in, so that a jump held through the finish
    // does not press a button; the hand then shows the way.
    engine::Weak<EndGameUI> self(this);
    DelayedCall(
        crash ? kKeysAfterCrash : kKeysAfterWin,
        [self] {
            EndGameUI* ui = self.Get();
            // When the screen was shown more than once several of these calls are waiting; the
            // first does the work and the others stop here.
            if (!ui || ui->_navigationReady) return;
            ui->_navigationReady = true;
            ui->RefreshNavigation();
            MenuNavigation* nav = ui->menuNavigationManager.Get();
            // A popup or the pause menu may hold the navigation at this moment; the end screen's
            // hand then stays away.
            if (!nav || !nav->IsActiveAndEnabled()) return;
            nav->ActivateSelectingHand();
            nav->FollowSelection();
        },
        gameObject());
}

// Points into the save itself, so WriteProgress can change the flags through it. Null for a level
// that is not in the save or has fewer than three flags, which is why callers that get a pointer
// may use indexes 0 to 2 unchecked.
std::vector<bool>* EndGameUI::SavedFlags() const {
    SaveManager* save = Save();
    if (!save) return nullptr;
    const auto it = save->_levelObjectifs.find(LevelCode());
    return it != save->_levelObjectifs.end() && it->second.size() >= 3 ? &it->second : nullptr;
}

// Collects what the run did, without changing anything. Parts that cannot be read, because the
// information container or Main is missing, keep the defaults of LevelSettlement::Run.
LevelSettlement::Run EndGameUI::RunResult() const {
    LevelSettlement::Run run;
    run.code = LevelCode();
    if (const PersonalisationInformation* info = Info()) {
        run.levelID = info->_levelID;
        run.played = info->_lastLevelPlayedID;
    }
    for (int k = 0; k < LevelSettlement::kObjectives; ++k) run.met[k] = Met(k);
    if (const Main* main = RunOf()) {
        run.score = main->hiddenScore;
        run.cupcakes = main->totalCupcake;
        run.time = main->finalTimerLevel;
    }
    run.assisted = ComfortSettings::Current().landingAssist;
    return run;
}

// Copies what the settlement needs out of the save into a record of its own. The settlement works
// on that record, and WriteProgress then carries the result back, so the rules in LevelSettlement
// need no access to the save.
LevelSettlement::Progress EndGameUI::ReadProgress() const {
    LevelSettlement::Progress p;
    p.deaths = Data::_numberOfDeaths;
    const SaveManager* save = Save();
    if (!save) return p;
    if (const std::vector<bool>* flags = SavedFlags())
        for (int k = 0; k < LevelSettlement::kObjectives; ++k) p.objectives[k] = (*flags)[k];
    p.maxLevelUnlocked = save->_maxLevelUnlocked;
    p.lastLevelUnlockedStars = save->_lastLevelUnlockedStars;
    p.tutoGetNessa = save->_tutoGetNessa;
    p.gameMode = save->_gameMode;
    const PersonalisationInformation* info = Info();
    const int played = info ? info->_lastLevelPlayedID : 0;
    // The lists are indexed by the level's number itself, without taking off 1: level 3 uses entry
    // 3, so a list of 10 entries serves the numbers 0 to 9.
    auto listed = [played](const auto& list) {
        return played >= 0 && played < static_cast<int>(list.size());
    };
    if (info && listed(save->_personalHighScoreOftheLevel))
        p.bestScore = save->_personalHighScoreOftheLevel[played];
    if (RunOf() && listed(save->_personalTimeOftheLevel)) p.bestTime = save->_personalTimeOftheLevel[played];
    // A level without an entry counts as having had its gift, as there is no place where the gift
    // could be marked as taken.
    p.giftTaken = !listed(save->_giftParLevelCollected) || save->_giftParLevelCollected[played];
    return p;
}

void EndGameUI::WriteProgress(const LevelSettlement::Progress& p) {
    SaveManager* save = Save();
    PersonalisationInformation* info = Info();
    if (!save) return;
    if (std::vector<bool>* flags = SavedFlags())
        for (int k = 0; k < LevelSettlement::kObjectives; ++k) (*flags)[k] = p.objectives[k];
    // Without the information container the number of the played level is unknown, so the unlocked
    // level is left as it was.
    if (info) {
        if (_settlement.canTranslate) info->_canTranslate = true;
        if (_settlement.unlockedNextLevel) info->_unlockNewLevel = true;
        save->_maxLevelUnlocked = p.maxLevelUnlocked;
    }
    save->_lastLevelUnlockedStars = p.lastLevelUnlockedStars;
    save->_tutoGetNessa = p.tutoGetNessa;
    const int played = info ? info->_lastLevelPlayedID : 0;
    // The index is not checked here. That holds as long as a best has a value only where
    // ReadProgress found an entry for the level, so the settlement must not fill in one that was
    // empty.
    if (p.bestScore) save->_personalHighScoreOftheLevel[played] = *p.bestScore;
    if (p.bestTime) save->_personalTimeOftheLevel[played] = *p.bestTime;
    if (RunOf()) save->AddCupcakes(_settlement.cupcakesCredited);
}

// The order matters: the progress is read before the settlement changes it and written back before
// anything is shown, and the reports then take their values from _settlement. It must run once per
// run, which UIEndGamePlay sees to.
void EndGameUI::Settle(bool crash) {
    LevelSettlement::Progress progress = ReadProgress();
    const LevelSettlement::Run run = RunResult();
    _settlement = crash ? LevelSettlement::Crash(run, progress) : LevelSettlement::Win(run, progress);
    _justUnlockedTheLevel.assign(_settlement.starsEarned.begin(), _settlement.starsEarned.end());
    WriteProgress(progress);
    // A run with landing help is noted apart, its time cut to whole seconds (61.9 becomes 61), and
    // the condition below keeps it from becoming the ghost.
    if (run.assisted && RunOf()) AssistedBests::Note(run.code, run.score, static_cast<int>(run.time));
    // A win that is the level's best (new, or equal to it) is worth keeping as the ghost.
    if (!crash && !run.assisted && RunOf() && progress.bestScore && run.score == *progress.bestScore)
        bestWinSettled.Invoke(_settlement.newBest);
    crash ? ReportCrash() : ReportWin();
    // Set after the reports, which are therefore sent while the earlier count is still in place.
    Data::_numberOfDeaths = progress.deaths;
}

void EndGameUI::ReportWin() {
    CustomTracking* tracking = Tracking();
    const std::string code = LevelCode();
    // The tracking calls take no arguments, so what they are to report must be put into the shared
    // fields of Data before each call.
    auto unlocked = [&](int k) {
        Data::_objectiveNumber = k;
        Data::_actualLevelName = code;
        if (tracking) tracking->ObjectiveUnlock();
    };
    // The first objective is reported before the end of the level and the other two after it; the
    // loop below therefore starts at 1.
    if (_settlement.starsEarned[0]) unlocked(0);
    Data::_resultEndGame = _settlement.result;
    Data::_typeOfScene = code;
    if (tracking) tracking->EndLevel2();
    for (int k = 1; k < LevelSettlement::kObjectives; ++k)
        if (_settlement.starsEarned[k]) unlocked(k);
    Data::_actualLevelName = code;
    if (tracking) tracking->DeathByLevel();
    const PersonalisationInformation* info = Info();
    Data::_actualLevelNumber = info ? info->_lastLevelPlayedID : 0;
    if (tracking) tracking->LevelEnd();
}

void EndGameUI::ReportCrash() {
    Data::_resultEndGame = _settlement.result;
    Data::_typeOfScene = LevelCode();
    if (CustomTracking* tracking = Tracking()) tracking->EndLevel2();
}

// ------------------------------------------------------------ showing

void EndGameUI::ShowScores() {
    if (const Main* run = RunOf()) {
        SetText(_scoreScoreLabel.Get(), std::to_string(run->hiddenScore));
        SetText(_scoreCupcakesLabel.Get(), std::to_string(run->totalCupcake));
        SetText(_scoreTimeLabel.Get(), std::to_string(static_cast<int>(run->timerLevel)));
    }
    // These stars are lit at once. The ones newly earned in a win come in one after another
    // through RevealStar.
    for (int k = 0; k < LevelSettlement::kObjectives; ++k)
        if (_settlement.starsShown[k]) SetActive(Star(k), true);
    ShowBest();
}

void EndGameUI::ShowBest() {
    Label* label = _highScoreLabel.Get();
    SaveManager* save = Save();
    const PersonalisationInformation* info = Info();
    // Once per run: the scene's label reads "0" until the first settlement writes the best.
    if (!label || label->text != "0" || !save || !info || !RunOf()) return;
    const int played = info->_lastLevelPlayedID;
    if (played < 0 || played >= static_cast<int>(save->_personalHighScoreOftheLevel.size())) return;
    if (_settlement.newBest)
        if (GameObject* trophy = _highScoreButton.Get()) {
            // The trophy stands at one and a half times its size for 1 s, then springs back to
            // normal in 0.6 s.
            trophy->transform().SetLocalScale(glm::vec3(1.5f));
            ScaleTo(trophy, 1.0f, 0.6f, Ease::OutElastic, 1.0f);
        }
    // Settle has already written the progress back, so a new best is in the list by now.
    label->text = std::to_string(save->_personalHighScoreOftheLevel[played]);
}

void EndGameUI::ShowOffer(const Offer& offer) {
    const SaveManager* save = Save();
    GameObject* panel = (this->*offer.panel).Get();
    GameObject* button = OfferButton(offer);
    // The offer takes the fourth entry of the navigation; the buttons that lead on from the screen
    // use the first two.
    SetNavigationEntry(3, button);
    // The arrow is there to point out an offer that is still new to the player, so it goes once
    // the offer has been used.
    if (save && save->*offer.used) SetActive(_panelArrow.Get(), false);
    SetPicture(button, kOfferPicture);
    if (Sprite* s = button ? button->GetComponent<Sprite>() : nullptr)
        s->SetDimensions(kOfferWidth, kOfferHeight);
    if (GameObject* timer = engine::FindBelow(panel, offer.timer)) {
        timer->transform().SetLocalPosition(kOfferTimerPlace);
        if (Label* l = timer->GetComponent<Label>()) l->width = kOfferTimerWidth;
    }
    if (Button* b = ButtonOn(button)) b->disabledSprite = kOfferDisabledPicture;
    // Setting both scales each time means that showing one offer hides the other. The panels are
    // hidden by scale and not switched off, and RefreshOffer reads the scale to decide about the
    // sparkles.
    SetScale(_loosePopUpPub.Get(), &offer == &kKeepOffer ? 1.0f : 0.0f);
    SetScale(_winPopUpPub.Get(), &offer == &kDoubleOffer ? 1.0f : 0.0f);
}

void EndGameUI::ShowCrash(bool first) {
    SetNavigationEntry(0, _replayGameOverButton.Get());
    SetNavigationEntry(1, _levelSelectionButton.Get());
    ShowOffer(kKeepOffer);

    if (Sprite* icon = _cupcakesSpriteEndGame.Get()) icon->spriteName = "cupcakeCrossed";
    // No sunshine for a crash: the light behind the skater turns pale.
    if (GameObject* glow = engine::FindBelow(gameObject(), "WinnerGlow"))
        if (auto* light = glow->GetComponent<engine::MeshRenderer>()) {
            // The alpha is passed back unchanged, since only the colour is to turn blue here.
            light->material.color = {0.45f, 0.6f, 1.0f, light->material.color.a};
            if (auto* fade = glow->GetComponent<MaterialFollowsAlpha>()) fade->alphaScale = 0.25f;
        }

    SetText(_typeOfScreenLabelName.Get(), kGameOverText);
    SetActive(_nextLevelButton.Get(), false);
    SetActive(_levelSelectionButton.Get(), true);
    SetActive(_replayGameOverButton.Get(), true);
    SetActive(_replayLevelWinButton.Get(), false);

    PlayWinner("rufus_lose");
    StartCoroutine(Tears());
    // What follows belongs to the run and not to the screen: a repeated call must not take another
    // heart, play the crash again or suggest the easy mode twice.
    if (first) {
        if (_settlement.heartSpent) HeartsBehaviour::RemoveOneHeart();
        StartCoroutine(CrashSound());
        if (_settlement.easyModeSuggested) ShowEasyModeSuggestion();
    }
    ShowScores();

    RefreshModeButton(_changeModeButtonEndGame.Get());
    engine::Weak<GameObject> mode = _changeModeButtonEndGame;
    DelayedCall(
        kPanelsIn, [mode] { SetScale(mode.Get(), 1.0f); }, gameObject());
}

void EndGameUI::ShowWin() {
    // These two entries suit an open next level; the branch for a locked one and the gift below
    // replace them where needed.
    SetNavigationEntry(0, _nextLevelButton.Get());
    SetNavigationEntry(1, _replayLevelWinButton.Get());
    ShowOffer(kDoubleOffer);

    RefreshModeButton(_changeModeButtonEndGame.Get());
    SetScale(_changeModeButtonEndGame.Get(), 1.0f);

    SetActive(_ObjectifsMenu.Get(), false);
    SetText(_typeOfScreenLabelName.Get(), kWinText);

    // Next level and home exclude each other: home is offered only while the next level is still
    // locked.
    const bool open = _settlement.nextLevelOpen;
    SetActive(_nextLevelButton.Get(), open);
    SetActive(_levelSelectionButton.Get(), !open);
    if (open) {
        SetActive(_replayGameOverButton.Get(), false);
    } else {
        SetActive(_replayLevelWinButton.Get(), false);
        // The next level stays locked: the way on is home or another try.
        SetNavigationEntry(0, _replayGameOverButton.Get());
        SetNavigationEntry(1, _levelSelectionButton.Get());
    }
    ShowScores();
    StartCoroutine(WinSequence());

    if (_settlement.giftOffered) {
        // Hidden by scale and not switched off, so that GiftEarned can let it grow back once the
        // gift has been taken. Until then the gift holds the first navigation entry in its place.
        SetScale(_nextLevelButton.Get(), 0.0f);
        SetScale(_giftCM.Get(), 1.0f);
        SetNavigationEntry(0, _giftCM.Get());
    }
}

// ------------------------------------------------------------ sequences

engine::Routine EndGameUI::WinSequence() {
    co_await engine::WaitForSeconds(kPanelsIn);
    PlayWinner("rufus_win");
    if (GameObject* fx = _particlesWin.Get()) {
        GameObject* copy = engine::Instantiate(*fx, gameObject() ? &transform() : nullptr);
        copy->SetActive(true);
        if (GameObject* target = _targetRufusFXWin.Get()) {
            copy->transform().SetPosition(target->transform().Position());
            copy->transform().SetRotation(target->transform().Rotation());
        }
        // The copy is timed to go by itself after 3 s, so the original in _particlesWin stays
        // untouched.
        engine::Destroy(copy, kWinEffectLife);
    }
    PlayLevelSound(&SoundManagerIngame::_win);
    // Stars earned in this run, one per step: 0.75, 1.25 and 1.75 s after the win.
    std::vector<int> earned;
    // Only the earned stars are listed, so a star missed leaves no gap: with the first and third
    // earned, they appear at 0.75 s and 1.25 s, and the last step does nothing.
    for (int k = 0; k < 3; ++k)
        if (_justUnlockedTheLevel[k]) earned.push_back(k);
    for (std::size_t step = 0; step < 3; ++step) {
        if (step > 0) co_await engine::WaitForSeconds(kStarStep);
        if (step < earned.size()) RevealStar(earned[step]);
    }
}

void EndGameUI::RevealStar(int k) {
    GameObject* star = Star(k);
    if (!star) return;
    star->SetActive(true);
    for (engine::ui::Tweener* tween : star->GetComponents<engine::ui::Tweener>()) {
        // Rewound first, so that a tween that has already moved still plays its whole way.
        tween->ResetToBeginning();
        tween->PlayForward();
    }
    // The sound waits for the end of the growth; a star without a scale tween appears silently.
    if (auto* grow = star->GetComponent<engine::ui::TweenScale>())
        grow->onFinished.Add([this] { PlayLevelSound(&SoundManagerIngame::_starExplosion); });
    if (GameObject* camera = _cameraUI.Get())
        engine::Tweens::ShakePosition(camera->transform(), kStarShake, glm::vec3(0.025f, 0.025f, 0.0f), 25,
                                      90.0f, true)
            .SetDelay(kStarShakeDelay);
}

// The skater's own sound stops first, then the crash plays at once and the second sound 0.75 s
// later, when the panels come in.
engine::Routine EndGameUI::CrashSound() {
    std::vector<engine::AudioSource*> sources = SkaterSources();
    if (!sources.empty() && sources[0]) sources[0]->Pause();
    PlayLevelSound(&SoundManagerIngame::_crash);
    co_await engine::WaitForSeconds(kPanelsIn);
    PlayLevelSound(&SoundManagerIngame::_gameOver);
}

engine::Routine EndGameUI::Tears() {
    PersonalisationInformation* info = Info();
    // The weak reference is taken before the first wait and tested again after each one, because
    // the figure and its tears may go while the routine sleeps.
    engine::Weak<GameObject> tears = info ? info->_tearsObject : engine::Weak<GameObject>();
    co_await engine::WaitForSeconds(kPanelsIn);
    if (tears)
        for (engine::ParticleSystem* particles : tears->GetComponentsInChildren<engine::ParticleSystem>(true))
            particles->Play(false);
    co_await engine::WaitForSeconds(kTearsLetGo);
    // Taken off their parent 1.5 s after the crash (0.75 + 0.75), so that from then on the tears
    // no longer move with the figure.
    if (tears) tears->transform().SetParent(nullptr);
}

// ------------------------------------------------------------ gift

void EndGameUI::GiftEarned() {
    // The button can still be pressed while it shrinks; the flag keeps a second press from paying
    // another gift.
    if (_giftPaid) return;
    _giftPaid = true;
    // The count only raises the run's total step by step for the eye. The save gets the whole gift
    // at once below, so leaving in the middle of the count loses nothing.
    StartCoroutine(GiftCount());
    SaveManager* save = Save();
    PersonalisationInformation* info = Info();
    if (save && info && info->_levelID >= 0 &&
        info->_levelID < static_cast<int>(save->_giftParLevelCollected.size())) {
        save->_giftParLevelCollected[info->_levelID] = true;
        // Credited before the save, so that a gift marked as taken has always been paid.
        save->AddCupcakes(kGiftCupcakes);
        save->SaveGame();
    }
    // The delay of 0.3 s is a little longer than the 0.25 s the gift takes to shrink, so the one
    // is gone before the other grows.
    ScaleTo(_nextLevelButton.Get(), 1.0f, kPopupTween, Ease::OutSine, 0.3f);
    ScaleTo(_giftCM.Get(), 0.0f, kPopupTween, Ease::InOutSine);
    if (GameObject* zone = _cupcakesZone.Get())
        engine::Spawn(_cupcakesSpent.Get(), &zone->transform(), glm::vec3(0.0f), kEffectLife);
    SetNavigationEntry(0, _nextLevelButton.Get());
}

engine::Routine EndGameUI::GiftCount() {
    // 20 steps of 5: one at once, two every 0.1 s, the last at 1 s.
    auto step = [this] {
        Main* run = RunOf();
        // _countCupcakesAnim holds what has been added so far, so the run's total gains 100 at
        // most however often this is called.
        if (!run || _countCupcakesAnim >= kGiftCupcakes) return;
        run->totalCupcake += kGiftStep;
        _countCupcakesAnim += kGiftStep;
        SetText(_scoreCupcakesLabel.Get(), std::to_string(run->totalCupcake));
    };
    step();
    for (int i = 0; i < 9; ++i) {
        co_await engine::WaitForSeconds(kGiftStepTime);
        step();
        step();
    }
    co_await engine::WaitForSeconds(kGiftStepTime);
    step();
}

// ------------------------------------------------------------ offers

void EndGameUI::ShowRewardedAdLoose() {
    // Once per run: the icon's turn takes a moment, and the button must not pay twice meanwhile.
    if (_keepTakenThisRun) return;
    _keepTakenThisRun = true;
    SetActive(_panelArrow.Get(), false);
    if (Button* b = ButtonOn(OfferButton(kKeepOffer))) {
        b->disabledSprite = kOfferDisabledPicture;
        b->isEnabled = false;
    }
    PlayLevelSound(&SoundManagerIngame::_cupcakesWonAfterAd);
    if (Sprite* icon = _cupcakesSpriteEndGame.Get()) {
        engine::Transform& t = icon->transform();
        // The icon seems to turn over: its width shrinks to 0 in 0.15 s, the picture changes while
        // nothing of it can be seen, and the width comes back in the next 0.15 s. The payment
        // hangs on the same moment, because SwitchSprite also credits the cupcakes.
        engine::Tweens::ScaleAxis(t, 0, 0.0f, kOfferIconTurn).SetEase(Ease::InSine).OnComplete([this] {
            SwitchSprite();
        });
        engine::Tweens::ScaleAxis(t, 0, 1.0f, kOfferIconTurn).SetEase(Ease::OutSine).SetDelay(kOfferIconTurn);
        engine::Spawn(_fxExplosionX2.Get(), &t, kOfferBurstPlace, kEffectLife);
    } else {
        // Without an icon there is no tween whose end could pay, so the offer is paid at once.
        SwitchSprite();
    }
    RemoveSparkles(kKeepOffer);
}

void EndGameUI::SwitchSprite() {
    // Reached from the end of the icon's tween or from FinishDoubling, whichever comes first; the
    // flag makes the other call do nothing, so the cupcakes are credited once.
    if (_keepSwitched) return;
    _keepSwitched = true;
    if (Sprite* icon = _cupcakesSpriteEndGame.Get()) icon->spriteName = "cupcake";
    SaveManager* save = Save();
    Main* run = RunOf();
    if (!save) return;
    if (run) save->AddCupcakes(run->totalCupcake);
    // The cooldown starts at the payment; the time is shared, while the flag below belongs to this
    // offer alone.
    save->_minutesPourAd = engine::DeviceClock::Now();
    save->_doneRecupAdOnce = true;
    save->SaveGame();
}

void EndGameUI::ShowRewardedAdWin() {
    if (_doneDuplicationOnce) return;
    _doneDuplicationOnce = true;
    if (Sprite* icon = _cupcakesSpriteEndGame.Get())
        engine::Spawn(_fxExplosionX2.Get(), &icon->transform(), kOfferBurstPlace, kEffectLife);
    SetActive(_panelArrow.Get(), false);
    if (Button* b = ButtonOn(OfferButton(kDoubleOffer))) b->isEnabled = false;
    Main* run = RunOf();
    // Kept aside because the count-up raises totalCupcake itself; each step and the final amount
    // need the number the run had at the start.
    _cupcakesCollected = run ? run->totalCupcake : 0;
    StartCoroutine(Doubling());
    PlayLevelSound(&SoundManagerIngame::_cupcakesWonAfterAd);
    if (SaveManager* save = Save()) {
        // The offer is marked as used right away. The cupcakes and the start of the cooldown
        // follow with the last step of the count-up, or from FinishDoubling if the player leaves
        // earlier.
        save->_donex2AdOnce = true;
        save->SaveGame();
    }
    RemoveSparkles(kDoubleOffer);
}

engine::Routine EndGameUI::Doubling() {
    co_await engine::WaitForSeconds(kDoublingStart);
    while (_countInvoke < kDoublingSteps) {
        AdValue();
        // Tested again after the step so that the routine ends with the last one and not after
        // another wait.
        if (_countInvoke >= kDoublingSteps) break;
        co_await engine::WaitForSeconds(kDoublingStepTime);
    }
}

void EndGameUI::AdValue() {
    if (_countInvoke >= kDoublingSteps) return;
    Main* run = RunOf();
    Label* label = _scoreCupcakesLabel.Get();
    if (label) {
        ScaleTo(label->gameObject(), 0.5f, 0.075f, Ease::InSine);
        ScaleTo(label->gameObject(), 1.0f, 0.15f, Ease::OutSine, 0.1f);
    }
    // Whole-number division drops the remainder: with 47 cupcakes each step adds 3, and 15 steps
    // reach 47 + 45 = 92. The last step therefore sets the total outright to 2 * 47 = 94.
    if (run) run->totalCupcake += _cupcakesCollected / kDoublingSteps;
    ++_countInvoke;
    if (_countInvoke == kDoublingSteps) {
        if (run) run->totalCupcake = 2 * _cupcakesCollected;
        if (SaveManager* save = Save()) {
            // Widened before it is doubled, so that the credited amount is not bound to the range
            // of an int.
            save->AddCupcakes(2 * std::int64_t{_cupcakesCollected});
            save->_minutesPourAd = engine::DeviceClock::Now();
            // Saved at once: the doubled cupcakes must not depend on a later save.
            save->SaveGame();
        }
    }
    if (run) SetText(label, std::to_string(run->totalCupcake));
}

void EndGameUI::FinishDoubling() {
    // Leaving before the count-up has ended still pays what was promised.
    if (_doneDuplicationOnce && _countInvoke < kDoublingSteps) {
        // Moving the counter to its end stops a count-up that is still waiting: AdValue then
        // returns at once and cannot pay a second time. The same holds for a second call of this
        // function, as LeaveScreen and OnDestroy both make one.
        _countInvoke = kDoublingSteps;
        if (SaveManager* save = Save()) {
            save->AddCupcakes(2 * std::int64_t{_cupcakesCollected});
            save->_minutesPourAd = engine::DeviceClock::Now();
            save->SaveGame();
        }
    }
    if (_keepTakenThisRun && !_keepSwitched) SwitchSprite();
}

// An empty button path means that the panel itself is the button, as with the doubling offer.
GameObject* EndGameUI::OfferButton(const Offer& offer) const {
    GameObject* panel = (this->*offer.panel).Get();
    return *offer.button ? engine::FindBelow(panel, offer.button) : panel;
}

void EndGameUI::RemoveSparkles(const Offer& offer) {
    Weak<GameObject>& sparkles = this->*offer.sparkles;
    if (GameObject* fx = sparkles.Get()) engine::Destroy(fx);
    // Emptied at once, so that RefreshOffer leaves the effect alone from now on.
    sparkles = {};
}

void EndGameUI::RefreshOffer(const Offer& offer) {
    GameObject* panel = (this->*offer.panel).Get();
    SaveManager* save = Save();
    Button* button = ButtonOn(OfferButton(offer));
    if (!panel || !save || !button) return;
    const Main* run = RunOf();
    Label* label = LabelOn(engine::FindBelow(panel, offer.timer));
    const bool used = save->*offer.used;
    const engine::DateTime now = engine::DeviceClock::Now();
    // Example: with _minutesUntilNewAD at 30 and an offer taken at 12:00:00, the button stays off
    // up to 12:29:59 and is ready again at 12:30:00. An offer that has not been used before does
    // not wait, even while the other one's cooldown runs.
    if (used && now < save->_minutesPourAd.AddSeconds(_minutesUntilNewAD * 60.0)) {
        offerText_ = HeartsBehaviour::Countdown(save->_minutesPourAd, now, _minutesUntilNewAD);
        offerText_ += ' ';
        offerText_ += KeptText("untilNew");
        SetText(label, offerText_);
        button->isEnabled = false;
    } else {
        SetText(label, KeptText(offer.readyKey));
        // With no cupcakes in the run there is nothing to keep or to double, so the button stays
        // off.
        button->isEnabled = run && run->totalCupcake != 0 && isConnectedToInternet;
        if (offer.hidesArrowWhenOff && !used && !button->isEnabled) SetActive(_panelArrow.Get(), false);
    }
    // Comes after both branches because it overrules them: during the count-up the cooldown has
    // not begun yet, and the branch above could have turned the button on again.
    if (this->*offer.takenThisRun) button->isEnabled = false;
    // The sparkles show while the offer can be taken.
    if (GameObject* fx = (this->*offer.sparkles).Get())
        fx->SetActive(!ScaleIsZero(panel) && button->isEnabled);
}

// RefreshOffer asks for these texts each frame, so each is looked up once per language and then
// kept. A change of language empties the list, so a returned reference should be used at once and
// not stored.
const std::string& EndGameUI::KeptText(const char* key) {
    if (textsLang_ != Lang::currentLang) {
        textsLang_ = Lang::currentLang;
        texts_.clear();
    }
    for (const auto& [k, text] : texts_)
        if (k == key) return text;
    return texts_.emplace_back(key, Text(key)).second;
}

// ------------------------------------------------------------ every frame

void EndGameUI::RefreshStarLayers() {
    // In the easy mode the "normal mode only" overlays cover stars 2 and 3.
    const bool easy = Save() && Save()->_gameMode == "easy";
    GameObject* star2 = _goldStar2.Get();
    GameObject* star3 = _goldStar3.Get();
    // A star's depth stays above its parent's in both modes: 39 over 38 in the easy mode, 42 or 43
    // over 40 otherwise.
    SetDepth(star2, easy ? 39 : 42);
    SetDepth(star3, easy ? 39 : 43);
    for (GameObject* star : {star2, star3})
        if (star && star->transform().Parent())
            SetDepth(star->transform().Parent()->gameObject(), easy ? 38 : 40);
}

void EndGameUI::Update() {
    FindWinner();

    if (async && !async->isDone) {
        _timeItTookToLoad += engine::Time::deltaTime;
        SetText(_UI_loadingTimeLabel.Get(), "time: " + std::to_string(_timeItTookToLoad));
    }

    // The offers and star layers belong to the end screen, so during the run only the winner's
    // figure and the loading time are kept up.
    if (!_levelEnded) return;
    SaveManager* save = Save();
    if (!save) return;

    // A clock turned back: the cooldown restarts from now rather than lasting until the clock catches up.
    if (const engine::DateTime now = engine::DeviceClock::Now(); now < save->_minutesPourAd)
        save->_minutesPourAd = now;
    // A yes is remembered; a no leaves the flag as it was.
    if (networkReachable && networkReachable()) isConnectedToInternet = true;
    RefreshOffer(kKeepOffer);
    RefreshOffer(kDoubleOffer);
    RefreshStarLayers();

    if (Lang::currentLang == "ar")
        if (GameObject* winner = _rufusUI.Get()) winner->transform().SetLocalPosition(_rufusPlaceArabic);
}

void EndGameUI::OnDestroy() {
    // Covers the ways out that do not pass through LeaveScreen; after LeaveScreen it finds nothing
    // left to pay.
    FinishDoubling();
}

// ------------------------------------------------------------ leaving

void EndGameUI::LeaveScreen() {
    PersonalisationInformation* info = Info();
    if (GameObject* tears = info ? info->_tearsObject.Get() : nullptr)
        for (engine::ParticleSystem* particles :
             tears->GetComponentsInChildren<engine::ParticleSystem>(true)) {
            particles->Pause(false);
            particles->sortingOrder = 0;
        }
    // Has to happen before a scene load: it reads the cupcakes from this level's Main, which goes
    // with the scene.
    FinishDoubling();
}

void EndGameUI::NextLevel() {
    if (_askedForSceneLoadOnce) return;
    // The three ways out share this flag, so a second press on any of their buttons neither starts
    // another load nor raises _levelID again.
    _askedForSceneLoadOnce = true;
    LeaveScreen();
    if (PersonalisationInformation* info = Info()) ++info->_levelID;
    // Time scale is shared by all scenes. Leaving from the pause menu finds it at 0, and the next
    // scene would then stand still.
    engine::Time::timeScale = 1.0f;
    SetActive(_loadingScreen.Get(), true);
    SetActive(_rufusUI.Get(), false);
    // Last: outside a frame the map replaces this scene at once.
    engine::SceneManager::LoadScene(kLevelMap);
}

// There are three cases: without a heart the map is loaded, a level that comes from a bundle goes
// through LoadScenes, and any other level is loaded by its scene name.
void EndGameUI::ReplayLevel() {
    if (_askedForSceneLoadOnce) return;
    _askedForSceneLoadOnce = true;
    LeaveScreen();
    SaveManager* save = Save();
    PersonalisationInformation* info = Info();
    // A missing save is treated like an empty heart count, as nothing shows that the player may
    // play again.
    if (!save || save->_heartsCount <= 0) {
        // No heart left: the map opens its hearts popup instead.
        if (save) save->_launchedShopOnceAfterFail = true;
        engine::Time::timeScale = 1.0f;
        SetActive(_loadingScreen.Get(), true);
        async = engine::SceneManager::LoadSceneAsync(kLevelMap);
    } else if (const std::string bundle = BundleSettings::BundleOfLevel(info ? info->_levelID : 0);
               !bundle.empty()) {
        engine::Time::timeScale = 1.0f;
        SetActive(_loadingScreen.Get(), true);
        LoadScenes* loader = gameObject()->GetComponent<LoadScenes>();
        if (loader) {
            loader->sceneAssetBundle = bundle;
            loader->sceneName = LevelCode();
            // The bundle went missing from the cache and cannot be fetched: the map is where to retry.
            loader->failed.Add([](const std::string&) { engine::SceneManager::LoadSceneAsync(kLevelMap); });
        }
        // The bundle, the scene name and the failure handler are set before the start is asked
        // for. If there is no loader, or it refuses to start, the map is loaded so that the
        // loading screen does not stay up for good.
        if (!loader || !loader->BeginStartScene()) async = engine::SceneManager::LoadSceneAsync(kLevelMap);
    } else {
        engine::Time::timeScale = 1.0f;
        SetActive(_loadingScreen.Get(), true);
        async = engine::SceneManager::LoadSceneAsync(LevelCode());
    }
    SetActive(_rufusUI.Get(), false);
    if (info) info->_doneOnceInGame = false;
}

void EndGameUI::GoToLevelSelection() {
    if (_askedForSceneLoadOnce) return;
    _askedForSceneLoadOnce = true;
    LeaveScreen();
    engine::Time::timeScale = 1.0f;
    SetActive(_loadingScreen.Get(), true);
    SetActive(_rufusUI.Get(), false);
    async = engine::SceneManager::LoadSceneAsync(kLevelMap);
}

// ------------------------------------------------------------ pause and modes

void EndGameUI::RefreshPushTick() {
    GameObject* tick = _validationPushAutoGB.Get();
    SaveManager* save = Save();
    if (!tick || !save) return;
    // Picture and size change together, as the tick is drawn at 68 by 68 and the other picture at
    // 61 by 61.
    SetPicture(tick, save->_modeAutoPush ? "validation" : "case");
    if (Sprite* s = tick->GetComponent<Sprite>())
        save->_modeAutoPush ? s->SetDimensions(68, 68) : s->SetDimensions(61, 61);
}

void EndGameUI::PauseLevel() {
    RefreshPushTick();
    // One call pauses and the next resumes. A caller that wants only one of the two must look at
    // _paused first, as OnFocusLost does.
    _paused = !_paused;
    engine::AudioSource* music = MusicSource();
    const std::vector<engine::AudioSource*> sources = SkaterSources();
    if (_paused) {
        if (music) music->volume = 0.0f;
        for (engine::AudioSource* s : sources) s->volume = 0.0f;
        // Stops game time; the other branch and the three ways out set it back to 1.
        engine::Time::timeScale = 0.0f;
        SetActive(_pauseMenu.Get(), true);
        for (GameObject* counter : {_objCount.Get(), _objCountTotal.Get(), _assetToCollect.Get()})
            SetActive(counter, false);
        _pauseText = engine::Find<Label>("UI Root/PauseMenuHUD/LabelPause");
        SetText(_pauseText.Get(), Text("Pause"));
    } else {
        engine::Time::timeScale = 1.0f;
        // The volumes return to fixed values and not to those from before the pause, so a
        // different level set during the run does not survive it.
        if (music) music->volume = kMusicVolume;
        for (engine::AudioSource* s : sources) s->volume = kSkaterVolume;
        SetActive(_pauseMenu.Get(), false);
        for (GameObject* counter : {_objCount.Get(), _objCountTotal.Get(), _assetToCollect.Get()})
            SetActive(counter, true);
    }
    RefreshHud();
    RefreshNavigation();
    // Comes after RefreshNavigation, which has just enabled the pause menu's navigation and sent
    // the other hands away.
    if (MenuNavigation* nav = _pauseNavigation.Get(); _paused && nav) {
        nav->Initialisation();
        nav->ActivateSelectingHand();
    }
}

void EndGameUI::OnFocusLost() {
    // The focus event passes no screen along, so the current one is found through R, and without a
    // level nothing happens.
    R* r = R::get;
    EndGameUI* screen = r ? r->_endGameUI.Get() : nullptr;
    // Only a run in play is paused. The test of _paused matters because PauseLevel toggles: a game
    // already paused would start again just as the player looks away.
    if (!screen || !r->main || !r->main->onPlay || screen->_paused) return;
    screen->PauseLevel();
}

void EndGameUI::SwitchToAutoPush() {
    SaveManager* save = Save();
    if (!save) return;
    save->_modeAutoPush = !save->_modeAutoPush;
    RefreshPushTick();
    Data::_pushModeAsked = save->_modeAutoPush ? "Auto push" : "Manual push";
    Data::_typeOfScene = LevelCode();
    Data::_levelMax = save->_maxLevelUnlocked;
    if (CustomTracking* tracking = Tracking()) tracking->ChangePushMode();
    save->SaveGame();
}

// Brings the button in line with the saved mode: the chosen mode's word is fully visible and the
// other one at half strength.
void EndGameUI::RefreshModeButton(GameObject* button) {
    SaveManager* save = Save();
    if (!button || !save) return;
    const bool easy = save->_gameMode == "easy";
    SetPicture(button, easy ? "button_easyMode" : "button_normalMode");
    SetAlpha(engine::FindBelow(button, "LabelEasy"), easy ? 1.0f : 0.5f);
    SetAlpha(engine::FindBelow(button, "LabelNormal"), easy ? 0.5f : 1.0f);
}

// Switches between the two stored modes. The one stored as "hard" is what the player sees as
// normal. Another value is left as it is, though it is still reported and saved.
void EndGameUI::ChangeModeOn(GameObject* button) {
    SaveManager* save = Save();
    if (!save) return;
    GameObject* overlays[] = {_easyStarEndLevel2.Get(), _easyStarEndLevel3.Get(), _EasyStarObjHUD2.Get(),
                              _EasyStarObjHUD3.Get()};
    if (save->_gameMode == "hard") {
        save->_gameMode = "easy";
        SetAlpha(engine::FindBelow(button, "LabelEasy"), 1.0f);
        SetAlpha(engine::FindBelow(button, "LabelNormal"), 0.5f);
        SetPicture(button, "button_easyMode");
        for (GameObject* overlay : overlays) {
            SetText(LabelOn(overlay), Text("OnlyNormal"));
            // The overlays grow in for the easy mode and shrink away for the other, on the end
            // screen and on the objectives menu alike, so both agree without a reload.
            ScaleTo(overlay, 1.0f, 0.15f, Ease::OutSine);
        }
    } else if (save->_gameMode == "easy") {
        save->_gameMode = "hard";
        SetAlpha(engine::FindBelow(button, "LabelEasy"), 0.5f);
        SetAlpha(engine::FindBelow(button, "LabelNormal"), 1.0f);
        SetPicture(button, "button_normalMode");
        for (GameObject* overlay : overlays) ScaleTo(overlay, 0.0f, 0.15f, Ease::InOutSine);
    }
    Data::_typeOfScene = LevelCode();
    Data::_gameMode = save->_gameMode;
    Data::_levelMax = save->_maxLevelUnlocked;
    if (CustomTracking* tracking = Tracking()) tracking->ChangedMode();
    save->SaveGame();
}

void EndGameUI::ChangeMode() {
    ChangeModeOn(_changeModeButtonEndGame.Get());
}

void EndGameUI::ChangeModeAndClose() {
    ChangeModeOn(_changeModeButtonCM.Get());
}

void EndGameUI::ShowEasyModeSuggestion() {
    engine::Weak<EndGameUI> self(this);
    DelayedCall(
        kEasyModeOfferDelay,
        [self] {
            // The popup comes 1.5 s after the crash, when the screen may already have been left,
            // hence the weak reference and this test.
            EndGameUI* ui = self.Get();
            if (!ui) return;
            GameObject* button = ui->_changeModeButtonCM.Get();
            SetText(LabelOn(engine::FindBelow(button, "LabelEasy")), Text("easy"));
            SetText(LabelOn(engine::FindBelow(button, "LabelNormal")), Text("normal"));
            SetText(ui->_labelCM.Get(), Text("ChangeMode"));
            ui->RefreshModeButton(button);
            for (GameObject* go : {ui->_panelCM.Get(), ui->_closeCM.Get(), button}) {
                ScaleTo(go, 1.0f, kPopupTween, Ease::InBack);
                FadeTo(go, 1.0f, kPopupTween);
            }
            // Takes 0.5 s, twice as long as the popup's own parts.
            FadeTo(ui->_darkScreenCM.Get(), kDarkScreenAlpha, 2.0f * kPopupTween);
            // While it is open the dark screen keeps taps from the screen below.
            if (auto* box =
                    ui->_darkScreenCM ? ui->_darkScreenCM->GetComponent<engine::ui::HitBox>() : nullptr)
                box->SetEnabled(true);
            // Set before RefreshNavigation, which reads it to hand keys and gamepad to the popup.
            ui->_popupOpen = true;
            ui->RefreshNavigation();
            if (MenuNavigation* nav = ui->_changeModeNavigation.Get()) {
                nav->Initialisation();
                nav->ActivateSelectingHand();
            }
        },
        gameObject());
}

void EndGameUI::CloseChangeGameMode() {
    for (GameObject* go : {_panelCM.Get(), _closeCM.Get(), _changeModeButtonCM.Get()})
        ScaleTo(go, 0.0f, kPopupTween, Ease::InBack);
    for (GameObject* go : {_darkScreenCM.Get(), _panelCM.Get(), _changeModeButtonCM.Get()})
        FadeTo(go, 0.0f, kPopupTween);
    FadeTo(_closeCM.Get(), 0.0f, 0.2f);
    // Switched off at once and not at the end of the fade, so the screen below takes taps again as
    // soon as the popup starts to close.
    if (auto* box = _darkScreenCM ? _darkScreenCM->GetComponent<engine::ui::HitBox>() : nullptr)
        box->SetEnabled(false);
    _popupOpen = false;
    RefreshNavigation();
}

void EndGameUI::CloseAdZibber() {
    GameObject* panel = engine::FindAnywhere("UI Root/ZIBBERAD");
    SetAlpha(panel, 0.0f);
    // Invisible, it must not keep catching taps either.
    SetActive(panel, false);
}

void EndGameUI::DownloadAdZibber() {
    if (openAddress) openAddress(std::string(CrossPromotionSettings::kZibberStoreAddress));
    // The panel closes whether or not an address could be opened.
    CloseAdZibber();
}

// ------------------------------------------------------------ navigation

void EndGameUI::RefreshNavigation() {
    // At most one navigation is on at a time. An open popup comes before the pause menu, and that
    // before the end screen; during a run none is wanted, so all are switched off and their hands
    // put away.
    MenuNavigation* wanted = _popupOpen                        ? _changeModeNavigation.Get()
                             : _paused                         ? _pauseNavigation.Get()
                             : _levelEnded && _navigationReady ? menuNavigationManager.Get()
                                                               : nullptr;
    for (MenuNavigation* nav :
         {menuNavigationManager.Get(), _pauseNavigation.Get(), _changeModeNavigation.Get()}) {
        if (!nav) continue;
        nav->SetEnabled(nav == wanted);
        if (nav != wanted) nav->DeactivateSelectingHand();
    }
}

void EndGameUI::SetNavigationEntry(int index, GameObject* button) {
    MenuNavigation* nav = menuNavigationManager.Get();
    // An index outside the array is ignored, so a navigation with fewer entries does no harm. An
    // object without a button leaves its entry empty.
    if (!nav || index < 0 || index >= static_cast<int>(nav->UiArray.size())) return;
    nav->UiArray[index].button = ButtonOn(button);
}
