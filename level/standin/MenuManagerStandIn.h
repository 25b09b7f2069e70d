#pragma once

#include <string>
#include <vector>

#include "engine/core/Component.h"

// Stands in for the HUD and start menu on "UI Root" until the interface lands. It keeps the labels the
// skater writes, the grade and combo it shows, and the start menu's wait: the objectives take 1.15 s to
// grow, then the first W or N key, HideObjectivesOnButtonPress or the HUD's push button starts the run.
class MenuManagerStandIn : public engine::Component {
public:
    struct Label {
        std::string text;
    };

    // When the start menu begins waiting for the first input, from the level's creation.
    float waitAfterObjectivesSeconds = 1.15f;

    Label labelScore;
    Label labelFinalScore;
    Label labelCupcake;
    bool onWaitAfterObjectives = false;

    int lastPlaquageNote = -1;
    int lastCombo = 0;
    int showLabelScoreCount = 0;
    bool endMenuShown = false;
    bool runStarted = false;

    void Init();
    void ShowLabelScore() { ++showLabelScoreCount; }
    void UpdateCombo(int combo) { lastCombo = combo; }
    void SetLabelPlaquage(int note) { lastPlaquageNote = note; }
    void ShowEndMenu() { endMenuShown = true; }
    // An objective met during play (its id), and a special item picked up.
    void ShowMiniObj(int idObj) { miniObjShown.push_back(idObj); }
    void AddMoreToScoreSpecialObject() { ++specialObjects; }
    std::vector<int> miniObjShown;
    int specialObjects = 0;

    // Starts the run if the start menu waits.
    void HideObjectivesOnButtonPress();
    // The HUD's push button: starts the run if the start menu waits, then pushes.
    void PushPressDown();

    void Update() override;

private:
    void StartFromMenu();
};
