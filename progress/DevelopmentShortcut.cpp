/*
 * Polls the optional key hook on each update; without a save manager the scene still loads and
 * only deletion is skipped.
 */
#include "progress/DevelopmentShortcut.h"

#include "engine/core/SceneManager.h"
#include "progress/SaveManager.h"

void DevelopmentShortcut::Update() {
    if (tKeyPressed && tKeyPressed()) DeleteSaveAndOpenMap();
}

void DevelopmentShortcut::DeleteSaveAndOpenMap() {
    if (SaveManager::singleton) SaveManager::singleton->DeleteSavedGame();
    engine::SceneManager::LoadScene("LevelSelection");
}
