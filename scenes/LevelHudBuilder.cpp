#include "scenes/LevelHudBuilder.h"

#include <algorithm>
#include <string>
#include <tuple>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventTrigger.h"
#include "engine/ui/HitBox.h"
#include "engine/ui/Label.h"
#include "engine/ui/Panel.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/TweenAlpha.h"
#include "engine/ui/TweenPosition.h"
#include "engine/ui/TweenScale.h"
#include "engine/ui/UIRoot.h"
#include "engine/ui/WidgetBuilder.h"
#include "gameplay/PushButtonSprite.h"
#include "i18n/ArabeRotation.h"
#include "level/U.h"
#include "scenes/Palette.h"
#include "ui/comfort/GradeMarks.h"
#include "ui/level/HudLayout.h"
#include "ui/level/KeyPrompt.h"
#include "ui/level/MenuManager.h"
#include "ui/level/TutorialLevels.h"
#include "ui/level/UIObjective.h"
#include "ui/level/autoDestroyParticle.h"

namespace {

using engine::GameObject;
using engine::Weak;
using namespace engine::ui;

using palette::kInk;
using palette::kWhite;

// Drawing order of the interface's layers.
constexpr int kHudDepth = 0;
constexpr int kStartMenuDepth = 10;
constexpr int kTutorialDepth = 20;
constexpr int kBannerDepth = 30;
constexpr int kEffectDepth = -1;  // behind the texts they celebrate

// Far enough below any level that the level's camera never sees the interface.
constexpr float kInterfaceDepthBelow = -10000.0f;

// A label kept within a width: longer texts (other languages) get smaller letters, not wider.
Label* FittedLabel(const WidgetBuilder& b, const std::string& name, GameObject* parent,
                   const std::string& text, glm::vec2 at, int size, int width, const std::string& font,
                   glm::vec4 color, int depth = 2) {
    Label* l = b.LabelAt(name, parent, text, at, size, depth, font, color);
    l->overflowMethod = Label::Overflow::ShrinkContent;
    l->width = width;
    return l;
}

// The keys or buttons of an action, named beside a picture of its control, for the device in hand.
Label* Prompt(const WidgetBuilder& b, GameObject* parent, glm::vec2 at, Pivot pivot,
              const std::string& action, std::vector<engine::Key> keys,
              std::vector<engine::GamepadControl> buttons) {
    Label* l = b.LabelAt("KeyPrompt", parent, "", at, 28, 6);
    l->pivot = pivot;
    auto* prompt = l->gameObject()->AddComponent<KeyPrompt>();
    prompt->action = action;
    prompt->keys = std::move(keys);
    prompt->buttons = std::move(buttons);
    return l;
}

// ---------------------------------------------------------------- effects (2D bursts copied where needed)

// A burst of light with stars flying out, fading away; the copy removes itself.
GameObject* Effect(const WidgetBuilder& b, const std::string& name, GameObject* parent, glm::vec4 tint,
                   float size, int stars, float reach) {
    Panel* fx = b.AddPanel(name, parent, kEffectDepth);
    GameObject* go = fx->gameObject();
    auto* fade = go->AddComponent<TweenAlpha>();
    fade->from = 1.0f;
    fade->to = 0.0f;
    fade->delay = 0.3f;
    fade->duration = 0.35f;
    go->AddComponent<autoDestroyParticle>();

    Sprite* burst = b.SpriteAt("Burst", go, "burst", {0, 0}, {size, size}, 0);
    burst->color = tint;
    auto* pop = burst->gameObject()->AddComponent<TweenScale>();
    pop->from = glm::vec3(0.2f);
    pop->to = glm::vec3(1.2f);
    pop->duration = 0.4f;
    pop->ease = engine::Ease::OutBack;
    for (int i = 0; i < stars; ++i) {
        const float a = glm::radians(90.0f + 360.0f * static_cast<float>(i) / static_cast<float>(stars));
        Sprite* star = b.SpriteAt("Star", go, "star", {0, 0}, {size * 0.18f, size * 0.18f}, 1);
        auto* fly = star->gameObject()->AddComponent<TweenPosition>();
        fly->from = glm::vec3(0.0f);
        fly->to = glm::vec3(std::cos(a) * reach, std::sin(a) * reach, 0.0f);
        fly->duration = 0.55f;
        fly->ease = engine::Ease::OutQuad;
    }
    return go;
}

// ---------------------------------------------------------------- the HUD

// The first two rows: the level score, the run's cupcakes, an item objective's count, the clock and the pause
// button.
void BuildScoreRows(const WidgetBuilder& b, GameObject* hud, HudLayout& layout, MenuManager& menu) {
    // Level score, top left, beside a star. While it counts it swells, within its own box: it never grows
    // over the cupcakes below it or the banner beside it.
    GameObject* total = b.Object("TotalScore", hud);
    b.SpriteAt("Star", total, "star", {-85, 14}, {60, 60}, 1);
    Label* totalLabel = FittedLabel(b, "Label", total, "0", {-45, 14}, 70, 220, "InterfaceOutline", kWhite);
    totalLabel->height = 100;
    totalLabel->pivot = Pivot::Left;
    layout.totalScore = menu._labelTotalScoreGB = total;
    menu.labelTotalScore = totalLabel;

    // Cupcakes of the run, under it; the icon bounces at each pick-up and the pick-up effect starts there.
    Label* cupcakes = b.LabelAt("LabelCupcake", hud, "0", {0, 0}, 44, 2);
    cupcakes->pivot = Pivot::Left;
    Sprite* icon = b.SpriteAt("Cupcake", cupcakes->gameObject(), "cupcake", {-45, 4}, {52, 58}, 1);
    auto* bounce = icon->gameObject()->AddComponent<TweenScale>();
    // Reset to its beginning, the icon waits a little smaller than it springs to.
    bounce->from = glm::vec3(0.75f);
    bounce->to = glm::vec3(1.0f);
    bounce->duration = 0.6f;
    bounce->ease = engine::Ease::OutElastic;
    bounce->SetEnabled(false);
    b.Object("cupcakeUIFX", cupcakes->gameObject(), {-45, 4});
    layout.cupcakes = menu._labelCupackeGB = cupcakes->gameObject();
    menu.labelCupcake = cupcakes;

    // Special items of an item objective, second row in the middle: the item's 3D icon, the count, " / " and
    // the total. The group stands at the same place wide or narrow.
    GameObject* top = b.Object("TopCenter", hud, {100.0f, 223.0f});
    GameObject* counter = b.Object("CollectablePanel", top, {-100.0f, 27.3f});
    menu._collectableObjectifPanel = counter;
    menu._assetToCollect = b.Object("AssetToCollect", counter, {-95, 0});
    Label* count = b.LabelAt("ObjCount", counter, "0", {-10, 0}, 44, 2);
    count->pivot = Pivot::Right;
    menu._objCount = count->gameObject();
    Label* required = b.LabelAt("ObjCountTotal", counter, " / 0", {-10, 0}, 44, 2);
    required->pivot = Pivot::Left;
    menu._objCountTotal = required->gameObject();

    // The level clock, second row on the right, under the pause button.
    Label* timer = b.LabelAt("Timer", hud, "00:00", {0, 0}, 44, 2);
    timer->pivot = Pivot::Right;
    timer->depth = 1;
    menu.labelTimerLevel = timer;
    layout.timer = timer->gameObject();

    Sprite* pause = b.SpriteAt("PauseButton", hud, "button_pause", {0, 0}, {96, 96}, 3);
    auto* pauseButton = pause->gameObject()->AddComponent<Button>();
    pauseButton->onClick.Add(engine::WeakCall(&menu, &MenuManager::PauseButtonPressed));
    layout.pauseButton = menu._pauseButtonGB = pause->gameObject();
}

// The two big controls, push and jump, with the jump gauge between them.
void BuildControls(const WidgetBuilder& b, GameObject* hud, HudLayout& layout, MenuManager& menu) {
    // The two big controls: push (also the landing tap and rail grab) and jump (hold to charge).
    Sprite* push = b.SpriteAt("PushButton", hud, "button_push", {0, 0}, {200, 200}, 3);
    push->gameObject()->AddComponent<Button>();  // shows the press; the trigger acts on the press itself
    auto* pushTrigger = push->gameObject()->AddComponent<EventTrigger>();
    pushTrigger->onPress.Add(engine::WeakCall(&menu, &MenuManager::PushPressDown));
    // During a trick the button shows the landing tap's picture.
    auto* picture = push->gameObject()->AddComponent<PushButtonSprite>();
    for (auto [name, sprite, field] :
         {std::tuple{"PushPicture", "button_push", &PushButtonSprite::_pushSprite},
          std::tuple{"TapPicture", "button_tap", &PushButtonSprite::_tacleSprite}}) {
        Sprite* s = b.SpriteAt(name, push->gameObject(), sprite, {0, 0}, {200, 200}, 3);
        s->gameObject()->SetActive(false);
        picture->*field = s;
    }
    layout.pushButton = menu._pushButtonGB = push->gameObject();

    Sprite* jump = b.SpriteAt("JumpButton", hud, "button_jump", {0, 0}, {200, 200}, 3);
    jump->gameObject()->AddComponent<Button>();
    auto* jumpTrigger = jump->gameObject()->AddComponent<EventTrigger>();
    jumpTrigger->onPress.Add(engine::WeakCall(&menu, &MenuManager::JumpKeyPress));
    jumpTrigger->onRelease.Add(engine::WeakCall(&menu, &MenuManager::JumpKeyRel));
    layout.jumpButton = menu._jumpButtonGB = jump->gameObject();

    // The jump gauge, between the controls: the disc fills up to the ring while a jump charges.
    Sprite* fill = b.SpriteAt("FillJump", hud, "jump_fill", {0, -250}, {170, 170}, 4);
    fill->SetEnabled(false);
    Sprite* ring = b.SpriteAt("CircleJump", hud, "jump_ring", {0, -250}, {170, 170}, 5);
    ring->SetEnabled(false);
}

// The trick's scores, grade and multiplier in the middle column, and the combo beside them.
void BuildTrickTexts(const WidgetBuilder& b, GameObject* hud, HudLayout& layout, MenuManager& menu) {
    // The trick's running score and its landed score, the grade and its multiplier: the middle column, each
    // in a box its swelling fonts shrink to.
    const int column = static_cast<int>(2.0f * HudLayout::kMiddleHalf);
    auto middle = [&](const char* name, const char* text, float y, int size, const char* font, int height) {
        Label* l = FittedLabel(b, name, hud, text, {0, y}, size, column, font, kWhite);
        l->height = height;
        return l;
    };
    menu.labelScore = middle("LabelScore", "0", 164, 56, "InterfaceOutline", 80);
    menu.labelFinalScore = middle("LabelFinalScore", "0", 164, 80, "GradeOK", 96);
    menu.labelPlaquage = middle("LabelPlaquage", "", 76, 60, "GradeOK", 76);
    menu.labelMult = middle("LabelMult", "", 4, 60, "GradeOK", 64);
    // The grade's shape beside its word: stars that do not need colour to be told apart.
    auto* marks = b.Object("GradeMarks", hud, {0, 76})->AddComponent<GradeMarks>();
    marks->grade = menu.labelPlaquage;
    for (int i = 0; i < 3; ++i)
        for (float side : {-1.0f, 1.0f}) {
            Sprite* mark = b.SpriteAt("Mark", marks->gameObject(), "star", {side * 44.0f * (i + 1), 0}, {40, 40}, 3);
            mark->SetEnabled(false);
            (side < 0 ? marks->left : marks->right).push_back(mark);
        }
    menu._particleComboGood = b.Object("ParticleComboGood", hud, {0, 76});
    menu._particleComboPerfect = b.Object("ParticleComboPerfect", hud, {0, 76});

    // The combo, between the middle column and the right edge.
    menu.labelComboTxt = FittedLabel(b, "LabelComboTxt", hud, "COMBO", {0, 150}, 60, 0, "Title", kWhite);
    menu.labelComboTxt->height = 74;
    menu.labelCombo = FittedLabel(b, "LabelCombo", hud, "x2", {0, 76}, 60, 0, "Title", kWhite);
    menu.labelCombo->height = 74;
    menu._particleCombo = b.Object("ParticleCombo", hud, {0, 110});
    layout.comboText = menu.labelComboTxt;
    layout.combo = menu.labelCombo;
    layout.comboEffect = menu._particleCombo;
}

// The HUD's parts; HudLayout places those that follow the screen's shape.
void BuildHud(const WidgetBuilder& b, GameObject* root, MenuManager& menu, HudLayout& layout) {

    Panel* hudPanel = b.AddPanel("HUD", root, kHudDepth);
    GameObject* hud = hudPanel->gameObject();

    BuildScoreRows(b, hud, layout, menu);
    BuildControls(b, hud, layout, menu);
    BuildTrickTexts(b, hud, layout, menu);
}

// ---------------------------------------------------------------- start menu

UIObjective* ObjectivePanel(const WidgetBuilder& b, GameObject* menu, int k) {
    static const float kY[] = {130.0f, 0.0f, -130.0f};
    GameObject* go = b.Object("Obj" + std::to_string(k + 1), menu, {0.0f, kY[k]});
    go->AddComponent<ArabeRotation>();
    auto* panel = go->AddComponent<UIObjective>();
    panel->backObjective = b.SpriteAt("Back", go, "objective_back", {0, 0}, {780, 112}, 1);
    // The star this objective earns; gold when it was earned before.
    b.SpriteAt("Star", go, "star_empty", {-322, 0}, {86, 86}, 2);
    b.SpriteAt("BackChecker", go, "star", {-322, 0}, {86, 86}, 3)->gameObject()->SetActive(false);
    // Two lines keep clear of the pill's rim: they shrink into a box smaller than the pill.
    Label* text = FittedLabel(b, "Label", go, "", {20, 0}, 34, 530, "Interface", kInk, 3);
    text->height = 80;
    text->alignment = Label::Alignment::Left;
    text->gameObject()->AddComponent<ArabeRotation>();
    panel->labelObjective = text;
    panel->checkYes = b.SpriteAt("CheckYes", go, "tick", {336, 0}, {80, 80}, 4);
    panel->checkNo = b.SpriteAt("CheckNo", go, "cross", {336, 0}, {80, 80}, 4);
    if (k > 0) {
        // Covers the objective in the easy mode, which only counts the first one.
        Sprite* easy = b.SpriteAt("BackCheckerEasy", go, "panel_dark", {0, 0}, {780, 112}, 6);
        easy->alpha = 0.88f;
        easy->transform().SetLocalScale(glm::vec3(0.0f));
        Label* only =
            FittedLabel(b, "Label", easy->gameObject(), "", {0, 0}, 34, 600, "InterfaceOutline", kWhite, 7);
        only->gameObject()->AddComponent<ArabeRotation>();
    }
    return panel;
}

void BuildStartMenu(const WidgetBuilder& b, GameObject* root, MenuManager& menu, const std::string& code) {
    Panel* objHud = b.AddPanel("ObjHUD", root, kStartMenuDepth);
    GameObject* go = objHud->gameObject();
    // The backdrop and the level's name go together when the level starts.
    GameObject* backdrop = b.Object("Background", go);
    Sprite* dim = b.SpriteAt("Dim", backdrop, "white", {0, 0}, {4000, 900}, 0);
    dim->color = {0.07f, 0.08f, 0.25f, 0.55f};
    b.LabelAt("Heading", backdrop, U::LevelTitle(code), {0, 300}, 64, 2, "Title");
    menu.panelObj1 = ObjectivePanel(b, go, 0);
    menu.panelObj2 = ObjectivePanel(b, go, 1);
    menu.panelObj3 = ObjectivePanel(b, go, 2);

    Sprite* start = b.SpriteAt("StartGame", go, "button_play", {0, -288}, {170, 170}, 5);
    Prompt(b, start->gameObject(), {175, 0}, Pivot::Center, "", {engine::Key::W, engine::Key::Enter},
           {engine::GamepadControl::ButtonSouth});
    auto* button = start->gameObject()->AddComponent<Button>();
    button->onClick.Add(engine::WeakCall(&menu, &MenuManager::HideObjectivesOnButtonPress));
}

// ---------------------------------------------------------------- tutorials

struct TutorialTexts {
    const char* label1;
    const char* label2;
    const char* action1;
    const char* action2;  // tutorial 1 only
};

GameObject* TutorialCard(const WidgetBuilder& b, GameObject* tuto, const std::string& name, glm::vec2 at,
                         glm::vec2 size) {
    return b.SpriteAt(name, tuto, "panel", at, size, 0)->gameObject();
}

void BuildTutorial(const WidgetBuilder& b, GameObject* root, MenuManager& menu, const std::string& code) {
    Panel* panel = b.AddPanel("Tuto", root, kTutorialDepth);
    GameObject* tuto = panel->gameObject();
    tuto->AddComponent<ArabeRotation>();
    auto text = [&](const char* name, const char* key, glm::vec2 at, int size, int width, const char* font,
                    glm::vec4 color) {
        Label* l = FittedLabel(b, name, tuto, key, at, size, width, font, color, 3);
        l->gameObject()->AddComponent<ArabeRotation>();
        return l;
    };
    // Each control's picture names its keys or buttons underneath.
    auto picture = [&](const char* name, const char* sprite, glm::vec2 at, bool jump) {
        Sprite* s = b.SpriteAt(name, tuto, sprite, at, {160, 160}, 2);
        if (jump)
            Prompt(b, s->gameObject(), {0, -100}, Pivot::Center, "MainButton", {}, {});
        else
            Prompt(b, s->gameObject(), {0, -100}, Pivot::Center, "SecondaryButton", {engine::Key::W}, {});
        return s;
    };

    if (TutorialLevels::Of(code)->twoCards) {
        // Two cards: press the push button to push; hold the jump button to charge a jump.
        TutorialCard(b, tuto, "Background1", {-300, 68}, {480, 340});
        TutorialCard(b, tuto, "Background2", {300, 68}, {480, 340});
        text("Label1", "Tuto1", {-443, 165}, 42, 250, "Interface", kInk);
        text("Label2", "Tuto2", {162, 165}, 42, 250, "Interface", kInk);
        picture("ButtonAction1", "button_push", {-439, 34}, false);
        picture("ButtonAction2", "button_jump", {168, 34}, true);
        text("LabelAction1", "PUSH", {-206, 60}, 52, 240, "Title", kWhite);
        text("LabelAction2", "CHARGE JUMP", {390, 60}, 52, 240, "Title", kWhite);
    } else {
        // One card: the tap after a jump, to land well ("M1N2") or to grab a rail ("M1N3").
        const bool rail = code == "M1N3";
        TutorialCard(b, tuto, "Background1", {0, 75}, {660, 320});
        text("Label1", rail ? "Tuto6" : "Tuto4", {0, 190}, 40, 600, "Interface", kInk);
        picture("ButtonAction1", "button_tap", {-205, 30}, false);
        // The action word sits in the blank lines in the middle of the second text.
        text("Label2", rail ? "Tuto7" : "Tuto5", {85, 30}, 30, 410, "Interface", kInk);
        text("LabelAction1", rail ? "GRIND" : "LAND", {85, 30}, 52, 300, "Title", kWhite);
    }
    Sprite* play = b.SpriteAt("ButtonPlay", tuto, "button_play", {0, -215}, {150, 150}, 4);
    Prompt(b, play->gameObject(), {165, 0}, Pivot::Center, "", {engine::Key::W, engine::Key::Enter},
           {engine::GamepadControl::ButtonSouth});
    auto* button = play->gameObject()->AddComponent<Button>();
    button->onClick.Add(engine::WeakCall(&menu, &MenuManager::CloseTuto));
}

}  // namespace

