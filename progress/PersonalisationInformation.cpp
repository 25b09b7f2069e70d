#include "progress/PersonalisationInformation.h"

#include <algorithm>
#include <iterator>

#include "engine/anim/Animator.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioClips.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/render/ModelLibrary.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/UIRoot.h"
#include "frontend/ButtonIdentifier.h"
#include "frontend/MenuPrincipalManager.h"
#include "frontend/MoveObjectByTouch.h"
#include "progress/SaveManager.h"
#include "services/AnalyticsData.h"
#include "services/CustomTracking.h"
#include "services/MusicSound.h"
#include "shop/UIChangeMenu.h"
#include "ui/level/MenuManager.h"
#include "ui/level/TutorialLevels.h"

namespace {

constexpr const char* kHatContainerPath = "HIPS/Spine_01/Spine_02/Neck/Head/HatContainer";
constexpr int kInterfaceLayer = 5;

// Scenes that are not levels: every other scene is set up as a level.
bool IsLevelScene(const std::string& scene) {
    // Asked every frame, nearly always about the scene asked about last time.
    thread_local std::string last;
    thread_local bool answer = false;
    if (!last.empty() && scene == last) return answer;
    last = scene;
    answer = true;
    for (const char* menu :
         {"Credits", "Selection", "LeaderBoard", "LevelSelection", "Loto", "LogoOnApplicationStart",
          "Language", "Controls", "ComfortSettings", "NotificationTest"})
        if (scene == menu) answer = false;
    return answer;
}

// A model of the library at the origin of `parent`, facing as the parent does; null (logged) when missing.
engine::GameObject* MakeModel(const std::string& path, engine::GameObject& parent) {
    engine::GameObject* go = engine::ModelLibrary::Instantiate(path, &parent.transform());
    if (!go) {
        engine::Log::Warning(engine::ModelLibrary::LastError());
        return nullptr;
    }
    go->transform().SetLocalPosition(glm::vec3(0.0f));
    go->transform().SetLocalEulerAngles(glm::vec3(0.0f));
    go->transform().SetLocalScale(1.0f);
    return go;
}

// Drawn by the interface, not by the level's camera.
void OnInterfaceLayer(engine::GameObject& go) {
    go.layer = kInterfaceLayer;
    for (engine::Transform* child : go.transform().Children()) OnInterfaceLayer(*child->gameObject());
}

void DestroyChildren(engine::GameObject& go) {
    const std::vector<engine::Transform*> shown = go.transform().Children();
    for (engine::Transform* child : shown) engine::Destroy(child->gameObject());
}

// The chosen character on the interface's avatar holder ("WinnerRufus"), facing the player, idle; null when
// its model is missing.
engine::GameObject* MakeAvatar(const std::string& character, engine::GameObject& holder) {
    engine::GameObject* avatar = MakeModel("Characters/" + character, holder);
    if (!avatar) return nullptr;
    avatar->name = character;
    avatar->transform().SetLocalScale(14.0f);
    avatar->transform().SetLocalEulerAngles({0.0f, 180.0f, 0.0f});
    if (auto* animator = avatar->GetComponentInChildren<engine::Animator>(true)) animator->Play("rufus_idle");
    OnInterfaceLayer(*avatar);
    return avatar;
}

}  // namespace

std::vector<AllUnlockableElements::Trick> PersonalisationInformation::NewPlayerTricks() {
    const std::vector<AllUnlockableElements::Trick> catalogue = AllUnlockableElements::CatalogueTricks();
    std::vector<AllUnlockableElements::Trick> tricks;
    for (const std::string& name : AllUnlockableElements::kNewPlayerTricks) {
        for (AllUnlockableElements::Trick trick : catalogue) {
            if (trick._trickName != name) continue;
            trick._trickUnlocked = true;
            tricks.push_back(trick);
        }
    }
    return tricks;
}

