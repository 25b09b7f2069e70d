#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine::ui {
class TweenAlpha;
class TweenPosition;
class TweenScale;
}  // namespace engine::ui

class EndGameUI;
class Main;
class MenuManager;
class ObjectiveManager;
class Player;
class SoundManagerIngame;

// The registry of a level scene, on the same object as Main: the level's components reach one another
// through R::get. Filled when the level is created, never changed afterwards; get is cleared when the
// registry goes with its scene.
class R : public engine::Component {
public:
    inline static R* get = nullptr;

    engine::Weak<MenuManager> menu;
    engine::Weak<Main> main;
    engine::Weak<Player> player;
    engine::Weak<ObjectiveManager> objManager;
    engine::Weak<EndGameUI> _endGameUI;
    engine::Weak<engine::ui::TweenAlpha> _backgroundEndGame;
    engine::Weak<engine::ui::TweenScale> _winnerRufusEndGame;
    engine::Weak<engine::ui::TweenPosition> _winnerRufusPosEndGame;
    engine::Weak<engine::ui::TweenScale> _typeOfMenuNameEndGame;
    engine::Weak<engine::ui::TweenScale> _scorePanelEndGame;
    engine::Weak<engine::ui::TweenScale> _cupcakesAndTimePanelEndGame;
    engine::Weak<engine::ui::TweenScale> _objectivesPanelEndGame;
    engine::Weak<engine::ui::TweenScale> _cupcakesTweenScale;
    engine::Weak<engine::GameObject> _cupcakesparticles;
    engine::Weak<SoundManagerIngame> _soundManager;

    void Awake() override;
    void OnDestroy() override;
};
