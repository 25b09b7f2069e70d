#include "level/R.h"

#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "gameplay/Player.h"
#include "gameplay/SoundManagerIngame.h"
#include "i18n/Lang.h"
#include "level/Main.h"
#include "level/ObjectiveManager.h"
#include "level/standin/EndGameUIStandIn.h"
#include "level/standin/MenuManagerStandIn.h"
#include "level/standin/TweenComponentStandIn.h"

namespace {

engine::GameObject* Required(const std::string& path) {
    engine::GameObject* go = engine::GameObject::Find(path);
    if (!go) engine::Log::Error("R: no object \"" + path + "\" in the level scene");
    return go;
}

template <class T>
T* On(const std::string& path) {
    engine::GameObject* go = Required(path);
    if (!go) return nullptr;
    T* c = go->GetComponent<T>();
    if (!c) engine::Log::Error("R: \"" + path + "\" lacks the component the level expects");
    return c;
}

// The nth component of a type on an object (the winner figure carries a scale and a position tween).
template <class T>
T* Nth(const std::string& path, std::size_t n) {
    engine::GameObject* go = Required(path);
    if (!go) return nullptr;
    auto all = go->GetComponents<T>();
    return n < all.size() ? all[n] : nullptr;
}

// A path found under any object of that name, wherever the interface places it.
engine::GameObject* Anywhere(const std::string& root, const std::string& rest) {
    for (const auto& go : engine::Engine::Current().ActiveScene().Objects()) {
        if (go->name != root || go->IsDestroyed()) continue;
        if (engine::Transform* t = go->transform().Find(rest)) return t->gameObject();
    }
    engine::Log::Error("R: no object \"" + root + "/" + rest + "\" in the level scene");
    return nullptr;
}

}  // namespace

void R::Awake() {
    get = this;

    main = GetComponent<Main>();
    menu = On<MenuManagerStandIn>("UI Root");
    objManager = On<ObjectiveManager>("ObjectiveManager");
    player = On<Player>("Player");
    _backgroundEndGame = On<TweenComponentStandIn>("EndLevelUI/Background");
    _winnerRufusEndGame = Nth<TweenComponentStandIn>("EndLevelUI/WinnerRufus", 0);
    _winnerRufusPosEndGame = Nth<TweenComponentStandIn>("EndLevelUI/WinnerRufus", 1);
    _typeOfMenuNameEndGame = On<TweenComponentStandIn>("EndLevelUI/TypeOfMenuName");
    _scorePanelEndGame = On<TweenComponentStandIn>("EndLevelUI/ScorePanel");
    _cupcakesAndTimePanelEndGame = On<TweenComponentStandIn>("EndLevelUI/CupcakesAndTimePanel");
    _objectivesPanelEndGame = On<TweenComponentStandIn>("EndLevelUI/ObjectivesPanel");
    _endGameUI = On<EndGameUIStandIn>("EndLevelUI");
    if (engine::GameObject* icon = Anywhere("LabelCupcake", "Cupcake")) {
        _cupcakesTweenScale = icon->GetComponent<TweenComponentStandIn>();
        if (_cupcakesTweenScale) {
            _cupcakesTweenScale->ResetToBeginning();
            _cupcakesTweenScale->SetEnabled(false);
        }
    }

    _cupcakesparticles = Anywhere("LabelCupcake", "cupcakeUIFX");
    if (player) _soundManager = player->GetComponent<SoundManagerIngame>();

    Lang::Init();
    if (objManager) objManager->Init();
    if (menu) menu->Init();
    if (_endGameUI) _endGameUI->Init();
}

void R::OnDestroy() {
    if (get == this) get = nullptr;
}
