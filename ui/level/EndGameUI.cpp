#include "ui/level/EndGameUI.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/DateTime.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/platform/Address.h"
#include "engine/platform/Application.h"
#include "engine/render/ParticleSystem.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/HitBox.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Label.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/TweenAlpha.h"
#include "engine/ui/TweenScale.h"
#include "engine/ui/Widget.h"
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
#include "ui/level/MenuManager.h"
#include "progress/PersonalisationInformation.h"
#include "progress/SaveData.h"
#include "progress/SaveManager.h"
#include "services/AnalyticsData.h"
#include "services/CustomTracking.h"
#include "services/MusicSound.h"
#include "ui/level/CrossPromotionSettings.h"
#include "ui/level/HeartsBehaviour.h"
#include "ui/level/MaterialFollowsAlpha.h"
#include "ui/level/MenuNavigation.h"

using engine::Ease;
using engine::GameObject;
using engine::Tweens::DelayedCall;
using engine::ui::Button;
using engine::ui::Label;
using engine::ui::Sprite;
using engine::ui::Widget;
using Data = AnalyticsData;

namespace {

constexpr const char* kWinText = "You Win!";
constexpr const char* kGameOverText = "Game over";
constexpr const char* kLevelMap = "LevelSelection";
constexpr int kFirstWorldLevels = 15;
constexpr int kDoublingSteps = 15;
constexpr int kGiftCupcakes = 100;
constexpr int kGiftStep = 5;
// The offers' buttons as the settlement dresses them.
constexpr const char* kOfferPicture = "multiplierActive2";
constexpr const char* kOfferDisabledPicture = "multiplierInactive2";
constexpr int kOfferWidth = 318, kOfferHeight = 159;
const glm::vec3 kOfferTimerPlace{0.8f, -33.0f, 0.0f};
constexpr int kOfferTimerWidth = 280;
const glm::vec3 kOfferBurstPlace{100.0f, 0.0f, 0.0f};

// Paths are looked up in the level scene, then among the objects that survive loads, inactive ones too.
GameObject* Lookup(const std::string& path) {
    engine::Engine* engine = engine::Engine::TryCurrent();
    if (!engine) return nullptr;
    if (GameObject* go = engine->ActiveScene().Find(path, true)) return go;
    return engine->PersistentScene().Find(path, true);
}

template <class T>
T* LookupComponent(const std::string& path) {
    GameObject* go = Lookup(path);
    return go ? go->GetComponent<T>() : nullptr;
}

GameObject* ChildOf(GameObject* parent, const std::string& path) {
    if (!parent) return nullptr;
    engine::Transform* t = parent->transform().Find(path);
    return t ? t->gameObject() : nullptr;
}

void SetActive(GameObject* go, bool active) {
    if (go) go->SetActive(active);
}

void SetScale(GameObject* go, float scale) {
    if (go) go->transform().SetLocalScale(glm::vec3(scale));
}

bool ScaleIsZero(GameObject* go) {
    if (!go) return true;
    const glm::vec3 s = go->transform().LocalScale();
    return s.x == 0.0f || s.y == 0.0f;
}

void ScaleTo(GameObject* go, float scale, float duration, Ease ease, float delay = 0.0f) {
    if (!go) return;
    engine::Tweens::Scale(go->transform(), glm::vec3(scale), duration).SetEase(ease).SetDelay(delay);
}

void FadeTo(GameObject* go, float alpha, float duration, Ease ease = Ease::Default) {
    Widget* w = go ? go->GetComponent<Widget>() : nullptr;
    if (!w) return;
    engine::Weak<Widget> weak(w);
    engine::Tweens::To([weak] { return weak ? weak->alpha : 0.0f; },
                       [weak](float a) {
                           if (weak) weak->alpha = a;
                       },
                       alpha, duration, w)
        .SetEase(ease);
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

Main* RunOf() {
    return R::get ? R::get->main.Get() : nullptr;
}

void SetDepth(GameObject* go, int depth) {
    if (Widget* w = go ? go->GetComponent<Widget>() : nullptr) w->depth = depth;
}

int LevelNumberOf(const std::string& code) {
    const auto& codes = SaveData::LevelCodes();
    const auto it = std::find(codes.begin(), codes.end(), code);
    return it == codes.end() ? 0 : static_cast<int>(it - codes.begin()) + 1;
}

}  // namespace

std::function<void(const std::string&)> EndGameUI::openAddress = [](const std::string& address) {
    engine::Address::Open(address);
};
std::function<bool()> EndGameUI::networkReachable = [] { return true; };

// ------------------------------------------------------------ access

SaveManager* EndGameUI::Save() const {
    return SaveManager::singleton;
}

PersonalisationInformation* EndGameUI::Info() const {
    GameObject* container = _informationContainer.Get();
    if (!container) container = Lookup("InformationContainer");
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

std::vector<engine::AudioSource*> EndGameUI::SkaterSources() const {
    SoundManagerIngame* sound = R::get ? R::get->_soundManager.Get() : nullptr;
    if (!sound) return {};
    std::vector<engine::AudioSource*> sources;
    for (engine::AudioSource* s : {sound->_source.Get(), sound->_sourceGrind.Get(),
                                   sound->_sourceGroundRolling.Get(), sound->_sourceUpdateScore.Get()})
        if (s) sources.push_back(s);
    return sources;
}

void EndGameUI::PlayLevelSound(const engine::AudioClip* SoundManagerIngame::*clip) const {
    if (SoundManagerIngame* sound = R::get ? R::get->_soundManager.Get() : nullptr)
        sound->PlaySound(sound->*clip);
}

void EndGameUI::FindWinner() {
    PersonalisationInformation* info = Info();
    if (!info || !_rufusUI) return;
    const std::string& p = info->_playerSelectedPath;
    GameObject* model = ChildOf(_rufusUI.Get(), p + "(Clone)");
    if (!model) model = ChildOf(_rufusUI.Get(), p);
    _rufusAnimatorUI = ChildOf(model, p + "_rig");
    if (model) model->transform().SetLocalPosition(glm::vec3(0.0f));
}

void EndGameUI::PlayWinner(const std::string& state) {
    FindWinner();
    if (engine::GameObject* rig = _rufusAnimatorUI.Get())
        if (auto* animator = rig->GetComponentInChildren<engine::Animator>(true)) animator->Play(state);
}

std::string EndGameUI::LevelCode() const {
    return engine::SceneManager::GetActiveSceneName();
}

bool EndGameUI::Met(int k) const {
    if (!R::get || !R::get->objManager) return false;
    const auto& objectives = R::get->objManager->objectives;
    return k < static_cast<int>(objectives.size()) && objectives[k] && objectives[k]->completed;
}

bool EndGameUI::SavedDone(int k) const {
    const SaveManager* save = Save();
    if (!save) return false;
    const auto it = save->_levelObjectifs.find(LevelCode());
    return it != save->_levelObjectifs.end() && k < static_cast<int>(it->second.size()) && it->second[k];
}

GameObject* EndGameUI::Star(int k) const {
    return k == 0 ? _goldStar1.Get() : k == 1 ? _goldStar2.Get() : _goldStar3.Get();
}

// ------------------------------------------------------------ set-up

void EndGameUI::Init() {
    // The HUD's own pause button pauses as the pause key does.
    if (R::get && R::get->menu) R::get->menu->onPausePressed.Add(this, &EndGameUI::PauseLevel);
    auto label = [](const std::string& path) { return LookupComponent<Label>(path); };
    _typeOfScreenLabelName = label("EndLevelUI/TypeOfMenuName");
    _objectifLabelName1 = label("EndLevelUI/ObjectivesPanel/Objectif1/Label");
    _objectifLabelName2 = label("EndLevelUI/ObjectivesPanel/Objectif2/Label");
    _objectifLabelName3 = label("EndLevelUI/ObjectivesPanel/Objectif3/Label");
    _replayLevelWinButton = Lookup("EndLevelUI/ObjectivesPanel/ReplayWin");
    _replayGameOverButton = Lookup("EndLevelUI/ObjectivesPanel/Replay");
    _highScoreButton = Lookup("EndLevelUI/ObjectivesPanel/HighScore");
    _nextLevelButton = Lookup("EndLevelUI/ObjectivesPanel/NextLevel");
    _levelSelectionButton = Lookup("EndLevelUI/ObjectivesPanel/Home");
    _giftCM = Lookup("EndLevelUI/ObjectivesPanel/Gift");
    _goldStar1 = Lookup("EndLevelUI/ObjectivesPanel/Objectif1/StarDisabled/Star");
    _goldStar2 = Lookup("EndLevelUI/ObjectivesPanel/Objectif2/StarDisabled/Star");
    _goldStar3 = Lookup("EndLevelUI/ObjectivesPanel/Objectif3/StarDisabeld/Star");
    _easyStarEndLevel2 = Lookup("EndLevelUI/ObjectivesPanel/Objectif2/EasyStar");
    _easyStarEndLevel3 = Lookup("EndLevelUI/ObjectivesPanel/Objectif3/EasyStar");
    _loadingScreen = Lookup("LoadingScreen");
    if (GameObject* time = ChildOf(_loadingScreen.Get(), "LoadingTimeLabel"))
        _UI_loadingTimeLabel = time->GetComponent<Label>();
    _scoreScore = ChildOf(gameObject(), "ScorePanel");
    if (GameObject* score = ChildOf(_scoreScore.Get(), "Label"))
        _scoreScoreLabel = score->GetComponent<Label>();
    _highScoreLabel = label("EndLevelUI/ScorePanel/HighScoreLabel");
    _scoreCupcakesLabel = label("EndLevelUI/CupcakesAndTimePanel/Cupcakes/Label");
    _scoreTimeLabel = label("EndLevelUI/CupcakesAndTimePanel/Timer/Label");
    _cupcakesSpriteEndGame = LookupComponent<Sprite>("EndLevelUI/CupcakesAndTimePanel/Cupcakes");
    _panelArrow = Lookup("EndLevelUI/CupcakesAndTimePanel/panelArrow");
    _loosePopUpPub = Lookup("EndLevelUI/CupcakesAndTimePanel/LoosePopUp");
    _winPopUpPub = Lookup("EndLevelUI/CupcakesAndTimePanel/WinPopUp");
    _changeModeButtonEndGame = Lookup("EndLevelUI/ChangeModeButton");
    _pauseMenu = Lookup("PauseMenuHUD");
    _ObjectifsMenu = Lookup("ObjHUD");
    _ObjHUDBackground = Lookup("ObjHUD/Background");
    _ObjHUDButton = Lookup("ObjHUD/StartGame");
    _GoldStar1 = Lookup("ObjHUD/Obj1/BackChecker");
    _GoldStar2 = Lookup("ObjHUD/Obj2/BackChecker");
    _GoldStar3 = Lookup("ObjHUD/Obj3/BackChecker");
    _EasyStarObjHUD2 = Lookup("ObjHUD/Obj2/BackCheckerEasy");
    _EasyStarObjHUD3 = Lookup("ObjHUD/Obj3/BackCheckerEasy");
    _rufusUI = Lookup("EndLevelUI/WinnerRufus");
    _targetRufusFXWin = Lookup("EndLevelUI/TargetFXWin");
    _hudInGamePanel = Lookup("UI Root/HUD");
    _informationContainer = Lookup("InformationContainer");
    _cameraUI = Lookup("UI Root/Camera");
    _darkScreenCM = Lookup("ChangeMode/DarkScreen");
    _panelCM = Lookup("ChangeMode/Panel");
    _labelCM = label("ChangeMode/Panel/Label");
    _closeCM = Lookup("ChangeMode/Close");
    _changeModeButtonCM = Lookup("ChangeMode/ChangeModeButton");
    _heartsPanel = Lookup("UI Root/EndLevelUI/heartsPanel");

    for (GameObject* off :
         {_loadingScreen.Get(), _pauseMenu.Get(), _hudInGamePanel.Get(), _goldStar1.Get(), _goldStar2.Get(),
          _goldStar3.Get(), _GoldStar1.Get(), _GoldStar2.Get(), _GoldStar3.Get()})
        SetActive(off, false);
    _timeItTookToLoad = 0.0f;

    // A level opened without the map (straight from the command line, or a test) has no number yet.
    if (PersonalisationInformation* info = Info()) {
        const int number = LevelNumberOf(LevelCode());
        if (info->_levelID <= 0) info->_levelID = number;
        if (info->_lastLevelPlayedID <= 0) info->_lastLevelPlayedID = number;
    }

    for (int k = 0; k < 3; ++k)
        if (SavedDone(k))
            SetActive(k == 0 ? _GoldStar1.Get() : k == 1 ? _GoldStar2.Get() : _GoldStar3.Get(), true);

    _justUnlockedTheLevel.assign(3, false);

    const std::string mode = Save() ? Save()->_gameMode : std::string();
    for (GameObject* go : {_easyStarEndLevel2.Get(), _easyStarEndLevel3.Get(), _EasyStarObjHUD2.Get(),
                           _EasyStarObjHUD3.Get()}) {
        if (mode == "easy") {
            SetText(LabelOn(go), Text("OnlyNormal"));
            SetScale(go, 1.0f);
        } else if (mode == "hard") {
            SetScale(go, 0.0f);
        }
    }

    // The offers' sparkles wait until their offer is shown.
    _fxLoose = ChildOf(_loosePopUpPub.Get(), "Particles");
    _fxWin = ChildOf(_winPopUpPub.Get(), "Particles");
    SetActive(_fxLoose.Get(), false);
    SetActive(_fxWin.Get(), false);

    if (Lang::currentLang == "ar") {
        const std::pair<GameObject*, float> places[] = {{_giftCM.Get(), -117.0f},
                                                        {_nextLevelButton.Get(), -117.0f},
                                                        {_levelSelectionButton.Get(), 143.0f},
                                                        {_replayLevelWinButton.Get(), 143.0f},
                                                        {_replayGameOverButton.Get(), -117.0f},
                                                        {_highScoreButton.Get(), 17.0f}};
        for (auto [button, x] : places)
            if (button) button->transform().SetLocalPosition({x, -114.7f, 0.0f});
        // The objectives panel is mirrored for right-to-left reading; its texts are mirrored back so that
        // they read as written, each about its own box (which the scene centres on the text's place, so
        // that it stays inside its pill), and set against the right-hand side where Arabic starts.
        if (GameObject* panel = Lookup("EndLevelUI/ObjectivesPanel"))
            for (Label* text : panel->GetComponentsInChildren<Label>(true)) {
                glm::vec3 s = text->transform().LocalScale();
                text->transform().SetLocalScale({-std::abs(s.x), s.y, s.z});
                text->alignment = Label::Alignment::Right;
            }
    }

    // The mode button's words, until the HUD names them.
    for (GameObject* button : {_changeModeButtonEndGame.Get(), _changeModeButtonCM.Get()}) {
        Label* easy = LabelOn(ChildOf(button, "LabelEasy"));
        Label* normal = LabelOn(ChildOf(button, "LabelNormal"));
        if (easy && easy->text.empty()) easy->text = Text("easy");
        if (normal && normal->text.empty()) normal->text = Text("normal");
    }

    didOnce = false;
    if (LevelCode() == "M1N1") SetActive(_ObjHUDButton.Get(), false);
    RefreshNavigation();
}

void EndGameUI::OnEnable() {
    if (_subscribed) return;
    _subscribed = true;
    InputManager::pauseEvent.Add(this, &EndGameUI::PauseLevel);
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

void EndGameUI::CloseObjectivesMenuUI() {
    SetActive(_ObjHUDBackground.Get(), false);
    SetActive(_ObjHUDButton.Get(), false);
    SetActive(_hudInGamePanel.Get(), true);
}

// ------------------------------------------------------------ settlement

void EndGameUI::UIEndGamePlay(const std::string& _TypeOfEnding) {
    if (MenuNavigation* nav = menuNavigationManager.Get()) nav->gameObject()->SetActive(true);
    if (engine::AudioSource* music = MusicSource()) music->Pause();
    for (GameObject* counter : {_objCount.Get(), _objCountTotal.Get(), _assetToCollect.Get()})
        ScaleTo(counter, 0.0f, 0.25f, Ease::InBack);
    _levelEnded = true;
    // The track's name belongs to the run, not to the screen that settles it.
    if (GameObject* musicName = Lookup("UI Root/MusicLabel")) musicName->SetActive(false);

    if (_TypeOfEnding == "Game Over")
        SettleCrash();
    else if (_TypeOfEnding == "Win")
        SettleWin();

    engine::Weak<GameObject> hearts = _heartsPanel;
    DelayedCall(
        0.75f, [hearts] { SetScale(hearts.Get(), 1.0f); }, gameObject());
    if (R::get && R::get->objManager) {
        const auto& objectives = R::get->objManager->objectives;
        Label* labels[] = {_objectifLabelName1.Get(), _objectifLabelName2.Get(), _objectifLabelName3.Get()};
        for (int k = 0; k < 3 && k < static_cast<int>(objectives.size()); ++k)
            if (objectives[k]) SetText(labels[k], objectives[k]->desc);
    }
    if (SaveManager* save = Save()) {
        save->_doneOneGameAfterStart = true;
        save->SaveGame();
    }
    RefreshNavigation();
    // Keys and gamepad take the screen once its panels have come in (a crash reveals them 0.75 s later), so
    // that a jump held through the finish does not press a button; the hand then shows the way.
    engine::Weak<EndGameUI> self(this);
    DelayedCall(
        _TypeOfEnding == "Game Over" ? 1.95f : 1.2f,
        [self] {
            EndGameUI* ui = self.Get();
            if (!ui || ui->_navigationReady) return;
            ui->_navigationReady = true;
            ui->RefreshNavigation();
            MenuNavigation* nav = ui->menuNavigationManager.Get();
            if (!nav || !nav->IsActiveAndEnabled()) return;
            nav->ActivateSelectingHand();
            nav->FollowSelection();
        },
        gameObject());
}

void EndGameUI::SettleCrash() {
    SaveManager* save = Save();
    PersonalisationInformation* info = Info();
    Main* run = RunOf();
    SetNavigationEntry(0, _replayGameOverButton.Get());
    SetNavigationEntry(1, _levelSelectionButton.Get());
    SetNavigationEntry(3, ChildOf(_loosePopUpPub.Get(), "BoutonKeepCupcakes"));
    if (save && save->_doneRecupAdOnce) SetActive(_panelArrow.Get(), false);

    GameObject* keep = ChildOf(_loosePopUpPub.Get(), "BoutonKeepCupcakes");
    SetPicture(keep, kOfferPicture);
    if (Sprite* s = keep ? keep->GetComponent<Sprite>() : nullptr)
        s->SetDimensions(kOfferWidth, kOfferHeight);
    if (GameObject* timer = ChildOf(_loosePopUpPub.Get(), "LabelTimerLoose")) {
        timer->transform().SetLocalPosition(kOfferTimerPlace);
        if (Label* l = timer->GetComponent<Label>()) l->width = kOfferTimerWidth;
    }
    if (Button* b = ButtonOn(keep)) b->disabledSprite = kOfferDisabledPicture;
    SetScale(_loosePopUpPub.Get(), 1.0f);
    SetScale(_winPopUpPub.Get(), 0.0f);

    if (Sprite* icon = _cupcakesSpriteEndGame.Get()) icon->spriteName = "cupcakeCrossed";
    // No sunshine for a crash: the light behind the skater turns pale.
    if (GameObject* glow = ChildOf(gameObject(), "WinnerGlow"))
        if (auto* light = glow->GetComponent<engine::MeshRenderer>()) {
            light->material.color = {0.45f, 0.6f, 1.0f, light->material.color.a};
            if (auto* fade = glow->GetComponent<MaterialFollowsAlpha>()) fade->alphaScale = 0.25f;
        }

    SetText(_typeOfScreenLabelName.Get(), kGameOverText);
    SetActive(_nextLevelButton.Get(), false);
    SetActive(_levelSelectionButton.Get(), true);
    SetActive(_hudInGamePanel.Get(), false);
    SetActive(_replayGameOverButton.Get(), true);
    SetActive(_replayLevelWinButton.Get(), false);

    if (run) {
        SetText(_scoreScoreLabel.Get(), std::to_string(run->hiddenScore));
        SetText(_scoreCupcakesLabel.Get(), std::to_string(run->totalCupcake));
        SetText(_scoreTimeLabel.Get(), std::to_string(static_cast<int>(run->timerLevel)));
    }

    PlayWinner("rufus_lose");
    StartCoroutine(Tears());

    if (!_doneSoundDeathOnce) {
        HeartsBehaviour::RemoveOneHeart();
        ++Data::_numberOfDeaths;
        _doneSoundDeathOnce = true;
        StartCoroutine(CrashSound());
        const int deaths = Data::_numberOfDeaths;
        const int level = info ? info->_lastLevelPlayedID : 0;
        const bool firstWorld = level <= kFirstWorldLevels &&
                                (deaths == 3 || deaths == 8 || deaths == 13 || deaths == 18 || deaths == 23);
        const bool later = level > kFirstWorldLevels - 1 && deaths % 5 == 0 && deaths >= 5 && deaths <= 80;
        if (save && save->_gameMode == "hard" && (firstWorld || later)) ShowEasyModeSuggestion();
    }

    PersonalBest();

    Data::_resultEndGame = SavedDone(0) ? "Mort_Replay" : "Mort_Play";
    for (int k = 0; k < 3; ++k)
        if (SavedDone(k)) SetActive(Star(k), true);

    RefreshModeButton(_changeModeButtonEndGame.Get());
    engine::Weak<GameObject> mode = _changeModeButtonEndGame;
    DelayedCall(
        0.75f, [mode] { SetScale(mode.Get(), 1.0f); }, gameObject());

    Data::_typeOfScene = LevelCode();
    if (CustomTracking* tracking = Tracking()) tracking->EndLevel2();
}

void EndGameUI::SettleWin() {
    SaveManager* save = Save();
    PersonalisationInformation* info = Info();
    Main* run = RunOf();
    CustomTracking* tracking = Tracking();
    const std::string code = LevelCode();

    SetNavigationEntry(0, _nextLevelButton.Get());
    SetNavigationEntry(1, _replayLevelWinButton.Get());
    SetNavigationEntry(3, _winPopUpPub.Get());
    if (save && save->_donex2AdOnce) SetActive(_panelArrow.Get(), false);

    GameObject* doubleOffer = _winPopUpPub.Get();
    SetPicture(doubleOffer, kOfferPicture);
    if (Sprite* s = doubleOffer ? doubleOffer->GetComponent<Sprite>() : nullptr)
        s->SetDimensions(kOfferWidth, kOfferHeight);
    if (GameObject* timer = ChildOf(doubleOffer, "LabelTimerWin")) {
        timer->transform().SetLocalPosition(kOfferTimerPlace);
        if (Label* l = timer->GetComponent<Label>()) l->width = kOfferTimerWidth;
    }
    if (Button* b = ButtonOn(doubleOffer)) b->disabledSprite = kOfferDisabledPicture;
    SetScale(_loosePopUpPub.Get(), 0.0f);
    SetScale(doubleOffer, 1.0f);

    RefreshModeButton(_changeModeButtonEndGame.Get());
    SetScale(_changeModeButtonEndGame.Get(), 1.0f);

    SetActive(_ObjectifsMenu.Get(), false);
    SetText(_typeOfScreenLabelName.Get(), kWinText);

    if (Met(0) || SavedDone(0)) {
        SetActive(_nextLevelButton.Get(), true);
        SetActive(_levelSelectionButton.Get(), false);
        SetActive(_replayGameOverButton.Get(), false);
    } else {
        SetActive(_nextLevelButton.Get(), false);
        SetActive(_levelSelectionButton.Get(), true);
        SetActive(_replayLevelWinButton.Get(), false);
        // The next level stays locked: the way on is home or another try.
        SetNavigationEntry(0, _replayGameOverButton.Get());
        SetNavigationEntry(1, _levelSelectionButton.Get());
    }

    if (run) {
        SetText(_scoreScoreLabel.Get(), std::to_string(run->hiddenScore));
        SetText(_scoreCupcakesLabel.Get(), std::to_string(run->totalCupcake));
        SetText(_scoreTimeLabel.Get(), std::to_string(static_cast<int>(run->timerLevel)));
    }

    for (int k = 0; k < 3; ++k)
        if (Met(k) || SavedDone(k)) SetActive(Star(k), true);

    StartCoroutine(WinSequence());
    SetActive(_hudInGamePanel.Get(), false);

    if (Met(0) && info && save) {
        info->_canTranslate = true;
        if (save->_maxLevelUnlocked < info->_levelID + 1) {
            save->_maxLevelUnlocked = info->_levelID + 1;
            info->_unlockNewLevel = true;
        }
    }

    // Saved flags only ever turn from false to true. A level outside the table (a level file of a test)
    // is settled on a scratch entry.
    std::vector<bool> scratch(3, false);
    std::vector<bool>* flags = &scratch;
    if (save)
        if (auto it = save->_levelObjectifs.find(code);
            it != save->_levelObjectifs.end() && it->second.size() >= 3)
            flags = &it->second;

    if ((*flags)[0]) {
        Data::_resultEndGame = "Win_Replay";
    } else {
        (*flags)[0] = Met(0);
        if (Met(0)) {
            Data::_objectiveNumber = 0;
            Data::_actualLevelName = code;
            if (tracking) tracking->ObjectiveUnlock();
            if (save) ++save->_lastLevelUnlockedStars;
            _justUnlockedTheLevel[0] = true;
            SetActive(Star(0), false);
            Data::_resultEndGame = "Win_Unlock";
        } else {
            Data::_resultEndGame = "Win_Play";
        }
    }

    Data::_typeOfScene = code;
    if (tracking) tracking->EndLevel2();

    for (int k = 1; k < 3; ++k) {
        if ((*flags)[k]) continue;
        (*flags)[k] = Met(k);
        if (!Met(k)) continue;
        Data::_objectiveNumber = k;
        Data::_actualLevelName = code;
        if (tracking) tracking->ObjectiveUnlock();
        _justUnlockedTheLevel[k] = true;
        SetActive(Star(k), false);
    }

    if (save && run) save->AddCupcakes(run->totalCupcake);

    PersonalBest();

    if (save && code == "M1N1" && save->_tutoGetNessa == 0) save->_tutoGetNessa = 1;

    const int played = info ? info->_lastLevelPlayedID : 0;
    if (save && run && played >= 0 && played < static_cast<int>(save->_personalTimeOftheLevel.size()))
        save->_personalTimeOftheLevel[played] = static_cast<int>(run->finalTimerLevel);

    Data::_actualLevelName = code;
    if (tracking) tracking->DeathByLevel();
    Data::_numberOfDeaths = 0;

    const bool allDone = (*flags)[0] && (*flags)[1] && (*flags)[2];
    const bool giftTaken = !save || played < 0 ||
                           played >= static_cast<int>(save->_giftParLevelCollected.size()) ||
                           save->_giftParLevelCollected[played];
    if (allDone && !giftTaken) {
        SetScale(_nextLevelButton.Get(), 0.0f);
        SetScale(_giftCM.Get(), 1.0f);
        SetNavigationEntry(0, _giftCM.Get());
    }

    Data::_actualLevelNumber = played;
    if (tracking) tracking->LevelEnd();
}

void EndGameUI::PersonalBest() {
    Label* label = _highScoreLabel.Get();
    SaveManager* save = Save();
    PersonalisationInformation* info = Info();
    Main* run = RunOf();
    // Once per run: the scene's label reads "0" until the first settlement writes the best.
    if (!label || label->text != "0" || !save || !info || !run) return;
    const int played = info->_lastLevelPlayedID;
    if (played < 0 || played >= static_cast<int>(save->_personalHighScoreOftheLevel.size())) return;
    std::int32_t& best = save->_personalHighScoreOftheLevel[played];
    const bool beaten = best < run->hiddenScore;
    if (beaten) {
        best = run->hiddenScore;
        // A new best: the trophy jumps.
        if (GameObject* trophy = _highScoreButton.Get()) {
            trophy->transform().SetLocalScale(glm::vec3(1.5f));
            ScaleTo(trophy, 1.0f, 0.6f, Ease::OutElastic, 1.0f);
        }
    }
    label->text = std::to_string(best);
    if (run->hasEnded && run->hiddenScore == best) bestWinSettled.Invoke(beaten);
}

// ------------------------------------------------------------ sequences

engine::Routine EndGameUI::WinSequence() {
    co_await engine::WaitForSeconds(0.75f);
    PlayWinner("rufus_win");
    if (GameObject* fx = _particlesWin.Get()) {
        GameObject* copy = engine::Instantiate(*fx, gameObject() ? &transform() : nullptr);
        copy->SetActive(true);
        if (GameObject* target = _targetRufusFXWin.Get()) {
            copy->transform().SetPosition(target->transform().Position());
            copy->transform().SetRotation(target->transform().Rotation());
        }
        engine::Destroy(copy, 3.0f);
    }
    PlayLevelSound(&SoundManagerIngame::_win);
    // Stars earned in this run, one per step, at 0.75, 1.25 and 1.75 s after the win.
    std::vector<int> earned;
    for (int k = 0; k < 3; ++k)
        if (_justUnlockedTheLevel[k]) earned.push_back(k);
    for (std::size_t step = 0; step < 3; ++step) {
        if (step > 0) co_await engine::WaitForSeconds(0.5f);
        if (step < earned.size()) RevealStar(earned[step]);
    }
}

void EndGameUI::RevealStar(int k) {
    GameObject* star = Star(k);
    if (!star) return;
    star->SetActive(true);
    for (engine::ui::Tweener* tween : star->GetComponents<engine::ui::Tweener>()) {
        tween->ResetToBeginning();
        tween->PlayForward();
    }
    if (auto* grow = star->GetComponent<engine::ui::TweenScale>())
        grow->onFinished.Add([this] { PlayLevelSound(&SoundManagerIngame::_starExplosion); });
    if (GameObject* camera = _cameraUI.Get())
        engine::Tweens::ShakePosition(camera->transform(), 0.5f, glm::vec3(0.025f, 0.025f, 0.0f), 25, 90.0f,
                                      true)
            .SetDelay(0.55f);
}

engine::Routine EndGameUI::CrashSound() {
    std::vector<engine::AudioSource*> sources = SkaterSources();
    if (!sources.empty() && sources[0]) sources[0]->Pause();
    PlayLevelSound(&SoundManagerIngame::_crash);
    co_await engine::WaitForSeconds(0.75f);
    PlayLevelSound(&SoundManagerIngame::_gameOver);
}

engine::Routine EndGameUI::Tears() {
    PersonalisationInformation* info = Info();
    engine::Weak<GameObject> tears = info ? info->_tearsObject : engine::Weak<GameObject>();
    co_await engine::WaitForSeconds(0.75f);
    if (tears)
        for (engine::ParticleSystem* particles : tears->GetComponentsInChildren<engine::ParticleSystem>(true))
            particles->Play(false);
    co_await engine::WaitForSeconds(0.75f);
    if (tears) tears->transform().SetParent(nullptr);
}

// ------------------------------------------------------------ gift

void EndGameUI::GiftEarned() {
    if (didOnce) return;
    didOnce = true;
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
    ScaleTo(_nextLevelButton.Get(), 1.0f, 0.25f, Ease::OutSine, 0.3f);
    ScaleTo(_giftCM.Get(), 0.0f, 0.25f, Ease::InOutSine);
    if (GameObject* zone = _cupcakesZone.Get())
        Spawn(_cupcakesSpent.Get(), &zone->transform(), glm::vec3(0.0f));
    SetNavigationEntry(0, _nextLevelButton.Get());
}

engine::Routine EndGameUI::GiftCount() {
    // 20 steps of 5: one at once, two every 0.1 s, the last at 1 s.
    auto step = [this] {
        Main* run = RunOf();
        if (!run || _countCupcakesAnim >= kGiftCupcakes) return;
        run->totalCupcake += kGiftStep;
        _countCupcakesAnim += kGiftStep;
        SetText(_scoreCupcakesLabel.Get(), std::to_string(run->totalCupcake));
    };
    step();
    for (int i = 0; i < 9; ++i) {
        co_await engine::WaitForSeconds(0.1f);
        step();
        step();
    }
    co_await engine::WaitForSeconds(0.1f);
    step();
}

// ------------------------------------------------------------ offers

void EndGameUI::ShowRewardedAdLoose() {
    // Once per run: the icon's turn takes a moment, and the button must not pay twice meanwhile.
    if (_keepTakenThisRun) return;
    _keepTakenThisRun = true;
    SetActive(_panelArrow.Get(), false);
    GameObject* keep = ChildOf(_loosePopUpPub.Get(), "BoutonKeepCupcakes");
    if (Button* b = ButtonOn(keep)) {
        b->disabledSprite = kOfferDisabledPicture;
        b->isEnabled = false;
    }
    PlayLevelSound(&SoundManagerIngame::_cupcakesWonAfterAd);
    if (Sprite* icon = _cupcakesSpriteEndGame.Get()) {
        engine::Transform& t = icon->transform();
        engine::Weak<Sprite> weak(icon);
        auto get = [weak] { return weak ? weak->transform().LocalScale().x : 1.0f; };
        auto set = [weak](float x) {
            if (!weak) return;
            glm::vec3 s = weak->transform().LocalScale();
            weak->transform().SetLocalScale({x, s.y, s.z});
        };
        engine::Tweens::To(get, set, 0.0f, 0.15f, icon).SetEase(Ease::InSine).OnComplete([this] {
            SwitchSprite();
        });
        engine::Tweens::To(get, set, 1.0f, 0.15f, icon).SetEase(Ease::OutSine).SetDelay(0.15f);
        Spawn(_fxExplosionX2.Get(), &t, kOfferBurstPlace);
    } else {
        SwitchSprite();
    }
    if (GameObject* fx = _fxLoose.Get()) engine::Destroy(fx);
    _fxLooseRemoved = true;
}

void EndGameUI::SwitchSprite() {
    if (_keepSwitched) return;
    _keepSwitched = true;
    if (Sprite* icon = _cupcakesSpriteEndGame.Get()) icon->spriteName = "cupcake";
    SaveManager* save = Save();
    Main* run = RunOf();
    if (!save) return;
    if (run) save->AddCupcakes(run->totalCupcake);
    save->_minutesPourAd = engine::DeviceClock::Now();
    save->_doneRecupAdOnce = true;
    save->SaveGame();
}

void EndGameUI::ShowRewardedAdWin() {
    if (_doneDuplicationOnce) return;
    _doneDuplicationOnce = true;
    if (Sprite* icon = _cupcakesSpriteEndGame.Get())
        Spawn(_fxExplosionX2.Get(), &icon->transform(), kOfferBurstPlace);
    SetActive(_panelArrow.Get(), false);
    if (Button* b = ButtonOn(_winPopUpPub.Get())) b->isEnabled = false;
    Main* run = RunOf();
    _cupcakesCollected = run ? run->totalCupcake : 0;
    StartCoroutine(Doubling());
    PlayLevelSound(&SoundManagerIngame::_cupcakesWonAfterAd);
    if (SaveManager* save = Save()) {
        save->_donex2AdOnce = true;
        save->SaveGame();
    }
    if (GameObject* fx = _fxWin.Get()) engine::Destroy(fx);
    _fxWinRemoved = true;
}

engine::Routine EndGameUI::Doubling() {
    co_await engine::WaitForSeconds(0.25f);
    while (_countInvoke < kDoublingSteps) {
        AdValue();
        if (_countInvoke >= kDoublingSteps) break;
        co_await engine::WaitForSeconds(0.1f);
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
    if (run) run->totalCupcake += _cupcakesCollected / kDoublingSteps;
    ++_countInvoke;
    if (_countInvoke == kDoublingSteps) {
        if (run) run->totalCupcake = 2 * _cupcakesCollected;
        if (SaveManager* save = Save()) {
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
        _countInvoke = kDoublingSteps;
        if (SaveManager* save = Save()) {
            save->AddCupcakes(2 * std::int64_t{_cupcakesCollected});
            save->_minutesPourAd = engine::DeviceClock::Now();
            save->SaveGame();
        }
    }
    if (_keepTakenThisRun && !_keepSwitched) SwitchSprite();
}

void EndGameUI::RefreshOffer(GameObject* offer, const char* timerChild, bool used, bool takenThisRun,
                             const char* readyKey, bool arrowRule) {
    if (!offer) return;
    SaveManager* save = Save();
    Main* run = RunOf();
    Button* button = ButtonOn(offer == _loosePopUpPub.Get() ? ChildOf(offer, "BoutonKeepCupcakes") : offer);
    Label* label = LabelOn(ChildOf(offer, timerChild));
    if (!save || !button) return;
    const engine::DateTime now = engine::DeviceClock::Now();
    if (used && now < save->_minutesPourAd.AddSeconds(_minutesUntilNewAD * 60.0)) {
        SetText(label, HeartsBehaviour::Countdown(save->_minutesPourAd, now, _minutesUntilNewAD, seconds,
                                                  strSeconds) +
                           " " + Text("untilNew"));
        button->isEnabled = false;
    } else {
        SetText(label, Text(readyKey));
        button->isEnabled = run && run->totalCupcake != 0 && isConnectedToInternet;
        if (arrowRule && !used && !button->isEnabled) SetActive(_panelArrow.Get(), false);
    }
    if (takenThisRun) button->isEnabled = false;
}

void EndGameUI::RefreshOfferEffect(GameObject* offer, Weak<GameObject>& effect) {
    GameObject* fx = effect.Get();
    if (!fx || !offer) return;
    Button* button = ButtonOn(offer == _loosePopUpPub.Get() ? ChildOf(offer, "BoutonKeepCupcakes") : offer);
    fx->SetActive(!ScaleIsZero(offer) && button && button->isEnabled);
}

// ------------------------------------------------------------ every frame

void EndGameUI::Update() {
    // Whichever control starts the run (a key, the push button, a tap), the HUD comes up with it.
    if (!_runStartSeen && RunOf() && RunOf()->onPlay) {
        _runStartSeen = true;
        if (!_paused && !_levelEnded) CloseObjectivesMenuUI();
    }

    FindWinner();

    if (async && !async->isDone) {
        _timeItTookToLoad += engine::Time::deltaTime;
        SetText(_UI_loadingTimeLabel.Get(), "time: " + std::to_string(_timeItTookToLoad));
    }

    if (!_levelEnded) return;
    SaveManager* save = Save();
    if (!save) return;

    const engine::DateTime now = engine::DeviceClock::Now();
    // A clock turned back: the cooldown restarts from now rather than lasting until the clock catches up.
    if (now < save->_minutesPourAd) save->_minutesPourAd = now;
    HeartsBehaviour::Countdown(save->_minutesPourAd, now, _minutesUntilNewAD, seconds, strSeconds);

    if (networkReachable && networkReachable()) isConnectedToInternet = true;

    RefreshOffer(_loosePopUpPub.Get(), "LabelTimerLoose", save->_doneRecupAdOnce, _keepTakenThisRun,
                 "TimerUpRecup", true);
    RefreshOffer(_winPopUpPub.Get(), "LabelTimerWin", save->_donex2AdOnce, _doneDuplicationOnce, "TimerUpX2",
                 false);
    if (!_fxLooseRemoved) RefreshOfferEffect(_loosePopUpPub.Get(), _fxLoose);
    if (!_fxWinRemoved) RefreshOfferEffect(_winPopUpPub.Get(), _fxWin);

    // Star layering: in the easy mode the "normal mode only" overlays cover stars 2 and 3.
    const bool easy = save->_gameMode == "easy";
    GameObject* star2 = _goldStar2.Get();
    GameObject* star3 = _goldStar3.Get();
    SetDepth(star2, easy ? 39 : 42);
    SetDepth(star3, easy ? 39 : 43);
    for (GameObject* star : {star2, star3})
        if (star && star->transform().Parent())
            SetDepth(star->transform().Parent()->gameObject(), easy ? 38 : 40);

    if (Lang::currentLang == "ar")
        if (GameObject* winner = _rufusUI.Get()) winner->transform().SetLocalPosition(_rufusPlaceArabic);
}

void EndGameUI::OnDestroy() {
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
    FinishDoubling();
}

void EndGameUI::NextLevel() {
    if (_askedForSceneLoadOnce) return;
    _askedForSceneLoadOnce = true;
    LeaveScreen();
    if (PersonalisationInformation* info = Info()) ++info->_levelID;
    engine::Time::timeScale = 1.0f;
    SetActive(_loadingScreen.Get(), true);
    SetActive(_rufusUI.Get(), false);
    SetActive(_hudInGamePanel.Get(), false);
    // Last: outside a frame the map replaces this scene at once.
    engine::SceneManager::LoadScene(kLevelMap);
}

void EndGameUI::ReplayLevel() {
    if (_askedForSceneLoadOnce) return;
    _askedForSceneLoadOnce = true;
    LeaveScreen();
    SaveManager* save = Save();
    PersonalisationInformation* info = Info();
    if (!save || save->_heartsCount <= 0) {
        // No heart left: the map opens its hearts popup instead.
        if (save) save->_launchedShopOnceAfterFail = true;
        engine::Time::timeScale = 1.0f;
        SetActive(_loadingScreen.Get(), true);
        async = engine::SceneManager::LoadSceneAsync(kLevelMap);
    } else if (const std::string bundle = BundleSettings::BundleOfLevel(info ? info->_levelID : 0); !bundle.empty()) {
        engine::Time::timeScale = 1.0f;
        SetActive(_loadingScreen.Get(), true);
        LoadScenes* loader = gameObject()->GetComponent<LoadScenes>();
        if (loader) {
            loader->sceneAssetBundle = bundle;
            loader->sceneName = LevelCode();
            // The bundle went missing from the cache and cannot be fetched: the map is where to retry.
            loader->failed.Add([](const std::string&) { engine::SceneManager::LoadSceneAsync(kLevelMap); });
        }
        if (!loader || !loader->BeginStartScene()) async = engine::SceneManager::LoadSceneAsync(kLevelMap);
    } else {
        engine::Time::timeScale = 1.0f;
        SetActive(_loadingScreen.Get(), true);
        async = engine::SceneManager::LoadSceneAsync(LevelCode());
    }
    SetActive(_rufusUI.Get(), false);
    SetActive(_hudInGamePanel.Get(), false);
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
    SetPicture(tick, save->_modeAutoPush ? "validation" : "case");
    if (Sprite* s = tick->GetComponent<Sprite>())
        save->_modeAutoPush ? s->SetDimensions(68, 68) : s->SetDimensions(61, 61);
}

void EndGameUI::PauseLevel() {
    RefreshPushTick();
    _paused = !_paused;
    engine::AudioSource* music = MusicSource();
    const std::vector<engine::AudioSource*> sources = SkaterSources();
    if (_paused) {
        if (music) music->volume = 0.0f;
        for (engine::AudioSource* s : sources) s->volume = 0.0f;
        engine::Time::timeScale = 0.0f;
        SetActive(_pauseMenu.Get(), true);
        SetActive(_hudInGamePanel.Get(), false);
        for (GameObject* counter : {_objCount.Get(), _objCountTotal.Get(), _assetToCollect.Get()})
            SetActive(counter, false);
        _pauseText = LookupComponent<Label>("UI Root/PauseMenuHUD/LabelPause");
        SetText(_pauseText.Get(), Text("Pause"));
    } else {
        engine::Time::timeScale = 1.0f;
        if (music) music->volume = 0.25f;
        for (engine::AudioSource* s : sources) s->volume = 0.75f;
        SetActive(_pauseMenu.Get(), false);
        // After the end of the level the HUD stays hidden behind the end screen.
        if (!_levelEnded) SetActive(_hudInGamePanel.Get(), true);
        for (GameObject* counter : {_objCount.Get(), _objCountTotal.Get(), _assetToCollect.Get()})
            SetActive(counter, true);
    }
    RefreshNavigation();
    if (MenuNavigation* nav = _pauseNavigation.Get(); _paused && nav) {
        nav->Initialisation();
        nav->ActivateSelectingHand();
    }
}

void EndGameUI::OnFocusLost() {
    R* r = R::get;
    EndGameUI* screen = r ? r->_endGameUI.Get() : nullptr;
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

void EndGameUI::RefreshModeButton(GameObject* button) {
    SaveManager* save = Save();
    if (!button || !save) return;
    const bool easy = save->_gameMode == "easy";
    SetPicture(button, easy ? "button_easyMode" : "button_normalMode");
    SetAlpha(ChildOf(button, "LabelEasy"), easy ? 1.0f : 0.5f);
    SetAlpha(ChildOf(button, "LabelNormal"), easy ? 0.5f : 1.0f);
}

void EndGameUI::ChangeModeOn(GameObject* button) {
    SaveManager* save = Save();
    if (!save) return;
    GameObject* overlays[] = {_easyStarEndLevel2.Get(), _easyStarEndLevel3.Get(), _EasyStarObjHUD2.Get(),
                              _EasyStarObjHUD3.Get()};
    if (save->_gameMode == "hard") {
        save->_gameMode = "easy";
        SetAlpha(ChildOf(button, "LabelEasy"), 1.0f);
        SetAlpha(ChildOf(button, "LabelNormal"), 0.5f);
        SetPicture(button, "button_easyMode");
        for (GameObject* overlay : overlays) {
            SetText(LabelOn(overlay), Text("OnlyNormal"));
            ScaleTo(overlay, 1.0f, 0.15f, Ease::OutSine);
        }
    } else if (save->_gameMode == "easy") {
        save->_gameMode = "hard";
        SetAlpha(ChildOf(button, "LabelEasy"), 0.5f);
        SetAlpha(ChildOf(button, "LabelNormal"), 1.0f);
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
        1.5f,
        [self] {
            EndGameUI* ui = self.Get();
            if (!ui) return;
            GameObject* button = ui->_changeModeButtonCM.Get();
            SetText(LabelOn(ChildOf(button, "LabelEasy")), Text("easy"));
            SetText(LabelOn(ChildOf(button, "LabelNormal")), Text("normal"));
            SetText(ui->_labelCM.Get(), Text("ChangeMode"));
            ui->RefreshModeButton(button);
            for (GameObject* go : {ui->_panelCM.Get(), ui->_closeCM.Get(), button}) {
                ScaleTo(go, 1.0f, 0.25f, Ease::InBack);
                FadeTo(go, 1.0f, 0.25f);
            }
            FadeTo(ui->_darkScreenCM.Get(), 0.75f, 0.5f);
            // While it is open the dark screen keeps taps from the screen below.
            if (auto* box =
                    ui->_darkScreenCM ? ui->_darkScreenCM->GetComponent<engine::ui::HitBox>() : nullptr)
                box->SetEnabled(true);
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
        ScaleTo(go, 0.0f, 0.25f, Ease::InBack);
    for (GameObject* go : {_darkScreenCM.Get(), _panelCM.Get(), _changeModeButtonCM.Get()})
        FadeTo(go, 0.0f, 0.25f);
    FadeTo(_closeCM.Get(), 0.0f, 0.2f);
    if (auto* box = _darkScreenCM ? _darkScreenCM->GetComponent<engine::ui::HitBox>() : nullptr)
        box->SetEnabled(false);
    _popupOpen = false;
    RefreshNavigation();
}

void EndGameUI::CloseAdZibber() {
    GameObject* panel = Lookup("UI Root/ZIBBERAD");
    SetAlpha(panel, 0.0f);
    // Invisible, it must not keep catching taps either.
    SetActive(panel, false);
}

void EndGameUI::DownloadAdZibber() {
    if (openAddress) openAddress(std::string(CrossPromotionSettings::kZibberStoreAddress));
    CloseAdZibber();
}

// ------------------------------------------------------------ navigation

void EndGameUI::RefreshNavigation() {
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
    if (!nav || index < 0 || index >= static_cast<int>(nav->UiArray.size())) return;
    nav->UiArray[index].button = ButtonOn(button);
}

void EndGameUI::Spawn(GameObject* effectTemplate, engine::Transform* parent, const glm::vec3& localPosition) {
    if (!effectTemplate || !parent) return;
    GameObject* copy = engine::Instantiate(*effectTemplate, parent);
    copy->SetActive(true);
    copy->transform().SetLocalPosition(localPosition);
    copy->transform().SetLocalScale(glm::vec3(1.0f));
    engine::Destroy(copy, 2.0f);
}
