#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
struct AsyncOperation;
class GameObject;
class ParticleSystem;
}  // namespace engine
namespace engine::ui {
class Button;
class Label;
class Sprite;
class Widget;
}  // namespace engine::ui
class AllUnlockableElements;
class CustomTracking;
class MenuNavigation;
class PersonalisationInformation;
class SaveManager;
class SoundManagerLoto;

// The cupcake lottery (scene "Loto"): one spin of the prize wheel for 200 cupcakes or a free ticket. A spin
// draws a prize kind from the weighted draw list `tabProba`, gives a locked item of that kind (unlocked for
// good) or a handful of cupcakes, saves at once, and only then turns the wheel onto the kind's sector and
// shows the prize. The tutorial spin always gives "Nessa".
class Loterie : public engine::Component {
public:
    // Prize kinds, the values of `result`.
    static constexpr int kCharacter = 0;
    static constexpr int kHat = 1;
    static constexpr int kBoard = 2;
    static constexpr int kCupcakes = 3;
    static constexpr int kTrick = 4;
    static constexpr int kPrice = 200;
    static constexpr int kConsolations[4] = {25, 50, 100, 150};
    static constexpr float kSpinSeconds = 7.0f;
    static constexpr float kJitter = 3.0f;  // degrees either side of a sector's centre
    // The layer of what the interface camera draws over the widgets: the won models, the sparkles.
    static constexpr int kPopupLayer = 6;

    inline static Loterie* _singleton = nullptr;

    // The draw list as the screen builds it when it opens: one entry per kind with locked items, two for
    // cupcakes.
    static std::vector<std::int32_t> InitialDrawList(const AllUnlockableElements& unlocks);
    // The draw list after a prize of `kind`: never the kind just won; cupcakes twice after an item, once
    // after cupcakes.
    static std::vector<std::int32_t> DrawListAfter(int kind, const AllUnlockableElements& unlocks);
    // The chance of each kind (indexed by kind) that a list gives.
    static std::array<double, 5> Chances(const std::vector<std::int32_t>& list);
    // Where the wheel stops (degrees about z) to show a kind's sector under the pointer.
    static float WheelAngle(int kind);
    // True when the player still lacks an item of this kind (always false for cupcakes).
    static bool HasLockedItems(const AllUnlockableElements& unlocks, int kind);
    // The key of a kind's name in the odds panel ("OddsCharacter", ...).
    static const char* OddsKey(int kind);

    // Widgets, set by the scene.
    engine::Weak<engine::GameObject> roue;  // the wheel
    engine::Weak<engine::GameObject> arrowCont;
    engine::Weak<engine::ParticleSystem> particleRoue;
    engine::Weak<engine::ui::Button> buttonGo;
    engine::Weak<engine::GameObject> priceCont;
    engine::Weak<engine::ui::Widget> priceCupcake;
    engine::Weak<engine::ui::Label> totalCupcake;
    engine::Weak<engine::ui::Widget> blackBackground;
    engine::Weak<engine::ui::Widget> resultBackground;
    engine::Weak<engine::ui::Widget> resultFX;     // the rays turning behind the prize
    engine::Weak<engine::GameObject> popupResult;  // the popup's root, active while it shows
    engine::Weak<engine::ui::Label> resultText;
    engine::Weak<engine::ui::Label> resultName;
    engine::Weak<engine::ui::Label> resultNumber;
    engine::Weak<engine::ui::Sprite> spriteCupcake;
    engine::Weak<engine::ui::Sprite> buttonContinue;
    engine::Weak<engine::ui::Sprite> buttonLink;
    engine::Weak<engine::ui::Widget> videoBackground;
    engine::Weak<engine::ui::Widget> buttonVideo;
    engine::Weak<engine::ui::Widget> buttonCloseVideo;
    engine::Weak<engine::ui::Label> textVideo;
    engine::Weak<engine::GameObject> _LoadingScreen;
    engine::Weak<engine::ui::Label> _loadingTimeLabel;
    engine::Weak<engine::GameObject> templateCupcakesTablet;
    engine::Weak<engine::GameObject> templateCupcakesPhone;
    engine::Weak<engine::GameObject> _cameraUI;
    engine::Weak<engine::GameObject> modelSpot;  // where a won model stands
    engine::Weak<MenuNavigation> navigationManager;
    engine::Weak<engine::ui::Button> buttonHome;
    engine::Weak<engine::ui::Button> buttonOdds;

