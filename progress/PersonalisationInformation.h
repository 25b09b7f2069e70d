#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Routine.h"
#include "progress/AllUnlockableElements.h"

class ButtonIdentifier;
class MenuManager;
class MenuPrincipalManager;
class SaveManager;
class UIChangeMenu;

// The player's current choices, carried from scene to scene on "InformationContainer", and the component
// that makes that object persistent. On creation the first one builds the catalogue and the save manager's
// level table; a second one, brought by a reload of the start-up scene, destroys itself at once.
class PersonalisationInformation : public engine::Component {
public:
    // A fresh game's choices: the three items a new catalogue unlocks. The start-up scene may set others.
    std::string _playerSelectedPath = "Rufus";
    std::string _skateSelectedPath = "skate";
    std::string _hatSelectedPath = "No_hat";               // "No_hat" for none
    engine::Weak<engine::GameObject> _ingameHatContainer;  // the head bone that carries the hat
    // Tab the selection screen opens on: "Characters", "Skates", "Hats" or "Tricks".
    std::string _typeOfInventory;
    // The selection screen is built again (a new window shape): it is set up on `tab` as a visit is.
    void ReopenSelectionOn(const std::string& tab) {
        _typeOfInventory = tab;
        _doneOnceInventory = false;
    }
    bool _freeTicket = false;  // the next lottery visit is a free draw
    bool _doneOnceLevelSelection = false;
    bool _doneOnceInGame = false;
    std::int32_t _levelID = 0;  // the level chosen on the map
    engine::Weak<engine::GameObject> _levelMap;
    // The level last played; 0 when the map needs no slide.
    std::int32_t _lastLevelPlayedID = 0;
    engine::Weak<engine::GameObject> _unlockerStar;
    bool _unlockNewLevel = false;  // the last run unlocked a new level
    bool _canTranslate = false;    // the map may slide to the last level
    // Speed profile of the map slide over its time in seconds; the scene sets it.
    std::function<float(float)> _animCurve = [](float) { return 1.0f; };
    engine::Weak<engine::GameObject> _tearsObject;
    // The tricks the skater performs, in selection order. Never empty: the skater draws from it at every
    // jump.
    std::vector<AllUnlockableElements::Trick> _listOfTricksSelected;
    bool _enableFXSounds = true;
    bool _enableMusic = true;

    // A new player's trick selection: "Kickflip" and "PopShoveIt", as the catalogue makes them, unlocked.
    static std::vector<AllUnlockableElements::Trick> NewPlayerTricks();

    void Awake() override;
    void OnEnable() override;
    // Reports the game's opening, once per launch: by then the start-up has read the save.
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    // The level-unlock show on the map: the star flies from the played level to the new one, which opens.
    engine::Routine DounlockAnim();

private:
    // The map's once-per-visit set-up: the avatar, the map at the last level, the unlock show or the music.
    void SetUpLevelMap();
    void ShowMapAvatar();
    void PlaceMap(engine::GameObject& map);
    // The slide of the map to the level after the one played, frame by frame.
    void SlideMap();
    void PlayMenuMusicUnlessPlaying();
    // Opens the selection screen on the tab asked for.
    void SetUpSelectionScene();
    // Dresses a level scene in the player's choices; false when a step failed (tried again next frame).
    bool SetUpLevelScene();
    bool DressEndScreenAvatar();
    bool DressSkater();
    // The unlock show's sound, in place of the map's music.
    void PlayUnlockSound();
    void OpenLevelButton(ButtonIdentifier& button);
    // Closes the tutorial of the first three levels for a player who has passed it.
    void CloseTutorialPassed(const std::string& level);

    inline static bool _spawned = false;  // a first instance exists
    bool _first = false;                  // this is that instance
    bool _duplicate = false;              // this one came second and is going away

    engine::Weak<engine::GameObject> _ingamePlayer;      // "Player/Perso"
    engine::Weak<engine::GameObject> _ingamePlayerSkin;  // the skater's character model
    engine::Weak<engine::GameObject> _rootSkin;          // "Player/Perso/root"
    engine::Weak<engine::GameObject> _hatInstantiated;
    engine::Weak<engine::GameObject> _ingameSkate;
    engine::Weak<engine::GameObject> _rootSkate;              // "Player/Perso/rootSkate"
    engine::Weak<engine::GameObject> _playerCharacterParent;  // "Player"
    engine::Weak<UIChangeMenu> _selecCharsScript;
    bool _doneOnceInventory = false;
    engine::Weak<engine::GameObject> _levelSelectionAvatar;  // "WinnerRufus"
    AllUnlockableElements* allUnlockableElements = nullptr;
    SaveManager* saveManager = nullptr;
    engine::Weak<MenuPrincipalManager> _menuprincipalScript;
    engine::Weak<engine::GameObject> _ButtonsContainer;  // "Boutons_Levels"
    float _timer = 0;                                    // seconds since the map slide started
    float _speedMultiplier = 0;                          // constant part of the map slide step, 0 or 75
    // The level the running slide started from: the unlock show clears _lastLevelPlayedID before the slide
    // may have arrived.
    std::int32_t _slideFrom = 0;
    engine::Weak<MenuManager> _ingameMenuManager;
};
