#pragma once

#include "engine/core/Component.h"
#include "engine/core/Routine.h"

// The level run: whether play is on, the level clock (scaled time), the score and cupcakes of the run,
// and its two endings, the win (the finish volume) and the crash (the skater or a crash volume; a run
// crashes once, whoever reports it first).
class Main : public engine::Component {
public:
    int totalScore = 0;
    int hiddenScore = 0;
    int totalCupcake = 0;
    float timerLevel = 0.0f;
    float finalTimerLevel = 0.0f;
    bool onPlay = false;
    bool hasEnded = false;

    void StartLevel();
    void EndLevel();
    void PlayerCrash();

    void Update() override;

private:
    engine::Routine RevealAfterCrash();
    void RevealEndScreen();
};