    // The draw.
    std::vector<std::int32_t> tabProba;
    std::int32_t result = 0;
    bool free = false;
    bool okSpin = true;
    float _numberOfCupcakes = 200;
    float _numberOfCupcakesToReduce = 200;
    std::string trickAnimChar = "1";
    std::string trickAnimSkate = "1";
    engine::Weak<engine::GameObject> modelGain;
    engine::Weak<engine::GameObject> modelGain2;
    float modelBaseScale = 1;
    bool _doneNessaTutoInThisScene = false;
    SaveManager* save = nullptr;
    AllUnlockableElements* unlocks = nullptr;
    PersonalisationInformation* persoInfo = nullptr;

    // The screen.
    bool stopArrowFlick = false;
    bool resultOn = false;
    bool okShowVideo = false;
    float timeArrowFlick = 0;
    std::shared_ptr<engine::AsyncOperation> async;
    float _timeItTookToLoad = 0;
    bool _askedForLoadingOnce = false;  // a scene is being loaded from here
    // The last prize, as the popup shows it.
    std::string _resultTextKey;
    std::string _resultNameKey;  // display key of a won item
    std::string _wonItem;        // its path name (trick name)
    int _cupcakesWon = 0;
    std::string _linkSprite;
    float _wheelTarget = 0;  // degrees about z at the end of the spin

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    // Buttons.
    void ClickButtonGo();
    void ClickButtonContinue();
    void ClickButtonLink();
    void ClickButtonHome();
    void GoToInventoryChars();
    void GoToInventoryHats();
    void GoToInventorySkates();
    void GoToInventoryTricks();
    void ClosePopupVideoRewarded();
    void ClosePopupVideo();
    void ClosePopupVideoDontWatchAdd();
    void ClickVideo();

    // Steps.
    void UpdateButtonLoterie();
    void ShowPopupResult();
    void ClosePopupResult();
    // Points the key and gamepad navigation at the screen's own buttons again.
    void NavigateScreen();

private:
    // Takes the price (the counter counts down, a burst of cupcakes flies off).
    void PaySpin(SoundManagerLoto* sound);
    // Draws and gives the prize; returns how far from its sector's centre the wheel stops.
    float DrawPrize(bool tutorial);
    void GiveItem(int kind, const std::string& forcedName);
    void WinTrick(const std::string& name, std::vector<std::string>& unlockedList);
    void WinCatalogueItem(int kind, const std::string& name, std::vector<std::string>& unlockedList);
    void PointHandAtResult(bool cupcakes);
    void ShrinkResultTexts(engine::ui::Label* grown);
    void MoveContinueTo(float x);
    void RevealCupcakes();
    void RevealItem();
    void ShowWonModel();
    void StopIncoming();
    void HideCupcakes();
    void HideItem();
    void ShrinkAway(engine::GameObject& model, void (Loterie::*destroy)());
    void GiveCupcakes();
    void ShowModels(int kind);
    void StartSpin();
    void ArrowTween();
    void ArrowTween2();
    void FlickArrow(float angle, float delay, void (Loterie::*next)());
    void EndArrowFlick();
    void PlayAnimSkate();
    void DestroyModel();
    void DestroyModel2();
    void EndClosePopup();
    void SetIdleButtons(bool idle);
    void ClosePopupVideoWith(bool freeNext);
    void GoToInventory(const std::string& tab, const std::string& scene);
    void Leave(const std::string& scene);
    void PlaySound(int kind);
    engine::Routine CountDownPaid();
    engine::Routine CountDownFree();
    void AfterCountDown();
    CustomTracking* Tracking() const;
    SoundManagerLoto* Sound() const;

    int _fontSizeGrown = 0;
    int _fontSizeText = 0;
    float _shownScale = 1;         // what a won model grows to
    glm::vec3 _pricePaidAt{0.0f};  // where the price stands beside its cupcake sign
    bool _pricePlaced = false;
};
