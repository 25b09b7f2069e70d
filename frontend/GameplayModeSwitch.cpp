/*
 * Keeps the mode button, its labels, the map art and the sky in step with the mode stored in the
 * save. The save is the source of truth: Show reads it every frame and redoes the look only when
 * it differs from the last one shown. SwitchGameMode changes the save in memory, refreshes the
 * look, informs tracking and the level buttons, and writes the save last.
 */
#include "frontend/GameplayModeSwitch.h"

#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/render/Camera.h"
#include "engine/ui/Label.h"
#include "engine/ui/Sprite.h"
#include "frontend/MenuPrincipalManager.h"
#include "i18n/Lang.h"
#include "progress/SaveManager.h"
#include "services/AnalyticsData.h"
#include "services/CustomTracking.h"

namespace {

struct ModeLook {
    const char* button;
    float easyAlpha, normalAlpha;
    const char* map;
    glm::vec4 sky;
};

// The looks are static, so the returned pointer stays valid after the call. Null means a mode with
// no look, and Show then leaves the screen alone.
const ModeLook* LookOf(const std::string& mode) {
    static const ModeLook easy{"button_easyMode", 1.0f, 0.5f, "BG_mapeasy", {0.73f, 0.96f, 0.95f, 1.0f}};
    static const ModeLook hard{"button_normalMode", 0.5f, 1.0f, "BG_map", {0.63f, 0.8f, 0.98f, 1.0f}};
    if (mode == "easy") return &easy;
    if (mode == "hard") return &hard;
    return nullptr;
}

engine::ui::Label* LabelBelow(const engine::Component& c, const char* name) {
    engine::Transform* t = c.transform().Find(name);
    return t ? t->gameObject()->GetComponent<engine::ui::Label>() : nullptr;
}

}  // namespace

void GameplayModeSwitch::OnEnable() {
    if (engine::ui::Label* l = LabelBelow(*this, "LabelEasy")) l->text = Lang::Get("easy").value_or("easy");
    if (engine::ui::Label* l = LabelBelow(*this, "LabelNormal"))
        l->text = Lang::Get("normal").value_or("normal");
    // Forgetting the last look makes Show apply it again after a re-enable, even when the mode has
    // not changed.
    _shown.clear();
    Show();
}

void GameplayModeSwitch::Update() {
    Show();
}

void GameplayModeSwitch::Show() {
    SaveManager* save = SaveManager::singleton;
    if (!save) return;
    // A save without a mode starts as "hard" and is written at once, so this branch does not run
    // again on the next frame.
    if (save->_gameMode.empty()) {
        save->_gameMode = "hard";
        save->SaveGame();
    }
    // Refreshed before the early return, so a toggle starts from the stored mode even if other
    // code changed it.
    _switchGameMode = save->_gameMode == "easy";
    // The look only changes with the mode: nothing to redo on the other frames.
    if (save->_gameMode == _shown) return;
    const ModeLook* look = LookOf(save->_gameMode);
    if (!look) return;
    _shown = save->_gameMode;
    if (auto* sprite = GetComponent<engine::ui::Sprite>()) {
        sprite->spriteName = look->button;
        sprite->SetDimensions(250, 200);
    }
    if (engine::ui::Label* l = LabelBelow(*this, "LabelEasy")) l->alpha = look->easyAlpha;
    if (engine::ui::Label* l = LabelBelow(*this, "LabelNormal")) l->alpha = look->normalAlpha;
    if (engine::GameObject* map = _levelMap.Get())
        if (auto* art = map->GetComponent<engine::ui::Sprite>()) art->spriteName = look->map;
    if (engine::Camera* camera = engine::Camera::Main()) camera->backgroundColor = look->sky;
}

void GameplayModeSwitch::SwitchGameMode() {
    SaveManager* save = SaveManager::singleton;
    if (!save) return;
    _switchGameMode = !_switchGameMode;
    save->_gameMode = _switchGameMode ? "easy" : "hard";
    Show();
    // These shared fields are filled before ChangedMode is called, so they already hold the new
    // mode by then.
    AnalyticsData::_typeOfScene = engine::SceneManager::GetActiveSceneName();
    AnalyticsData::_gameMode = save->_gameMode;
    AnalyticsData::_levelMax = save->_maxLevelUnlocked;
    if (engine::GameObject* menu = engine::GameObject::Find("MenuManager")) {
        if (auto* tracking = menu->GetComponent<CustomTracking>()) tracking->ChangedMode();
        // The level buttons' easy markers follow the new mode.
        if (auto* map = menu->GetComponent<MenuPrincipalManager>()) map->RedoButtonsCheck();
    }
    save->SaveGame();
}
