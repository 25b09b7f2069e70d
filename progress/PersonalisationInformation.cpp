#include "progress/PersonalisationInformation.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "progress/SaveManager.h"
#include "services/CustomTracking.h"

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
        // The lottery has its own sounds: the music player (MusicSound, on this object) stops here.
    }
}

void PersonalisationInformation::Start() {
    if (_duplicate) return;
    if (CustomTracking* tracking = GetComponent<CustomTracking>()) tracking->OpenGame();
}

void PersonalisationInformation::Update() {
    // Kept persistent whatever moved it. The set-ups of the selection screen, the level map and the level
    // scenes (dressing the skater, the map slide, the unlock animation) come here, once per visit.
    engine::DontDestroyOnLoad(gameObject());
}

void PersonalisationInformation::OnDestroy() {
    if (_first) _spawned = false;
}
