/*
 * Handles the ways out of the credits: back to the map, or on to the store page. The pause event
 * reaches Back only between OnEnable and OnDisable, and Back ends in the same GoToMenuLevels that
 * can be called directly.
 */
#include "frontend/CreditsManager.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/UIRoot.h"
#include "frontend/BackToMap.h"
#include "frontend/CreditsSettings.h"
#include "frontend/ParentalGate.h"
#include "gameplay/InputManager.h"

void CreditsManager::Awake() {
    _LoadingScreen = engine::GameObject::Find("LoadingScreen");
    if (!_LoadingScreen) return;
    // The reference is taken before the screen is hidden, so GoToMenuLevels can hand it to
    // BackToMap without searching again.
    _LoadingScreen->SetActive(false);
    if (engine::ui::UIRoot::IsNarrow()) _LoadingScreen->transform().SetLocalScale(glm::vec3(kNarrowLoadingScale));
}

void CreditsManager::OnEnable() { InputManager::pauseEvent.Add(this, &CreditsManager::Back); }

void CreditsManager::OnDisable() { InputManager::pauseEvent.Remove(this, &CreditsManager::Back); }

void CreditsManager::Back() {
    // Escape inside the grown-ups' check only closes the check.
    if (ParentalGate* gate = ParentalGate::Current(); gate && gate->IsOpen()) return;
    GoToMenuLevels();
}

void CreditsManager::GoToMenuLevels() {
    // leaving_ is shared by both routes into this method, so they work on one state.
    BackToMap(leaving_, "Credits", _LoadingScreen);
}

void CreditsManager::GoToPlayStoreForKestrel() {
    if (ParentalGate* gate = ParentalGate::Current())
        gate->Request(std::string(CreditsSettings::kKestrelStoreAddress));
    else
        engine::Log::Warning("Credits: no grown-ups' check in this scene; the store page stays closed");
}
