/*
 * Changes the game's language in two ways that share Lang::currentLang. In the options, RightLang
 * and LeftLang move an index through the list and ResetScene reloads the map if the result differs
 * from the language at first enable. Choose sets a language directly and starts loading the first
 * level. In both, leaving_ lets only one load begin.
 */
#include "frontend/ChangeLang.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/platform/ArabicShaper.h"
#include "engine/ui/Label.h"
#include "engine/ui/Widget.h"
#include "frontend/MenuPrincipalManager.h"
#include "i18n/Lang.h"
#include "progress/SaveManager.h"

std::string ChangeLang::OwnName(const std::string& code) {
    if (code == "en") return "English";
    if (code == "fr") return "Français";
    if (code == "de") return "Deutsch";
    if (code == "es") return "Español";
    if (code == "ar") return engine::ArabicShaper::Shape("العربية");
    return {};
}

void ChangeLang::OnEnable() {
    // Later enables keep the index and _actualLang, the language ResetScene compares against.
    if (enabledOnce_) return;
    enabledOnce_ = true;
    _langues = {"en", "fr", "es", "de", "ar"};
    _actualLang = Lang::currentLang;
    const auto it = std::find(_langues.begin(), _langues.end(), Lang::currentLang);
    // A language outside the list starts the index at 0, English, without changing
    // Lang::currentLang.
    _compteur = it == _langues.end() ? 0 : static_cast<int>(it - _langues.begin());
    Show();
}

void ChangeLang::Show() {
    if (engine::ui::Label* label = _lang.Get()) label->text = OwnName(_langues[_compteur]);
}

void ChangeLang::RightLang() {
    if (_langues.empty()) return;
    // The remainder wraps the end to the start: from index 4 of 5, 5 % 5 gives 0.
    _compteur = (_compteur + 1) % static_cast<int>(_langues.size());
    Lang::currentLang = _langues[_compteur];
    Show();
}

void ChangeLang::LeftLang() {
    if (_langues.empty()) return;
    const int n = static_cast<int>(_langues.size());
    // Adding n first keeps the value from going negative: from index 0 of 5, (0 + 5 - 1) % 5 gives
    // 4.
    _compteur = (_compteur + n - 1) % n;
    Lang::currentLang = _langues[_compteur];
    Show();
}

void ChangeLang::ResetScene() {
    // Cycling away and back to the starting language needs no reload, so closing the options then
    // does nothing.
    if (leaving_ || _langues.empty() || _langues[_compteur] == _actualLang) return;
    leaving_ = true;
    if (MenuPrincipalManager* map = MenuPrincipalManager::_singleton)
        if (engine::GameObject* loading = map->_LoadingScreen.Get()) loading->SetActive(true);
    // Saved now rather than with the next save: a player who closes the game on the map keeps the choice.
    if (SaveManager* save = SaveManager::singleton) save->SaveGame();
    engine::SceneManager::LoadScene(kLevelMap);
}

void ChangeLang::Choose(const std::string& code) {
    // One choice starts one load, however many buttons are pressed while it runs.
    if (leaving_) return;
    leaving_ = true;
    Lang::currentLang = code;
    engine::SceneManager::LoadSceneAsync(kFirstLevel);
    if (engine::GameObject* loading = engine::GameObject::Find("UI Root/LoadingScreen")) {
        loading->SetActive(true);
        if (auto* widget = loading->GetComponent<engine::ui::Widget>())
            widget->alpha = 1.0f;
        else
            engine::Log::Warning("ChangeLang: \"UI Root/LoadingScreen\" has nothing to show");
    }
}
