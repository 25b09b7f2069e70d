#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"

class EndGameUIStandIn;
class Main;
class MenuManagerStandIn;
class ObjectiveManager;
class Player;
class SoundManagerIngame;
class TweenComponentStandIn;

// The registry of a level scene, on the same object as Main: the level's components reach one another
// through R::get. Filled when the level is created, never changed afterwards; get is cleared when the
// registry goes with its scene.
class R : public engine::Component {
public:
    inline static R* get = nullptr;

    engine::Weak<MenuManagerStandIn> menu;
    engine::Weak<Main> main;
    engine::Weak<Player> player;
    engine::Weak<ObjectiveManager> objManager;
    engine::Weak<EndGameUIStandIn> _endGameUI;
    engine::Weak<TweenComponentStandIn> _backgroundEndGame;
    engine::Weak<TweenComponentStandIn> _winnerRufusEndGame;
    engine::Weak<TweenComponentStandIn> _winnerRufusPosEndGame;
    engine::Weak<TweenComponentStandIn> _typeOfMenuNameEndGame;
    engine::Weak<TweenComponentStandIn> _scorePanelEndGame;
    engine::Weak<TweenComponentStandIn> _cupcakesAndTimePanelEndGame;
    engine::Weak<TweenComponentStandIn> _objectivesPanelEndGame;
    engine::Weak<TweenComponentStandIn> _cupcakesTweenScale;
    engine::Weak<engine::GameObject> _cupcakesparticles;
    engine::Weak<SoundManagerIngame> _soundManager;

    void Awake() override;
    void OnDestroy() override;
};
