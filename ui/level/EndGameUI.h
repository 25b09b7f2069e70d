#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"

namespace engine {
class AudioClip;
class AudioSource;
struct AsyncOperation;
class GameObject;
class Transform;
}  // namespace engine
namespace engine::ui {
class Button;
class Label;
class Sprite;
}  // namespace engine::ui

#include "ui/level/LevelSettlement.h"

class CustomTracking;
class SoundManagerIngame;
class MenuNavigation;
class PersonalisationInformation;
class SaveManager;

// The end-of-level screen on "EndLevelUI": it settles a run once (by the rules of LevelSettlement: stars, the
// next level, cupcakes, best score and time, the gift, deaths; plus the heart a crash spends and analytics),
// shows it, offers the two timed cupcake offers and leads on to the next level, a replay or the level map. It
// also carries the level's pause, the game-mode and push-mode switches and the cross-promotion panel. Every
// change to progress goes through the save manager and is saved at the end of the settlement.
//
// R calls Init when the level is created; Main calls UIEndGamePlay("Win") or UIEndGamePlay("Game Over"). A
// second report shows the screen again and settles nothing.
class EndGameUI : public engine::Component {
public:
    // Raised when a win is settled whose score is the level's best (true: it beat the best before).
    inline static engine::Event<bool> bestWinSettled;
    template <class T>
    using Weak = engine::Weak<T>;
    using GameObject = engine::GameObject;

    // --- Found by path in Init.
    Weak<engine::ui::Label> _typeOfScreenLabelName;
    Weak<engine::ui::Label> _objectifLabelName1, _objectifLabelName2, _objectifLabelName3;
    Weak<GameObject> _replayLevelWinButton, _replayGameOverButton, _highScoreButton;
    Weak<GameObject> _nextLevelButton, _levelSelectionButton, _giftCM;
    Weak<GameObject> _goldStar1, _goldStar2, _goldStar3;
    Weak<GameObject> _easyStarEndLevel2, _easyStarEndLevel3;
    Weak<GameObject> _loadingScreen;
    Weak<engine::ui::Label> _UI_loadingTimeLabel;
    Weak<GameObject> _scoreScore;
    Weak<engine::ui::Label> _scoreScoreLabel, _highScoreLabel, _scoreCupcakesLabel, _scoreTimeLabel;
    Weak<engine::ui::Sprite> _cupcakesSpriteEndGame;
    Weak<GameObject> _panelArrow;
    Weak<GameObject> _loosePopUpPub, _winPopUpPub;
    Weak<GameObject> _changeModeButtonEndGame;
    Weak<GameObject> _pauseMenu;
    Weak<GameObject> _ObjectifsMenu, _ObjHUDBackground, _ObjHUDButton;
    Weak<GameObject> _GoldStar1, _GoldStar2, _GoldStar3;
    Weak<GameObject> _EasyStarObjHUD2, _EasyStarObjHUD3;
    Weak<GameObject> _rufusUI, _targetRufusFXWin;
    Weak<GameObject> _informationContainer;
    Weak<GameObject> _cameraUI;
    Weak<GameObject> _darkScreenCM, _panelCM, _closeCM, _changeModeButtonCM;
    Weak<engine::ui::Label> _labelCM;
    Weak<GameObject> _heartsPanel;
    // Found when pausing.
    Weak<engine::ui::Label> _pauseText;
    // Found every frame: the winner preview's animation controller.
    Weak<GameObject> _rufusAnimatorUI;

    // --- Set in the scene.
    Weak<GameObject> _particlesWin;  // effect template of the win
    Weak<GameObject> _objCount, _objCountTotal, _assetToCollect;
    Weak<GameObject> _cupcakesSpent, _cupcakesZone;  // the gift's effect template and its holder
    Weak<GameObject> _fxExplosionX2;                 // effect template of the offers
    Weak<GameObject> _validationPushAutoGB;          // the push-mode tick box
    Weak<MenuNavigation> menuNavigationManager;      // keys and gamepad on this screen
    Weak<MenuNavigation> _pauseNavigation;           // ... in the pause menu
    Weak<MenuNavigation> _changeModeNavigation;      // ... in the easy-mode suggestion
    int _minutesUntilNewAD = 10;                     // the offers' cooldown
    // Where the winner stands in Arabic, every frame once shown; the scene gives the place its layout keeps
    // free for the figure (its panels are not mirrored, so the same side as in other languages).
    glm::vec3 _rufusPlaceArabic{-1000.0f, -120.0f, -182.0f};