void PersonalisationInformation::Awake() {
    if (_spawned) {
        // A reload of the start-up scene brought this copy: the first one holds the game's state. Hidden at
        // once so that no lookup by name finds it before it is gone.
        _duplicate = true;
        gameObject()->SetActive(false);
        engine::Destroy(gameObject());
        return;
    }
    _spawned = true;
    _first = true;
    engine::DontDestroyOnLoad(gameObject());
    allUnlockableElements = GetComponent<AllUnlockableElements>();
    saveManager = GetComponent<SaveManager>();
    if (!allUnlockableElements || !saveManager) {
        engine::Log::Warning("InformationContainer has no catalogue or no save manager");
        return;
    }
    // The catalogue first: the save manager's defaults and every later load rely on its lists.
    allUnlockableElements->Init();
    saveManager->InitSave();
}

void PersonalisationInformation::OnEnable() {
    if (_duplicate || !saveManager) return;
    engine::Log::Info("Cupcakes: " + std::to_string(saveManager->_totalCupcakes));
    if (engine::SceneManager::GetActiveSceneName() == "Loto") {
        // The lottery has its own sounds.
        if (MusicSound* music = GetComponent<MusicSound>(); music && music->_source) music->_source->Stop();
    }
}

void PersonalisationInformation::Start() {
    if (_duplicate) return;
    if (CustomTracking* tracking = GetComponent<CustomTracking>()) tracking->OpenGame();
}

void PersonalisationInformation::Update() {
    // Kept persistent whatever moved it. The set-ups of the selection screen and the level map (the map
    // slide, the unlock animation) come here, once per visit.
    engine::DontDestroyOnLoad(gameObject());

    const std::string scene = engine::SceneManager::GetActiveSceneName();
    if (scene == "LevelSelection") {
        if (!_doneOnceLevelSelection) SetUpLevelMap();
        SlideMap();
    } else {
        _doneOnceLevelSelection = false;
        // A slide cut short by leaving the map is over: the next visit starts from its own run.
        if (_slideFrom != 0) {
            _slideFrom = 0;
            _canTranslate = false;
            _timer = 0.0f;
        }
    }
    if (scene == "Selection") {
        if (!_doneOnceInventory) SetUpSelectionScene();
    } else {
        _doneOnceInventory = false;
    }
    if (IsLevelScene(scene)) {
        if (!_doneOnceInGame) SetUpLevelScene();
    } else {
        _doneOnceInGame = false;
    }
}

void PersonalisationInformation::SetUpSelectionScene() {
    engine::GameObject* ui = engine::GameObject::Find("UI Root");
    UIChangeMenu* tabs = ui ? ui->GetComponent<UIChangeMenu>() : nullptr;
    _selecCharsScript = tabs;
    if (!tabs) return;
    if (_typeOfInventory == "Skates")
        tabs->ChooseSkates();
    else if (_typeOfInventory == "Hats")
        tabs->ChooseHats();
    else if (_typeOfInventory == "Tricks")
        tabs->ChooseTricks();
    else
        tabs->ChooseChars();  // the first tab when no other was asked for: the shop never opens empty
    _doneOnceInventory = true;
}

bool PersonalisationInformation::SetUpLevelScene() {
    if (!DressEndScreenAvatar()) return false;
    if (MusicSound* music = GetComponent<MusicSound>())
        if (music->_source) music->_source->Stop();
    if (!DressSkater()) return false;

    engine::GameObject* ui = engine::GameObject::Find("UI Root");
    if (!ui) return false;
    _ingameMenuManager = ui->GetComponent<MenuManager>();
    const std::string level = engine::SceneManager::GetActiveSceneName();
    CloseTutorialPassed(level);
    _doneOnceInGame = true;
    CloseTutorialPassed(level);
    return true;
}

