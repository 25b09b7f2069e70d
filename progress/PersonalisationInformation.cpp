#include "progress/PersonalisationInformation.h"

#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/render/ModelLibrary.h"
#include "progress/SaveManager.h"
#include "services/CustomTracking.h"
#include "services/MusicSound.h"
#include "shop/UIChangeMenu.h"

namespace {

constexpr const char* kHatContainerPath = "HIPS/Spine_01/Spine_02/Neck/Head/HatContainer";
constexpr int kInterfaceLayer = 5;

// Scenes that are not levels: every other scene is set up as a level.
bool IsLevelScene(const std::string& scene) {
    for (const char* menu :
         {"Credits", "Selection", "LeaderBoard", "LevelSelection", "Loto", "LogoOnApplicationStart"})
        if (scene == menu) return false;
    return true;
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
    // The character the end screen shows, with the tears it sheds after a crash.
    engine::GameObject* winner = engine::GameObject::Find("WinnerRufus");
    if (!winner) return false;
    const std::vector<engine::Transform*> shown = winner->transform().Children();
    for (engine::Transform* child : shown) engine::Destroy(child->gameObject());
    engine::Log::Info("avatar alredy changed");
    engine::GameObject* avatar = MakeModel("Characters/" + _playerSelectedPath, *winner);
    if (!avatar) return false;
    avatar->name = _playerSelectedPath;
    avatar->transform().SetLocalScale(14.0f);
    avatar->transform().SetLocalEulerAngles({0.0f, 180.0f, 0.0f});
    if (auto* animator = avatar->GetComponentInChildren<engine::Animator>(true)) animator->Play("rufus_idle");
    OnInterfaceLayer(*avatar);
    engine::Transform* head = avatar->transform().Find(_playerSelectedPath + "_rig/" + kHatContainerPath);
    if (!head) return false;
    engine::GameObject* tears = MakeModel("Tears", *head->gameObject());
    if (!tears) return false;
    tears->transform().SetLocalPosition({0.0f, 0.0f, -0.01f});
    _tearsObject = tears;

    if (MusicSound* music = GetComponent<MusicSound>())
        if (music->_source) music->_source->Stop();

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

    if (_hatSelectedPath != "No_hat") {
        engine::Log::Info(_playerSelectedPath);
        engine::Transform* container =
            _ingamePlayerSkin->transform().Find(_playerSelectedPath + "_rig/" + kHatContainerPath);
        if (!container) return false;
        _ingameHatContainer = container->gameObject();
        _hatInstantiated = MakeModel("Hats/" + _hatSelectedPath, *container->gameObject());
        if (!_hatInstantiated) return false;
    }

    engine::GameObject* ui = engine::GameObject::Find("UI Root");
    if (!ui) return false;
    const std::string level = engine::SceneManager::GetActiveSceneName();
    CloseTutorialPassed(level);
    _doneOnceInGame = true;
    CloseTutorialPassed(level);
    return true;
}

void PersonalisationInformation::CloseTutorialPassed(const std::string& level) {
    const int maxLevel = saveManager ? saveManager->_maxLevelUnlocked : 1;
    const bool passed = (level == "M1N1" && maxLevel > 1) || (level == "M1N2" && maxLevel > 2) ||
                        (level == "M1N3" && maxLevel > 3);
    if (!passed) return;
    // The level interface's own closing (CloseTuto) joins here with the HUD; the panel goes either way.
    if (engine::GameObject* tuto = engine::GameObject::Find("Tuto")) tuto->SetActive(false);
}

void PersonalisationInformation::OnDestroy() {
    if (_first) _spawned = false;
}