    // --- One level run.
    bool _levelEnded = false;
    std::vector<bool> _justUnlockedTheLevel;  // the stars earned by this run, revealed one by one
    bool _askedForSceneLoadOnce = false;
    bool _giftPaid = false;
    bool _doneDuplicationOnce = false;
    int _countCupcakesAnim = 0;
    int _cupcakesCollected = 0;
    int _countInvoke = 0;
    bool isConnectedToInternet = false;
    std::shared_ptr<engine::AsyncOperation> async;
    float _timeItTookToLoad = 0.0f;
    bool _paused = false;

    // --- Operations.
    void Init();
    void UIEndGamePlay(const std::string& _TypeOfEnding);
    void NextLevel();
    void ReplayLevel();
    void GoToLevelSelection();
    void GiftEarned();
    void ShowRewardedAdLoose();
    void ShowRewardedAdWin();
    void SwitchSprite();
    void AdValue();

    void PauseLevel();
    void SwitchToAutoPush();
    void ChangeMode();
    void ChangeModeAndClose();
    void CloseChangeGameMode();
    void CloseAdZibber();
    void DownloadAdZibber();

    // The application lost the focus: a running level pauses (it is never resumed from here). Called from the
    // application's focus event while the screen is enabled.
    static void OnFocusLost();

    // Opens an address in the browser or store. By default it asks the platform, except in headless runs
    // and tests; tests replace it.
    static std::function<void(const std::string&)> openAddress;
    // The device reports a network connection (the offers are offered only online).
    static std::function<bool()> networkReachable;

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void OnDestroy() override;

private:
    struct Offer;
    static const Offer kKeepOffer, kDoubleOffer;

    void FindParts();
    void ArrangeForArabic();
    // The settlement: the run and the progress copied in, the progress copied back, and what it reports.
    void Settle(bool crash);
    LevelSettlement::Run RunResult() const;
    LevelSettlement::Progress ReadProgress() const;
    void WriteProgress(const LevelSettlement::Progress& progress);
    std::vector<bool>* SavedFlags() const;
    void ReportWin();
    void ReportCrash();
    void ShowCrash(bool first);
    void ShowWin();
    void ShowScores();
    void ShowBest();
    void ShowOffer(const Offer& offer);
    void RefreshOffer(const Offer& offer);
    // A text of the current language, kept: the offers ask for theirs every frame of the end screen.
    const std::string& KeptText(const char* key);
    std::string textsLang_;
    std::vector<std::pair<std::string, std::string>> texts_;
    std::string offerText_;  // the cooldown line, made in place
    GameObject* OfferButton(const Offer& offer) const;
    void RemoveSparkles(const Offer& offer);
    void ChangeModeOn(GameObject* button);
    void RefreshModeButton(GameObject* button);
    void RefreshPushTick();
    void RefreshStarLayers();
    void RefreshHud() const;
    void RefreshNavigation();
    void SetNavigationEntry(int index, GameObject* button);
    void ShowEasyModeSuggestion();
    void FinishDoubling();
    void LeaveScreen();
    void RevealStar(int k);

    engine::Routine WinSequence();
    engine::Routine CrashSound();
    engine::Routine Tears();
    engine::Routine GiftCount();
    engine::Routine Doubling();

    SaveManager* Save() const;
    PersonalisationInformation* Info() const;
    CustomTracking* Tracking() const;
    engine::AudioSource* MusicSource() const;
    std::vector<engine::AudioSource*> SkaterSources() const;
    void PlayLevelSound(const engine::AudioClip* SoundManagerIngame::*clip) const;
    // The winner preview's model and animation controller, looked up again (it may be dressed late).
    void FindWinner();
    void PlayWinner(const std::string& state);
    std::string LevelCode() const;
    bool Met(int k) const;
    GameObject* Star(int k) const;

    LevelSettlement::Result _settlement;
    bool _keepTakenThisRun = false;
    bool _keepSwitched = false;
    bool _popupOpen = false;
    bool _navigationReady = false;  // the end screen's panels have come in
    bool _subscribed = false;
    std::uint64_t _focusSubscription = 0;
    Weak<GameObject> _fxLoose, _fxWin;  // the offers' sparkles; empty once removed
};