// The character the end screen shows, with the tears it sheds after a crash.
bool PersonalisationInformation::DressEndScreenAvatar() {
    engine::GameObject* winner = engine::GameObject::Find("WinnerRufus");
    if (!winner) return false;
    DestroyChildren(*winner);
    engine::Log::Info("avatar alredy changed");
    engine::GameObject* avatar = MakeAvatar(_playerSelectedPath, *winner);
    if (!avatar) return false;
    engine::Transform* head = avatar->transform().Find(_playerSelectedPath + "_rig/" + kHatContainerPath);
    if (!head) return false;
    engine::GameObject* tears = MakeModel("Tears", *head->gameObject());
    if (!tears) return false;
    tears->transform().SetLocalPosition({0.0f, 0.0f, -0.01f});
    _tearsObject = tears;
    return true;
}

// The skater in the chosen character, board and hat.
bool PersonalisationInformation::DressSkater() {
    _ingamePlayer = engine::GameObject::Find("Player/Perso");
    engine::GameObject* oldSkin = engine::GameObject::Find("Player/Perso/Rufus_rig");
    _rootSkin = engine::GameObject::Find("Player/Perso/root");
    _rootSkate = engine::GameObject::Find("Player/Perso/rootSkate");
    engine::GameObject* board = engine::GameObject::Find("Player/Perso/rootSkate/skate");
    _playerCharacterParent = engine::GameObject::Find("Player");
    if (!_ingamePlayer || !oldSkin || !_rootSkin || !_rootSkate || !board || !_playerCharacterParent)
        return false;

    // The skater's animation driver finds the new character by the old one's name.
    engine::Destroy(oldSkin);
    _ingamePlayerSkin = MakeModel("Characters/" + _playerSelectedPath, *_rootSkin);
    if (!_ingamePlayerSkin) return false;
    _rootSkin->transform().SetLocalPosition({-0.1f, -1.016f, 0.0f});
    _ingamePlayerSkin->name = "Rufus_rig";

    // The scene's own board is the default one: it stays unless another is chosen.
    if (board->name != _skateSelectedPath) {
        engine::Destroy(board);
        _ingameSkate = MakeModel("Skates/" + _skateSelectedPath, *_rootSkate);
        if (!_ingameSkate) return false;
        if (auto* animator = _ingameSkate->GetComponentInChildren<engine::Animator>(true))
            animator->gameObject()->name = "skate";
    }

    if (_hatSelectedPath == "No_hat") return true;
    engine::Log::Info(_playerSelectedPath);
    engine::Transform* container =
        _ingamePlayerSkin->transform().Find(_playerSelectedPath + "_rig/" + kHatContainerPath);
    if (!container) return false;
    _ingameHatContainer = container->gameObject();
    _hatInstantiated = MakeModel("Hats/" + _hatSelectedPath, *container->gameObject());
    return static_cast<bool>(_hatInstantiated);
}

void PersonalisationInformation::CloseTutorialPassed(const std::string& level) {
    const int maxLevel = saveManager ? saveManager->_maxLevelUnlocked : 1;
    if (!TutorialLevels::Passed(level, maxLevel)) return;
    // Closed through the interface, so that the start menu follows as after the close button.
    if (MenuManager* menu = _ingameMenuManager.Get()) menu->CloseTuto();
    if (engine::GameObject* tuto = engine::GameObject::Find("Tuto")) tuto->SetActive(false);
}

void PersonalisationInformation::OnDestroy() {
    if (_first) _spawned = false;
}

// ------------------------------------------------------------------ the level map

namespace {

constexpr float kMapPlaceX = 7132.0f;
constexpr float kMapSlideX = 6722.0f;
constexpr float kMapStep = 400.0f;

void SetPanning(engine::GameObject* map, bool on) {
    if (auto* mover = map ? map->GetComponent<MoveObjectByTouch>() : nullptr) mover->SetEnabled(on);
}

float CameraY() {
    engine::Camera* camera = engine::Camera::Main();
    return camera ? camera->transform().Position().y : 0.0f;
}
float CameraZ() {
    engine::Camera* camera = engine::Camera::Main();
    return camera ? camera->transform().Position().z : 0.0f;
}

}  // namespace

