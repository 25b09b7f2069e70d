#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "frontend/BundleCacheAnswers.h"

namespace engine {
struct AsyncOperation;
class ParticleSystem;
namespace ui {
class Button;
class Label;
class Sprite;
class TweenAlpha;
class TweenScale;
}  // namespace ui
}  // namespace engine
class AllUnlockableElements;
class ButtonIdentifier;
class LoadScenes;
class MenuNavigation;
class MoveObjectByTouch;
class ParentalGate;
class PersonalisationInformation;
class SaveManager;

// The level map ("LevelSelection"), on "MenuManager": the level buttons and their panel, playing a level
// (installed or from a bundle), the menu buttons that leave the map, the options, the hearts popup, the
// download popups and the key and gamepad grids. Published in _singleton while it lives.
class MenuPrincipalManager : public engine::Component {
public:
    static constexpr const char* kSceneName = "LevelSelection";
    static constexpr const char* kContentVersion = "622";
    static constexpr int kGiftCupcakes = 100;
    static constexpr int kGiftStep = 5;
    static constexpr float kMapStep = 400.0f;          // map units from one level to the next
    static constexpr float kMapFirstLevelX = 6732.0f;  // map x that centres the first level

    inline static MenuPrincipalManager* _singleton = nullptr;
    // The bundle cache as the version check sees it; the bundle service replaces the answers.
    inline static BundleCacheAnswers bundleCache;

    std::vector<engine::Weak<engine::GameObject>> _ListofButtons;
    int _maxLevelUnlocked = 10;
    std::string _lastButtonID;
    engine::Weak<engine::GameObject> _buttonSel;
    int levelNumber = 0;
    engine::Weak<engine::GameObject> boutonsLevels;
    engine::Weak<engine::GameObject> _levelMap;
    engine::Weak<MoveObjectByTouch> _LevelMapScriptMove;
    engine::Weak<engine::GameObject> _LoadingScreen;
    engine::Weak<engine::ui::Label> _loadingTime;
    engine::Weak<engine::ui::Label> _loadingLabel;  // "LoadingScreen/Label": the download's progress
    float _timeItTookToLoad = 0.0f;
    std::shared_ptr<engine::AsyncOperation> async;
    bool _askedForLoadingOnce = false;
    engine::Weak<engine::ui::Label> _labelCupcakes;
    engine::Weak<engine::GameObject> _starMenu1, _starMenu2, _starMenu3;
    engine::Weak<engine::ui::Label> _bestLevelScore, _bestLevelTime, _nameOfLevel;
    engine::Weak<engine::ui::TweenScale> _levelnameTween, _objectivesOfLevelTween, _scoreTween;
    engine::Weak<engine::ui::TweenAlpha> _closeButtonLimitsTween;
    engine::Weak<engine::ui::TweenScale> _optionsTween;
    engine::Weak<engine::ui::TweenAlpha> _closeButtonLimitsOptionTween;
    engine::Weak<engine::GameObject> _playLevelButton, _giftButton;
    engine::Weak<engine::GameObject> _starEasy2, _starEasy3;
    int _countCupcakesAnim = 0;
    engine::Weak<engine::GameObject> _fxCupcakeSpentLocation;
    engine::Weak<engine::GameObject> _fxCupcakeSpentTemplate;  // the burst copied under the location
    engine::Weak<engine::GameObject> _validationPushAutoGB;
    engine::Weak<engine::ParticleSystem> _lotteryReady;
    int _lotteryCost = 100;
    engine::Weak<engine::ui::Label> _newLevelsLbl;
    engine::Weak<MenuNavigation> loteriePopupManager, mainMenuManager, optionMenuManager,
        objectiveMenuManager;
    engine::Weak<AllUnlockableElements> _allUnlockScripts;
    engine::Weak<SaveManager> _saveScript;
    engine::Weak<PersonalisationInformation> _personalisation;
    engine::Weak<engine::GameObject> _cupcakesLabelGB, _menuGB, _achievmentGB, _unlockGB, _lotoGB,
        _inventoryGB, _winnerRufusGB;
    engine::Weak<engine::GameObject> _SuperVantroButton;
    // Hearts popup.
    engine::Weak<engine::ui::Sprite> _darkBackgroundNP, _backgroundNP;
    engine::Weak<engine::GameObject> _noButtonNP;
    // Download popups.
    engine::Weak<engine::GameObject> _downloadClose, _downloadYes, _downloadRetry, _downloadBackground;
    engine::Weak<engine::ui::Label> _downloadText;
    engine::Weak<engine::GameObject> _downloadingPopUp, _downloadingGo;
    engine::Weak<engine::ui::Label> _downloadingText, _bundleVersion;
    // Rating request.
    engine::Weak<engine::ui::Sprite> _darkBackgroundRate;
    engine::Weak<engine::GameObject> _backgroundRate;
    engine::Weak<engine::ui::Label> _labelRate;
    // The map's own button for the social page popup (shown until the page was visited) and the one for
    // the cross-promotion panel.
    engine::Weak<engine::GameObject> _socialButton, _zibberButton, _linksGB;
    // Key and gamepad grids of the popups that have no field of their own above, by popup root name.
    std::vector<std::pair<std::string, engine::Weak<MenuNavigation>>> popupMenuManagers;

    // The number of the level the map focuses (index in boutonsLevels + 1) as the last visit left it.
    static int StoredLevelNumber();

