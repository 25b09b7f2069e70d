#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"

namespace engine::ui {
class Label;
class Sprite;
}  // namespace engine::ui

class UIObjective;

// The level's interface, on "UI Root": the heads-up display while skating (trick score, landing grade,
// level score count-up, combo, timer, special-item counter, objective banner and flashes), the objectives
// recap of a won level, the hearts labels, and the tutorials and start menu that open every level. It alone
// shows and hides the HUD. Where the HUD's parts stand is HudLayout's.
// R calls Init once; the skater writes labelScore and labelFinalScore and calls the landing operations;
// the cupcake pick-up writes labelCupcake; the HUD buttons call the input entry points.
class MenuManager : public engine::Component {
public:
    // ---- HUD widgets (set by the scene)
    engine::Weak<engine::ui::Label> labelPlaquage;  // landing grade
    engine::Weak<engine::ui::Label> labelScore;     // running trick score
    engine::Weak<engine::ui::Label> labelMult;      // the grade's multiplier
    engine::Weak<engine::ui::Label> labelFinalScore;
    engine::Weak<engine::ui::Label> labelTotalScore;
    engine::Weak<engine::ui::Label> labelCupcake;
    engine::Weak<engine::ui::Label> labelTimerLevel;
    engine::Weak<engine::ui::Label> labelCombo;
    engine::Weak<engine::ui::Label> labelComboTxt;

    bool okShowScore = false;            // the running trick score may show (false during a landing)
    bool onTweenTotalScore = false;      // the level score is counting up
    bool onWaitAfterObjectives = false;  // the start menu waits for the first input

    engine::Weak<UIObjective> panelObj1;
    engine::Weak<UIObjective> panelObj2;
    engine::Weak<UIObjective> panelObj3;
    engine::Weak<engine::GameObject> miniPanelObj;  // objective banner; its second child has the label

    // Fonts of the grades OK, GOOD and PERFECT.
    std::string _passableFont = "GradeOK";
    std::string _bienFont = "GradeGood";
    std::string _parfaitFont = "GradePerfect";

    // Effect spawn points and the templates copied there.
    engine::Weak<engine::GameObject> _flashParticles;
    engine::Weak<engine::GameObject> _particleComboGood;
    engine::Weak<engine::GameObject> _particleComboPerfect;
    engine::Weak<engine::GameObject> _particleCombo;
    engine::Weak<engine::GameObject> _particleTemplateFlash;
    engine::Weak<engine::GameObject> _particleTemplateComboGood;
    engine::Weak<engine::GameObject> _particleTemplateComboPerfect;
    engine::Weak<engine::GameObject> _particleTemplateCombo;

    // The HUD's groups that HudLayout places (set by the scene).
    engine::Weak<engine::GameObject> _pushButtonGB;
    engine::Weak<engine::GameObject> _jumpButtonGB;
    engine::Weak<engine::GameObject> _pauseButtonGB;
    engine::Weak<engine::GameObject> _labelCupackeGB;
    engine::Weak<engine::GameObject> _labelTotalScoreGB;
    engine::Weak<engine::GameObject> _collectableObjectifPanel;

    // Special-item counter: the icon's holder, the count, " / " and the number required.
    engine::Weak<engine::GameObject> _assetToCollect;
    engine::Weak<engine::GameObject> _objCount;
    engine::Weak<engine::GameObject> _objCountTotal;
    int _countObj = 0;
    int _countObjMax = 0;
    engine::Weak<engine::GameObject> _obj1GO;
    engine::Weak<engine::GameObject> _obj2GO;
    engine::Weak<engine::GameObject> _obj3GO;
    std::string _typeObject;  // "Piles", "Pieces", "Casques", "Clefs"; empty without an item objective

    // ---- set by the component
    int _flashedOnce = 0;
    engine::Weak<engine::ui::Label> labelEasy;
    engine::Weak<engine::ui::Label> labelNormal;
    engine::Weak<engine::ui::Label> _timeHeartsLabel;
    engine::Weak<engine::ui::Label> _countHeartsLabel;

    // Start menu and tutorials.
    engine::Weak<engine::ui::Sprite> buttonPlay;  // "ObjHUD/StartGame"
    engine::Weak<engine::ui::Sprite> background1;
    engine::Weak<engine::ui::Sprite> background2;
    engine::Weak<engine::ui::Label> label1;
    engine::Weak<engine::ui::Label> label2;
    engine::Weak<engine::ui::Label> labelAction1;
    engine::Weak<engine::ui::Label> labelAction2;
    engine::Weak<engine::ui::Sprite> fakeButton1;
    engine::Weak<engine::ui::Sprite> fakeButton2;
    engine::Weak<engine::ui::Sprite> buttonCloseTuto;

    // Raised by the HUD's pause button; the pause menu subscribes its toggle.
    engine::Event<> onPausePressed;

    // ---- set-up and the HUD
    void Init();
    void ShowLabelScore();
    void SetLabelPlaquage(int typePlaquage);
    void FadeLabelPlaquage(int typePlaquage);
    void FadeFinalScore();
    void EndTrick();
    void EndTotalScore();
    void UpdateCombo(int combo);
    void ShowMiniObj(int idObj);
    void AddMoreToScoreSpecialObject();
    void ShowEndMenu();
    void ValidateObjectives();
    void PushPressDown();
    void JumpKeyPress();
    void JumpKeyRel();
    void PauseButtonPressed();
    void setLabelMode();

    // ---- tutorials and start menu
    void InitStartMenu();
    void ShowTuto1();
    // The first tutorial placed again for a window that turned from wide to narrow or back while it shows.
    void FollowTuto1Shape();
    void ShowTuto2();
    void CloseTuto();
    void ShowStartMenu();
    void SetWaitInputObjectives();
    void HideObjectivesOnButtonPress();
    void HideObjectives();
    // Hides the start menu's backdrop and start button and shows the HUD; every way of starting the level
    // runs it, so the HUD comes up however the player starts.
    void CloseObjectivesMenuUI();
    // The HUD shows from the run's start until its end, and not while the game is paused. The pause menu and
    // the end screen call this when they change.
    void RefreshHud();
    // The tutorial's close button has grown and waits for a press (W, N, Enter and the controls that start
    // the level close it too).
    bool TutorialClosable() const { return tutorialClosable_; }

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    // The main button (Space, the gamepad's south button) presses the focused button of the tutorial and
    // of the start menu, as Enter does.
    void MainButtonInMenu();
    void LookUpTutorial(bool twoParts);
    void PlaceTuto1();
    void StartFromMenu();
    void SpawnItemIcon();
    void LevelScoreDisplay();
    bool ScoreAtRest(const engine::ui::Label& total);
    void ObjectiveFlashes();
    void Hearts();
    bool SavedDone(int objective) const;
    bool ItemCounterUsed() const { return !_typeObject.empty() && !SavedDone(0); }
    UIObjective* Panel(int k) const;
    engine::Routine ShowStartMenuAfterTuto();

    std::string level_;
    bool started_ = false;           // the run has left the start menu
    bool tutorialClosable_ = false;  // the tutorial's close button has grown
    bool tutorialClosed_ = false;
    bool hudStarted_ = false;  // the run has started, however it was started
    std::vector<std::uint64_t> restTweens_;  // the score label's running tweens back to its rest size
    // The first tutorial: when it began (-1 before), the layout it plays, and its parts' wide places.
    float tuto1StartedAt_ = -1.0f;
    bool tuto1Narrow_ = false;
    std::vector<glm::vec3> tuto1WideAt_;
};