void PersonalisationInformation::PlayMenuMusicUnlessPlaying() {
    MusicSound* music = GetComponent<MusicSound>();
    if (!music || !music->_source) return;
    engine::AudioSource* source = music->_source.Get();
    if (source->isPlaying() && source->clip && source->clip->name() == "Menu") return;
    source->Stop();
    music->playMenuMusic();
}

void PersonalisationInformation::SetUpLevelMap() {
    ShowMapAvatar();
    _doneOnceLevelSelection = true;
    engine::GameObject* menu = engine::GameObject::Find("MenuManager");
    _menuprincipalScript = menu ? menu->GetComponent<MenuPrincipalManager>() : nullptr;
    _levelMap = engine::GameObject::Find("levelMap");
    if (engine::GameObject* map = _levelMap.Get()) PlaceMap(*map);

    const int maxLevel = saveManager ? saveManager->_maxLevelUnlocked : 1;
    _slideFrom = _canTranslate ? _lastLevelPlayedID : 0;
    if (_lastLevelPlayedID != 0 && _lastLevelPlayedID + 1 == maxLevel && _unlockNewLevel) {
        _speedMultiplier = 0.0f;
        StopAllCoroutines();
        _unlockNewLevel = false;
        StartCoroutine(DounlockAnim());
    } else {
        _speedMultiplier = 75.0f;
        PlayMenuMusicUnlessPlaying();
        if (MenuPrincipalManager* map = _menuprincipalScript.Get();
            map && _lastLevelPlayedID != 0 && _slideFrom == 0)
            map->FocusLevel(_lastLevelPlayedID, true);
    }
}

// The map's avatar in the chosen character and hat.
void PersonalisationInformation::ShowMapAvatar() {
    engine::GameObject* winner = engine::GameObject::Find("WinnerRufus");
    if (!winner) return;
    _levelSelectionAvatar = winner;
    DestroyChildren(*winner);
    engine::GameObject* avatar = MakeAvatar(_playerSelectedPath, *winner);
    if (!avatar) return;
    if (engine::GameObject* ch = engine::GameObject::Find("Char")) OnInterfaceLayer(*ch);
    if (_hatSelectedPath == "No_hat") return;
    engine::Transform* head = avatar->transform().Find(_playerSelectedPath + "_rig/" + kHatContainerPath);
    if (!head) return;
    _ingameHatContainer = head->gameObject();
    if (engine::GameObject* hat = MakeModel("Hats/" + _hatSelectedPath, *head->gameObject())) {
        hat->name = _hatSelectedPath;
        OnInterfaceLayer(*hat);
    }
}

// The map opens at the level just played, or at the last one unlocked.
void PersonalisationInformation::PlaceMap(engine::GameObject& map) {
    float x = kMapPlaceX - kMapStep * static_cast<float>(_lastLevelPlayedID);
    if (_lastLevelPlayedID == 1) x = 6732.0f - kMapStep;
    if (_lastLevelPlayedID == 0)
        x = kMapPlaceX -
            kMapStep * static_cast<float>(saveManager ? saveManager->_lastLevelUnlockedStars : 1);
    else
        // Back from a level: the map starts there, not where the remembered focus would slide it.
        engine::Tweens::Kill("ButtonLevelMove");
    map.transform().SetLocalPosition({x, CameraY(), CameraZ()});
}

