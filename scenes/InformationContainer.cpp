#include "scenes/InformationContainer.h"

#include <string>

#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/platform/AnalyticsJournal.h"
#include "progress/AllUnlockableElements.h"
#include "progress/ComfortSettings.h"
#include "progress/DevelopmentShortcut.h"
#include "progress/PersonalisationInformation.h"
#include "progress/SaveManager.h"
#include "services/AdsFunctions.h"
#include "services/AnalyticsSettings.h"
#include "services/CustomTracking.h"
#include "services/MusicSound.h"
#include "services/SDKInitialisation.h"

namespace game {

void MakeInformationContainer(engine::Scene& scene) {
    engine::GameObject* container = scene.CreateObject("InformationContainer");
    ComfortSettings::Reload();
    // Inactive while it is assembled, so that the player information wakes with its siblings in place.
    container->SetActive(false);
    auto* info = container->AddComponent<PersonalisationInformation>();
    info->_playerSelectedPath = "Rufus";
    info->_skateSelectedPath = "skate";
    info->_hatSelectedPath = "No_hat";
    info->_listOfTricksSelected = PersonalisationInformation::NewPlayerTricks();
    container->AddComponent<SaveManager>();
    container->AddComponent<AllUnlockableElements>();
    // The music plays on a source of its own child, apart from the sounds the container's other parts play.
    auto* music = container->AddComponent<MusicSound>();
    auto* musicSource = scene.CreateObject("Music", container)->AddComponent<engine::AudioSource>();
    musicSource->loop = true;
    musicSource->channel = engine::AudioSource::Channel::Music;
    music->_source = musicSource;
    // The level map's unlock show plays its sound on the container's own source (its clip is made when
    // first played: start-up stays short).
    container->AddComponent<engine::AudioSource>()->playOnAwake = false;
    container->AddComponent<CustomTracking>();
    container->AddComponent<AdsFunctions>();
#ifndef NDEBUG
    container->AddComponent<DevelopmentShortcut>();
#endif
    container->SetActive(true);
    scene.CreateObject("SDKInitialisation")->AddComponent<SDKInitialisation>();
}

void LoadSaveAtStartUp() {
    SaveManager* save = SaveManager::singleton;
    if (!save) {
        engine::Log::Error("No InformationContainer yet: the save was not read");
        return;
    }
    save->LoadGame();
    save->SaveGame();
}

std::unique_ptr<engine::AnalyticsClient> MakeAnalyticsClient() {
    engine::AnalyticsJournal::Options options;
    options.file = std::string(AnalyticsSettings::kJournalFile);
    options.address = std::string(AnalyticsSettings::kAddress);
    return std::make_unique<engine::AnalyticsJournal>(std::move(options));
}

}  // namespace game