    void LevelSelected(engine::GameObject* button);
    void ClosePopUpScreen();
    void PlayLevel();
    void GetCupcakes();
    void PopInMenu();
    void PopOutMenu();
    void SwitchToAutoPush();
    void GoToCredits();
    void GoToLoto();
    void GoToLotoFree();
    void GoToLeaderBoard();
    void GoToInventoryChars();
    void GoToInventoryHats();
    void GoToInventorySkates();
    void GoToInventoryTricks();
    void ActivatePlayableLevels();
    void RedoButtonsCheck();
    void ActivateRightNavigation(MenuNavigation* target);
    void ChangeLevelNumber(int delta);
    void MoveMapToButton();
    void CallbackVideo();
    void UnlockUpToLevel16();
    void ShowLeaderBoardOfGPG();
    void ShowAchievementsrBoardOfGPG();
    void LogINGPG() {}
    void ShowVideo() {}
    void ShowPopupVideo() {}
    // Lottery invitation.
    void ShowPopupLoterie();
    void ClosePopupVideo();
    // Hearts popup and the mode-change offer's close button.
    void OpenNewShop();
    void CloseNewShop();
    void UseBuyButton() { OpenNewShop(); }
    void PanelChangeModeAskClose();
    // Rating request: OpenScreen waits 1.5 s, then opens it; the map starts it once a player who has come
    // far enough has never answered it.
    void OpenScreen() { StartCoroutine(OpenScreenLater()); }
    void OpenScreenRating();
    void CloseScreenRating();
    void ShowWebForRate();
    // Social page popup: opened by the map's hat button; the social button gives the hat (whether or not a
    // grown-up then opens the page) and reloads the map once the check is done.
    void OpenFBPopUp();
    void OpenFBClosePopUp();
    void CloseFBPopUP();
    // Partner link (German only).
    void VantroLink();
    // Cross-promotion panel.
    void delayZIBBERAD() { StartCoroutine(ShowZibberLater()); }
    void CloseAdZibber();
    void DownloadAdZibber();
    // Escape, or the gamepad's east or start button: closes what is on top (a popup, the level panel, the
    // options), as its close button does.
    void Back();
    // What Back would close, or "" when only the map shows.
    std::string TopPopup() const;
    // Bundles.
    void AskForNewLevelsToBeDownloaded();
    void AskForNewLevelsToBeDownloadedClose();
    void DownloadLevelsBundle();
    void DownloadNewContentOpen();
    void DownloadNewContentClose();
    void CloseDownloading();

    // The level button with this number, or null.
    ButtonIdentifier* ButtonOfLevel(int buttonLevelID) const;
    // Points the level focus (and entry 7 of the main grid) at the level of this number without moving the
    // map; the map set-up of the player information uses it once it has placed the map.
    void FocusLevel(int buttonLevelID, bool store);
    // A touch on the map turned into a drag since it began: its release is no tap.
    bool MapWasDragged() const;

    // Narrow screens put the bar's groups at fixed places.
    void SetNarrowLayout();
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    engine::Routine CountCupcakes();
    engine::Routine OpenScreenLater();
    engine::Routine ShowZibberLater();
    // Through the grown-ups' check; logged when the scene has none.
    void OpenLink(std::string_view address);
    MenuNavigation* PopupNavigation(const std::string& popup) const;
    void ShowPopupNavigation(const std::string& popup) { ShowPopupNavigation(PopupNavigation(popup)); }
    void ShowPopupNavigation(MenuNavigation* target);
    void ReadBackKeys();
    void HideRating();
    // The grid and the map's dragging as they are under a popup that closed.
    void BackToTheMap();
    void WatchModePanel();
    void ShowHearts(const SaveManager& save);
    // The scene's grown-ups' check, found once.
    ParentalGate* Gate();
    bool CheckOpen();
    engine::Routine ResetPanelLater();
    void ShowLoading(bool shown);
    // Starts the bundle scene load; false when it failed at once (the screen is then restored).
    bool StartBundleLevel(const std::string& bundle);
    void BundleFailed();
    void LeaveFor(const std::string& scene);
    void GoToInventory(const std::string& tab);
    void RefreshPushTick();
    void ContentVersionCheck();
    void OpenPanelParts(bool open);
    engine::GameObject* FocusedButton() const;
    void RebuildButtonList();
    // Awake's steps: the objects the map needs, found once; the lottery invitation hidden until its time;
    // the popups a visit can open with (the rating request, the social hat, the shop after a failed level);
    // the level focus and the map where the last visit left them.
    void FindParts();
    void HideLotteryInvitation();
    void OpenArrivalPopups();
    void RestoreLevelFocus();
    // The level panel's parts, for the level just chosen: the stars of the objectives met (their flags in
    // the save, or null), the best score and time, and the gift or the play button.
    const std::vector<bool>* ShowObjectiveStars();
    void ShowLevelBests(int level);
    void ShowGiftOrPlay(int buttonLevelID, bool allMet);

    bool _countingUp = false;  // the gift's count-up is showing; the save already holds the cupcakes
    bool _panelOpen = false;
    bool _optionsOpen = false;
    bool _ratingOpen = false;
    bool _downloadAskOpen = false;
    bool _downloadErrorOpen = false;
    bool _socialOpen = false;
    bool _heartsOpen = false;
    bool _lotteryOpen = false;
    bool _zibberOpen = false;
    bool _modePanelOpen = false;
    bool _modePanelShown = false;    // its panel was grown at the end of the last frame
    bool _reloadAfterCheck = false;  // the social hat is given: the map reloads once the check is done
    bool _checkWasOpen = false;      // the grown-ups' check was up at the end of the last frame
    unsigned _padBackWas = 0;
    int _heartsShown = -1;  // the hearts count the popup's texts were last made for
    engine::Weak<ParentalGate> _gate;
    engine::Weak<engine::GameObject> _modePanel;
    engine::Weak<LoadScenes> _loadScenes;
};