void PersonalisationInformation::SlideMap() {
    if (_slideFrom == 0 || !_canTranslate) return;
    engine::GameObject* map = _levelMap.Get();
    if (!map) {
        _slideFrom = 0;
        return;
    }
    SetPanning(map, false);
    const glm::vec3 at = map->transform().LocalPosition();
    const glm::vec3 target{kMapSlideX - kMapStep * static_cast<float>(_slideFrom), CameraY(), CameraZ()};
    if (at != target) {
        _timer += engine::Time::deltaTime;
        const float step = engine::Time::deltaTime * 750.0f * _animCurve(_timer) + _speedMultiplier;
        const glm::vec3 d = target - at;
        const float length = glm::length(d);
        map->transform().SetLocalPosition(length <= step ? target : at + d / length * step);
        return;
    }
    if (MenuPrincipalManager* menu = _menuprincipalScript.Get()) menu->FocusLevel(_slideFrom + 1, true);
    if (_lastLevelPlayedID == _slideFrom) _lastLevelPlayedID = 0;
    _slideFrom = 0;
    _canTranslate = false;
    SetPanning(map, true);
    _timer = 0.0f;
}

namespace {

// Reaching the first level of worlds 2, 3 and 4 in easy mode offers the normal mode.
constexpr int kModeOfferLevels[] = {16, 21, 31};
constexpr float kStarFlight = 1.45f;  // seconds from the level played to the new one

// A level button that takes taps, or not.
void SetClickable(ButtonIdentifier& button, bool on) {
    if (auto* b = button.gameObject()->GetComponentInChildren<engine::ui::Button>(true)) b->isEnabled = on;
}

// The new level's button as a padlock until the star reaches it.
void ShowLocked(ButtonIdentifier& button) {
    if (engine::ui::Sprite* s = button._buttonSprite.Get()) s->spriteName = ButtonIdentifier::kLockedSprite;
    if (engine::ui::Label* l = button._buttonLabel.Get()) l->text.clear();
    SetClickable(button, false);
    engine::Log::Info(button.gameObject()->name + " " + std::to_string(button._buttonLevelID));
}

// The star grows out of the played level's button, flies to the new one and shrinks there.
engine::GameObject* LaunchStar(engine::GameObject& container, const glm::vec3& start, const glm::vec3& end) {
    engine::GameObject* star = engine::ModelLibrary::Instantiate("UI/StarUnlocker", &container.transform());
    if (!star) return nullptr;
    OnInterfaceLayer(*star);
    star->transform().SetLocalPosition({start.x, start.y, -10.0f});
    star->transform().SetLocalScale(0.0f);
    engine::Tweens::MoveLocal(star->transform(), end, kStarFlight).SetEase(engine::Ease::InOutSine);
    engine::Tweens::Scale(star->transform(), glm::vec3(3.0f), 0.7f).SetEase(engine::Ease::OutQuad);
    engine::Tweens::Scale(star->transform(), glm::vec3(0.0f), 0.7f)
        .SetEase(engine::Ease::InQuad)
        .SetDelay(0.9f);
    star->SetActive(true);
    return star;
}

// Where the star lands: a burst of stars, and the camera shaken.
void BurstAt(engine::GameObject& container, const glm::vec3& at) {
    if (engine::GameObject* burst =
            engine::ModelLibrary::Instantiate("UI/StarExplosion", &container.transform())) {
        OnInterfaceLayer(*burst);
        burst->transform().SetLocalPosition(at);
        burst->transform().SetLocalScale(3.0f);
        engine::Destroy(burst, 2.0f);
    }
    if (engine::Camera* camera = engine::Camera::Main())
        engine::Tweens::ShakePosition(camera->transform(), 0.5f, glm::vec3(0.025f), 25, 90.0f, true)
            .SetDelay(0.1f);
}

// The map's offer to change to the normal mode opens over the map.
void OpenModeOffer() {
    for (const char* path : {"PanelWantToChangeMode/Panel", "PanelWantToChangeMode/GameMode",
                             "PanelWantToChangeMode/Close_Button"})
        if (engine::GameObject* go = engine::GameObject::Find(path))
            engine::Tweens::Scale(go->transform(), glm::vec3(1.0f), 0.2f).SetEase(engine::Ease::InOutSine);
    engine::GameObject* back = engine::GameObject::Find("PanelWantToChangeMode/Background");
    if (!back) return;
    if (auto* b = back->GetComponent<engine::ui::Button>()) b->isEnabled = true;
    if (auto* sprite = back->GetComponent<engine::ui::Sprite>()) {
        engine::Weak<engine::ui::Sprite> weak = sprite;
        engine::Tweens::To([weak] { return weak ? weak->alpha : 0.0f; },
                           [weak](float a) {
                               if (weak) weak->alpha = a;
                           },
                           0.75f, 0.25f, sprite)
            .SetEase(engine::Ease::OutSine);
    }
}

}  // namespace