GameObject* LevelHudBuilder::Build(engine::Scene& scene, const LevelData& level) {
    const WidgetBuilder b{scene, kWhite, "InterfaceOutline"};
    GameObject* root = UIRoot::Create(scene);
    // The interface stands far below the level, where only its own camera sees its 3D pieces (the item
    // icons, effects, the end screen's figure); that camera draws them over the level, before the widgets.
    root->transform().SetPosition({0.0f, kInterfaceDepthBelow, 0.0f});
    auto* camera = root->GetComponent<UIRoot>()->Camera()->gameObject()->AddComponent<engine::Camera>();
    camera->orthographic = true;
    camera->orthographicSize = 1.0f;  // the root's half height in world units
    camera->nearClipPlane = -50.0f;
    camera->farClipPlane = 50.0f;
    camera->clearFlags = engine::Camera::ClearFlags::DepthOnly;
    camera->depth = 10.0f;
    auto* menu = root->AddComponent<MenuManager>();
    auto* layout = root->AddComponent<HudLayout>();

    BuildHud(b, root, *menu, *layout);

    // The trick names of the chain in progress and the music's name: the skater's animation driver and the
    // music player write them. A long chain wraps onto a second line and its letters shrink, so that all of
    // it, its newest trick too, stays between the two big buttons.
    Label* tricks = FittedLabel(b, "TricksLabel", root, "", {0, -128}, 40, 0, "InterfaceOutline", kWhite, 1);
    tricks->height = 84;
    layout->tricks = tricks;
    Label* music =
        b.LabelAt("MusicLabel", root, "", {0, -368}, 18, 2, "Interface", glm::vec4(1.0f, 1.0f, 1.0f, 0.6f));
    music->depth = 1;

    // The banner that slides in from the top when an objective is met. It hangs from its pivot, so that at
    // rest (y 410) it is wholly above the screen and shown (y 320) it seems to hang from the top edge.
    // It stays between the score and the pause button; a long objective wraps and shrinks inside it.
    GameObject* banner = b.AddPanel("MiniPanelObj", root, kBannerDepth, {0, 410})->gameObject();
    layout->bannerBack = b.SpriteAt("Back", banner, "banner", {0, 30}, {0, 96}, 0);
    Label* bannerText = FittedLabel(b, "Label", banner, "", {26, 26}, 34, 0, "InterfaceOutline", kWhite, 2);
    bannerText->height = 64;
    layout->bannerText = bannerText;
    layout->bannerTick = b.SpriteAt("Tick", banner, "tick", {0, 26}, {50, 50}, 1)->gameObject();
    menu->miniPanelObj = banner;
    layout->Apply();
    menu->_flashParticles = b.Object("FlashParticles", root, {0, 320});

    BuildStartMenu(b, root, *menu, level.code);
    if (TutorialLevels::Of(level.code)) BuildTutorial(b, root, *menu, level.code);

    // Effect templates, copied at the spawn points; the holder keeps the originals still and unseen.
    GameObject* templates = b.Object("EffectTemplates", root);
    templates->SetActive(false);
    menu->_particleTemplateComboGood =
        Effect(b, "GoodFX", templates, {0.55f, 1.0f, 0.45f, 0.9f}, 300, 4, 150);
    menu->_particleTemplateComboPerfect =
        Effect(b, "PerfectFX", templates, {1.0f, 0.82f, 0.3f, 1.0f}, 420, 7, 220);
    menu->_particleTemplateCombo = Effect(b, "ComboFX", templates, {1.0f, 0.62f, 0.2f, 0.9f}, 220, 0, 0);
    menu->_particleTemplateFlash = Effect(b, "FlashFX", templates, {1.0f, 1.0f, 0.75f, 1.0f}, 520, 8, 300);
    return root;
}
