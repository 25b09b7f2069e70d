/*
 * Switches to the level map behind an optional loading screen, undoing both changes if the load is
 * refused.
 */
#include "frontend/BackToMap.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"

void BackToMap(bool& leaving, std::string_view who, engine::Weak<engine::GameObject> loading) {
    if (leaving) return;
    // Set before loading, so that a repeated call returns early.
    leaving = true;
    if (loading) loading->SetActive(true);
    if (!engine::SceneManager::LoadScene("LevelSelection")) {
        engine::Log::Warning(std::string(who) + ": no scene \"LevelSelection\" to go back to");
        // Tested again because the weak reference may have emptied since the first test.
        if (loading) loading->SetActive(false);
        leaving = false;
    }
}