void PersonalisationInformation::PlayUnlockSound() {
    if (MusicSound* music = GetComponent<MusicSound>(); music && music->_source) music->_source->Stop();
    if (!_enableFXSounds) return;
    if (auto* sound = GetComponent<engine::AudioSource>()) {
        if (!sound->clip) sound->clip = engine::AudioClips::Load("Sons/Menu/level_unlock");
        sound->Play();
        sound->Play(engine::AudioSource::kDelayRate);
    }
}

// The new level's button shows its world and number again and takes taps.
void PersonalisationInformation::OpenLevelButton(ButtonIdentifier& button) {
    if (engine::ui::Sprite* s = button._buttonSprite.Get())
        s->spriteName = ButtonIdentifier::WorldSprite(button._typeOfLevel);
    AnalyticsData::_lastLevelUnlockedName =
        std::string(ButtonIdentifier::WorldWord(button._typeOfLevel)) + button._levelName;
    if (CustomTracking* tracking = GetComponent<CustomTracking>()) tracking->LevelUnlock();
    if (engine::ui::Label* l = button._buttonLabel.Get()) l->text = std::to_string(button._buttonLevelID);
    SetClickable(button, true);
}

engine::Routine PersonalisationInformation::DounlockAnim() {
    MenuPrincipalManager* menu = _menuprincipalScript.Get();
    PlayUnlockSound();
    const int played = _lastLevelPlayedID;
    ButtonIdentifier* from = menu ? menu->ButtonOfLevel(played) : nullptr;
    ButtonIdentifier* to = menu ? menu->ButtonOfLevel(played + 1) : nullptr;
    engine::GameObject* container = engine::GameObject::Find("Boutons_Levels");
    _ButtonsContainer = container;
    if (!to || !container) {
        _lastLevelPlayedID = 0;
        co_return;
    }
    engine::Weak<ButtonIdentifier> button = to;
    ShowLocked(*to);

    const engine::Transform& space = container->transform();
    auto localOf = [&space](ButtonIdentifier* b) {
        return space.InverseTransformPoint(b->transform().Position());
    };
    const glm::vec3 start = from ? localOf(from) : localOf(to);
    const glm::vec3 end = localOf(to);
    glm::vec3 starAt{end.x, end.y, -10.0f};
    _unlockerStar = LaunchStar(*container, start, starAt);
    // The map may be gone by the end of the wait (a level started at once): only handles past this point.
    engine::Weak<engine::GameObject> buttons = container;
    co_await engine::WaitForSeconds(kStarFlight);

    if (engine::GameObject* s = _unlockerStar.Get()) {
        starAt = s->transform().LocalPosition();
        s->SetActive(false);
    }
    if (!button || !buttons) co_return;
    OpenLevelButton(*button);
    _lastLevelPlayedID = 0;
    BurstAt(*buttons, starAt);

    co_await engine::WaitForSeconds(1.0f);
    PlayMenuMusicUnlessPlaying();
    const int maxLevel = saveManager ? saveManager->_maxLevelUnlocked : 0;
    if (saveManager && saveManager->_gameMode == "easy" &&
        std::find(std::begin(kModeOfferLevels), std::end(kModeOfferLevels), maxLevel) !=
            std::end(kModeOfferLevels))
        OpenModeOffer();
}
