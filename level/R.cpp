#include "level/R.h"

#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/ui/TweenAlpha.h"
#include "engine/ui/TweenPosition.h"
#include "engine/ui/TweenScale.h"
#include "gameplay/Player.h"
#include "gameplay/PlayerMovement.h"
#include "gameplay/SoundManagerIngame.h"
#include "i18n/Lang.h"
#include "level/Main.h"
#include "level/ObjectiveManager.h"
#include "ui/level/EndGameUI.h"
#include "ui/level/MenuManager.h"

namespace {

// A path found under any object named as its first part, wherever the interface places it: the end screen
// may stand on its own or lie under "UI Root".
engine::GameObject* Anywhere(const std::string& path) {
    const auto slash = path.find('/');
    const std::string root = path.substr(0, slash);
    const std::string rest = slash == std::string::npos ? std::string() : path.substr(slash + 1);
    for (const auto& go : engine::Engine::Current().ActiveScene().Objects()) {
        if (go->name != root || go->IsDestroyed()) continue;
        if (rest.empty()) return go.get();
        if (engine::Transform* t = go->transform().Find(rest)) return t->gameObject();
    }
    engine::Log::Error("R: no object \"" + path + "\" in the level scene");
    return nullptr;
}

template <class T>
T* On(const std::string& path) {
    engine::GameObject* go = Anywhere(path);
    if (!go) return nullptr;
    T* c = go->GetComponent<T>();
    if (!c) engine::Log::Error("R: \"" + path + "\" lacks the component the level expects");
    return c;
}

}  // namespace

void R::Awake() {
    get = this;

    main = GetComponent<Main>();
    menu = On<MenuManager>("UI Root");
    objManager = On<ObjectiveManager>("ObjectiveManager");
    // The older controller's test scene has its own skater component and none of these.
    if (engine::GameObject* skater = Anywhere("Player"); skater && !skater->GetComponent<PlayerMovement>())
        player = On<Player>("Player");
    _backgroundEndGame = On<engine::ui::TweenAlpha>("EndLevelUI/Background");
    _winnerRufusEndGame = On<engine::ui::TweenScale>("EndLevelUI/WinnerRufus");
    _winnerRufusPosEndGame = On<engine::ui::TweenPosition>("EndLevelUI/WinnerRufus");
    _typeOfMenuNameEndGame = On<engine::ui::TweenScale>("EndLevelUI/TypeOfMenuName");
    _scorePanelEndGame = On<engine::ui::TweenScale>("EndLevelUI/ScorePanel");
    _cupcakesAndTimePanelEndGame = On<engine::ui::TweenScale>("EndLevelUI/CupcakesAndTimePanel");
    _objectivesPanelEndGame = On<engine::ui::TweenScale>("EndLevelUI/ObjectivesPanel");
    _endGameUI = On<EndGameUI>("EndLevelUI");
    _cupcakesTweenScale = On<engine::ui::TweenScale>("LabelCupcake/Cupcake");
    if (_cupcakesTweenScale) {
        _cupcakesTweenScale->ResetToBeginning();
        _cupcakesTweenScale->SetEnabled(false);
    }

    _cupcakesparticles = Anywhere("LabelCupcake/cupcakeUIFX");
    if (player) _soundManager = player->GetComponent<SoundManagerIngame>();

    // The tables are read once a run: every level after the first finds them built.
    if (!Lang::Initialised()) Lang::Init();
    if (objManager) objManager->Init();
    if (menu) menu->Init();
    if (_endGameUI) _endGameUI->Init();
}

void R::OnDestroy() {
    if (get == this) get = nullptr;
}
