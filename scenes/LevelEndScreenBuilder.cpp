#include "scenes/LevelEndScreenBuilder.h"

#include <functional>
#include <memory>
#include <string>

#include "engine/render/Mesh.h"
#include "engine/render/MeshBuilder.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/HitBox.h"
#include "engine/ui/Label.h"
#include "engine/ui/Panel.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/TweenAlpha.h"
#include "engine/ui/TweenPosition.h"
#include "engine/ui/TweenScale.h"
#include "engine/ui/UIRoot.h"
#include "engine/ui/WidgetBuilder.h"
#include "frontend/LoadScenes.h"
#include "scenes/Palette.h"
#include "services/CustomTracking.h"
#include "services/DisableEnableSound.h"
#include "ui/level/EndGameUI.h"
#include "ui/level/EndScreenLayout.h"
#include "ui/level/HandAnimation.h"
#include "ui/level/InfiniteRotation2.h"
#include "ui/level/KeyPrompt.h"
#include "ui/level/MaterialFollowsAlpha.h"
#include "ui/level/MenuNavigation.h"

namespace {

using engine::Ease;
using engine::GameObject;
using namespace engine::ui;

using palette::kInk;
using palette::kNight;
using palette::kWhite;

// Drawing order inside the end screen's panel. Stars and their overlays use 38 to 43 (the end screen
// changes the stars' depths with the game mode); everything else keeps out of that range.
constexpr int kBack = 0, kPanel = 10, kRow = 12, kText = 14, kButton = 50, kButtonText = 52, kHand = 70;
constexpr int kOverlay = 41;
// Depth (into the screen) of the end screen's night, behind the winner and its light.
constexpr float kNightDepth = 300.0f;
// The chosen character comes in at 14 times its own size; this makes it about half the screen's height.
constexpr float kWinnerScale = 12.0f;
constexpr float kOfferTextScale = 0.84f;

// A round picture button of the end screen: the sprite, the button and what it does.
GameObject* PictureButton(const WidgetBuilder& b, const std::string& name, GameObject* parent,
                          const std::string& sprite, glm::vec2 at, float size, std::function<void()> onClick,
                          int depth = kButton) {
    return b.PictureButton(name, parent, sprite, at, {size, size}, depth, std::move(onClick));
}
// Tween components wait, disabled, until the game plays them.
TweenScale* ScaleTween(GameObject* go, glm::vec3 from, glm::vec3 to, float duration, Ease ease,
                       float delay = 0.0f) {
    auto* t = go->AddComponent<TweenScale>();
    t->from = from;
    t->to = to;
    t->duration = duration;
    t->ease = ease;
    t->delay = delay;
    t->ignoreTimeScale = false;
    t->SetEnabled(false);
    return t;
}
TweenAlpha* AlphaTween(GameObject* go, float from, float to, float duration, float delay = 0.0f) {
    auto* t = go->AddComponent<TweenAlpha>();
    t->from = from;
    t->to = to;
    t->duration = duration;
    t->delay = delay;
    t->ignoreTimeScale = false;
    t->SetEnabled(false);
    return t;
}
// Two words around a picture: the mode button, "easy" and "normal" on its sides.
GameObject* ModeButton(const WidgetBuilder& b, const std::string& name, GameObject* parent, glm::vec2 at,
                       float size, std::function<void()> onClick, int depth) {
    GameObject* go = PictureButton(b, name, parent, "button_normalMode", at, size, std::move(onClick), depth);
    go->GetComponent<Sprite>()->SetDimensions(static_cast<int>(size), static_cast<int>(size * 0.8f));
    Label* easy =
        b.LabelAt("LabelEasy", go, "", {-size * 0.5f - 14.0f, 0}, 30, depth + 2, "InterfaceOutline", kWhite);
    easy->pivot = Pivot::Right;
    Label* normal =
        b.LabelAt("LabelNormal", go, "", {size * 0.5f + 14.0f, 0}, 30, depth + 2, "InterfaceOutline", kWhite);
    normal->pivot = Pivot::Left;
    return go;
}
// The pointing hand: four pictures, pressing and lifting. With `pressPrompt`, the hand names what presses
// the button it points at, for the device in hand.
GameObject* Hand(const WidgetBuilder& b, GameObject* parent, bool pressPrompt = true) {
    GameObject* hand = b.Object("Hand", parent);
    auto* anim = hand->AddComponent<HandAnimation>();
    anim->timeBetweenSprites = 0.12f;
    const float drop[] = {0.0f, 5.0f, 10.0f, 5.0f};
    for (int i = 0; i < 4; ++i) {
        Sprite* s =
            b.SpriteAt("Hand" + std::to_string(i), hand, "hand", {18.0f, -52.0f - drop[i]}, {68, 80}, kHand);
        anim->allHands.push_back(s);
    }
    if (pressPrompt) {
        // Beside the hand's finger tip, clear of the labels under the buttons.
        // Long key names ("Leertaste / Eingabe") take a second line above the first, clear of the mode
        // switch's words; the first line stays where a short one is.
        Label* press = b.LabelAt("KeyPrompt", hand, "", {58, -105}, 22, kHand, "InterfaceOutline", kWhite);
        press->pivot = Pivot::BottomLeft;
        WidgetBuilder::Fit(press, 170, 56);
        auto* prompt = press->gameObject()->AddComponent<KeyPrompt>();
        prompt->action = "MainButton";
        prompt->keys = {engine::Key::Enter};
    }
    return hand;
}
MenuNavigation* Navigation(const WidgetBuilder& b, GameObject* parent, GameObject* hand,
                           std::vector<UICoordinate> entries) {
    GameObject* go = b.Object("Navigation", parent);
    auto* nav = go->AddComponent<MenuNavigation>();
    nav->UiArray = std::move(entries);
    nav->hand = hand;
    return nav;
}
Button* ButtonOf(GameObject* go) {
    return go ? go->GetComponent<Button>() : nullptr;
}

using Layout = EndScreenLayout::Columns;

// The night behind the screen, with a light where the winner stands. Both are drawn with the interface's 3D
// pieces, behind the winner, so that the figure stands in front of them; the widget only carries the fade
// that the level plays on it.
void BuildBackdrop(const WidgetBuilder& b, GameObject* end, const Layout& L) {
    Sprite* background = b.Cover("Background", end, kNight, 0.0f, kBack);
    background->color.a = 0.0f;
    AlphaTween(background->gameObject(), 0.0f, 0.85f, 0.4f);
    GameObject* night = b.Object("Night", end);
    night->transform().SetLocalPosition({0.0f, 0.0f, kNightDepth});
    auto* mesh = night->AddComponent<engine::MeshRenderer>();
    mesh->mesh = std::make_shared<engine::Mesh>();  // sized to the screen by the layout
    mesh->material.unlit = true;
    mesh->material.transparent = true;
    mesh->material.doubleSided = true;
    night->AddComponent<MaterialFollowsAlpha>()->source = background;

    GameObject* glow = b.Object("WinnerGlow", end);
    glow->transform().SetLocalPosition({L.winnerX, EndScreenLayout::kGlowY, EndScreenLayout::kGlowDepth});
    auto* rays = glow->AddComponent<engine::MeshRenderer>();
    rays->mesh = std::make_shared<engine::Mesh>();
    engine::MeshBuilder::AddExtrude(*rays->mesh, glm::mat4(1.0f),
                                    engine::MeshBuilder::StarOutline(18, 260, 120), 1.0f,
                                    {1.0f, 0.78f, 0.25f, 1.0f});
    rays->material.unlit = true;
    rays->material.additive = true;
    rays->material.doubleSided = true;
    rays->sortingOrder = 1;
    glow->AddComponent<InfiniteRotation2>();
    auto* follow = glow->AddComponent<MaterialFollowsAlpha>();
    follow->source = background;
    follow->alphaScale = 0.55f;
}

// The title on its ribbon, the score and the best score.
void BuildTitleAndScore(const WidgetBuilder& b, GameObject* end, const Layout& L) {
    GameObject* title = b.Object("TypeOfMenuName", end, {0, 312});
    b.AddLabel(title, "", 72, kText + 2, "Title", kWhite);
    b.SpriteAt("Ribbon", title, "banner", {0, -4}, {560, 112}, kText);
    title->transform().SetLocalScale(glm::vec3(0.0f));
    ScaleTween(title, glm::vec3(0.0f), glm::vec3(1.0f), 0.45f, Ease::OutBack, 0.05f);
    GameObject* score = b.Object("ScorePanel", end, {L.columnX, 170});
    b.AddSprite(score, "panel", {290, 140}, kPanel);
    // Both boxed, so that larger text keeps them apart.
    Label* total = b.LabelAt("Label", score, "0", {0, 18}, 56, kText, "Title", kWhite);
    total->overflowMethod = Label::Overflow::ShrinkContent;
    total->SetDimensions(270, 66);
    b.SpriteAt("BestIcon", score, "button_trophy", {-52, -38}, {46, 46}, kText);
    Label* best = b.LabelAt("HighScoreLabel", score, "0", {-22, -38}, 28, kText);
    best->pivot = Pivot::Left;
    best->overflowMethod = Label::Overflow::ShrinkContent;
    best->SetDimensions(150, 34);
    score->transform().SetLocalScale(glm::vec3(0.0f));
    ScaleTween(score, glm::vec3(0.0f), glm::vec3(1.0f), 0.4f, Ease::OutBack, 0.15f);
}

// A timed offer under the cupcakes: a pulsing picture button and its countdown, hidden until the settlement
// shows it. The button is the offer itself, or a child of that name.
GameObject* Offer(const WidgetBuilder& b, GameObject* parent, const std::string& name, const char* buttonName,
                  const std::string& timerName, std::function<void()> onClick) {
    GameObject* offer = b.Object(name, parent, {0, -172});
    GameObject* button = buttonName ? b.Object(buttonName, offer) : offer;
    b.AddSprite(button, "multiplierActive2", {318, 159}, kButton);
    b.AddButton(button, std::move(onClick));
    b.SpriteAt("Particles", offer, "burst", {0, 0}, {360, 240}, kButton - 2);
    WidgetBuilder::Pulse(offer->transform().Find("Particles")->gameObject(), 0.9f, 1.05f, 0.6f);
    Label* timer = b.LabelAt(timerName, offer, "", {0.8f, -33}, 22, kButtonText, "InterfaceOutline", kWhite);
    WidgetBuilder::Fit(timer, 280, 34);
    // The screen gives the label its width; drawn a little smaller, long texts keep off the pill's rim.
    timer->transform().SetLocalScale(glm::vec3(kOfferTextScale));
    offer->transform().SetLocalScale(glm::vec3(0.0f));
    return offer;
}

// The pieces of the end screen that keys and gamepad reach, or the settlement fills.
struct Reached {
    GameObject* cupcakes = nullptr;
    GameObject* doubleOffer = nullptr;
    GameObject* replayWin = nullptr;
    GameObject* next = nullptr;
};

// Cupcakes and time, with the two offers below.
void BuildCupcakesAndOffers(const WidgetBuilder& b, GameObject* end, const Layout& L, EndGameUI* ui,
                            Reached& r) {
    GameObject* cupcakesAndTime = b.Object("CupcakesAndTimePanel", end, {L.columnX, 10});
    b.AddSprite(cupcakesAndTime, "panel", {290, 150}, kPanel);
    GameObject* cupcakes = b.Object("Cupcakes", cupcakesAndTime, {-70, 30});
    b.AddSprite(cupcakes, "cupcake", {66, 66}, kText);
    Label* cupcakesCount = b.LabelAt("Label", cupcakes, "0", {50, 0}, 44, kText, "InterfaceOutline", kWhite);
    cupcakesCount->pivot = Pivot::Left;
    GameObject* timer = b.Object("Timer", cupcakesAndTime, {-70, -36});
    b.AddSprite(timer, "jump_ring", {56, 56}, kText);
    Sprite* minuteHand = b.SpriteAt("MinuteHand", timer, "white", {0, 8}, {6, 20}, kText + 1);
    minuteHand->color = kInk;
    Sprite* hourHand = b.SpriteAt("HourHand", timer, "white", {6, 0}, {14, 6}, kText + 1);
    hourHand->color = kInk;
    Label* time = b.LabelAt("Label", timer, "0", {50, 0}, 40, kText, "InterfaceOutline", kWhite);
    time->pivot = Pivot::Left;
    cupcakesAndTime->transform().SetLocalScale(glm::vec3(0.0f));
    ScaleTween(cupcakesAndTime, glm::vec3(0.0f), glm::vec3(1.0f), 0.4f, Ease::OutBack, 0.25f);

    GameObject* arrow = b.Object("panelArrow", cupcakesAndTime, {118, -92});
    b.AddSprite(arrow, "arrow", {40, 48}, kButton + 4);
    WidgetBuilder::Pulse(arrow, 0.85f, 1.1f, 0.45f);

    Offer(b, cupcakesAndTime, "LoosePopUp", "BoutonKeepCupcakes", "LabelTimerLoose",
          engine::WeakCall(ui, &EndGameUI::ShowRewardedAdLoose));
    r.doubleOffer = Offer(b, cupcakesAndTime, "WinPopUp", nullptr, "LabelTimerWin",
                          engine::WeakCall(ui, &EndGameUI::ShowRewardedAdWin));
    r.cupcakes = cupcakes;
}

// The three objectives with their stars, and the buttons that lead on.
void BuildObjectives(const WidgetBuilder& b, GameObject* end, const Layout& L, EndGameUI* ui, Reached& r) {
    const float w = L.objectivesWidth;
    GameObject* objectives = b.Object("ObjectivesPanel", end, {L.objectivesX, -8});
    b.AddSprite(objectives, "panel", {w, 340}, kPanel);
    const float rowY[] = {116, 52, -12};
    for (int k = 0; k < 3; ++k) {
        GameObject* row = b.Object("Objectif" + std::to_string(k + 1), objectives, {0, rowY[k]});
        b.AddSprite(row, "objective_back", {w - EndScreenLayout::kRowInset, 58}, kRow);
        // The box is centred on the space left of the star, so that mirrored (Arabic) it stays in its pill.
        const float textWidth = w - EndScreenLayout::kTextLeft - EndScreenLayout::kTextRight;
        Label* text = b.LabelAt("Label", row, "",
                                {-w * 0.5f + EndScreenLayout::kTextLeft + textWidth * 0.5f, 0}, 24, kText);
        text->alignment = Label::Alignment::Left;
        WidgetBuilder::Fit(text, static_cast<int>(textWidth), 48);
        GameObject* empty =
            b.Object(k == 2 ? "StarDisabeld" : "StarDisabled", row, {w * 0.5f - EndScreenLayout::kStarIn, 2});
        b.AddSprite(empty, "star_empty", {62, 62}, 40);
        GameObject* star = b.Object("Star", empty);
        b.AddSprite(star, "star", {62, 62}, 42 + (k == 2 ? 1 : 0));
        ScaleTween(star, glm::vec3(2.4f), glm::vec3(1.0f), 0.45f, Ease::OutBack);
        AlphaTween(star, 0.0f, 1.0f, 0.2f);
        if (k > 0) {
            GameObject* overlay = b.Object("EasyStar", row, {w * 0.5f - EndScreenLayout::kStarIn, 2});
            b.AddSprite(overlay, "star_easy", {66, 66}, kOverlay);
            Label* only = b.LabelAt("Label", overlay, "", {-92, 0}, 16, kOverlay, "InterfaceOutline", kWhite);
            WidgetBuilder::Fit(only, 120, 40);
            overlay->transform().SetLocalScale(glm::vec3(0.0f));
        }
    }
    // Left and right places of the buttons row; Arabic moves them (and mirrors the panel).
    const glm::vec2 left{-143.0f, -114.7f}, middle{-17.0f, -114.7f}, right{117.0f, -114.7f};
    PictureButton(b, "Home", objectives, "button_home", left, 112,
                  engine::WeakCall(ui, &EndGameUI::GoToLevelSelection));
    r.replayWin = PictureButton(b, "ReplayWin", objectives, "button_replay", left, 112,
                                engine::WeakCall(ui, &EndGameUI::ReplayLevel));
    GameObject* trophy = b.Object("HighScore", objectives, middle);
    b.AddSprite(trophy, "button_trophy", {84, 84}, kButton);
    r.next = PictureButton(b, "NextLevel", objectives, "button_next", right, 128,
                           engine::WeakCall(ui, &EndGameUI::NextLevel));
    PictureButton(b, "Replay", objectives, "button_replay", right, 128,
                  engine::WeakCall(ui, &EndGameUI::ReplayLevel));
    GameObject* gift = PictureButton(b, "Gift", objectives, "gift", right, 120,
                                     engine::WeakCall(ui, &EndGameUI::GiftEarned));
    GameObject* giftShine = b.SpriteAt("Shine", gift, "burst", {0, 0}, {190, 190}, kButton - 1)->gameObject();
    WidgetBuilder::Pulse(giftShine, 0.85f, 1.15f, 0.5f);
    gift->transform().SetLocalScale(glm::vec3(0.0f));
    objectives->transform().SetLocalScale(glm::vec3(0.0f));
    ScaleTween(objectives, glm::vec3(0.0f), glm::vec3(1.0f), 0.45f, Ease::OutBack, 0.3f);
}

// The hearts, bottom left, and the winner's place: the player information dresses it with the chosen
// character.
void BuildHeartsAndWinner(const WidgetBuilder& b, GameObject* end, const Layout& L, EndGameUI* ui) {
    GameObject* hearts = b.Object("heartsPanel", end, {L.columnX, -320});
    b.AddSprite(hearts, "panel", {250, 82}, kPanel);
    b.SpriteAt("Heart", hearts, "heart", {-80, 0}, {62, 62}, kText);
    b.LabelAt("LabelHeartCount", hearts, "", {-80, 2}, 26, kText + 1, "InterfaceOutline", kWhite);
    Label* refill = b.LabelAt("LabelTime", hearts, "", {34, 0}, 26, kText);
    WidgetBuilder::Fit(refill, 150, 40);
    hearts->transform().SetLocalScale(glm::vec3(0.0f));

    // Big, and in front of the night: the figure the child looks at first.
    using E = EndScreenLayout;
    const glm::vec3 stands{L.winnerX, E::kWinnerY, E::kWinnerDepth};
    GameObject* winner = b.Object("WinnerRufus", end);
    winner->transform().SetLocalPosition(stands);
    winner->transform().SetLocalScale(glm::vec3(0.0f));
    // The character comes turned for the level's camera; the interface's camera looks the other way.
    winner->transform().SetLocalEulerAngles({0.0f, 180.0f, 0.0f});
    ScaleTween(winner, glm::vec3(0.0f), glm::vec3(kWinnerScale), 0.5f, Ease::OutBack);
    auto* slide = winner->AddComponent<TweenPosition>();
    slide->from = stands + glm::vec3(E::kWinnerSlide, 0.0f, 0.0f);
    slide->to = stands;
    slide->duration = 0.5f;
    slide->ease = Ease::OutSine;
    slide->ignoreTimeScale = false;
    slide->SetEnabled(false);
    b.Object("TargetFXWin", end, {L.winnerX, E::kFxY});
    ui->_rufusPlaceArabic = stands;
}

// Effect templates, copied when they play.
void BuildTemplates(const WidgetBuilder& b, GameObject* end, EndGameUI* ui) {
    GameObject* templates = b.Object("Templates", end);
    templates->SetActive(false);
    GameObject* winFx = b.Object("WinFX", templates);
    for (int i = 0; i < 5; ++i) {
        const glm::vec2 at[] = {{-120, 60}, {110, 90}, {-60, -80}, {140, -40}, {0, 150}};
        GameObject* spark = b.SpriteAt("Spark", winFx, "star", at[i], {46, 46}, kHand - 2)->gameObject();
        auto* pop = ScaleTween(spark, glm::vec3(0.0f), glm::vec3(1.2f), 0.5f, Ease::OutBack, 0.08f * i);
        pop->SetEnabled(true);
        auto* fade = AlphaTween(spark, 1.0f, 0.0f, 0.6f, 0.9f + 0.08f * i);
        fade->SetEnabled(true);
    }
    GameObject* burstFx = b.Object("ExplosionX2", templates);
    {
        GameObject* burst =
            b.SpriteAt("Burst", burstFx, "burst", {0, 0}, {220, 220}, kHand - 2)->gameObject();
        ScaleTween(burst, glm::vec3(0.2f), glm::vec3(1.3f), 0.5f, Ease::OutQuad)->SetEnabled(true);
        AlphaTween(burst, 1.0f, 0.0f, 0.5f, 0.3f)->SetEnabled(true);
        Label* x2 = b.LabelAt("Label", burstFx, "+", {0, 0}, 48, kHand - 1, "Title", kWhite);
        AlphaTween(x2->gameObject(), 1.0f, 0.0f, 0.4f, 0.5f)->SetEnabled(true);
    }
    GameObject* spentFx = b.Object("CupcakesSpent", templates);
    for (int i = 0; i < 6; ++i) {
        GameObject* c = b.SpriteAt("Cupcake", spentFx, "cupcake", {0, 0}, {48, 48}, kHand - 2)->gameObject();
        auto* fly = c->AddComponent<TweenPosition>();
        fly->from = {0, 0, 0};
        fly->to = {-150.0f + 60.0f * i, 120.0f + 25.0f * (i % 2), 0};
        fly->duration = 0.6f;
        fly->delay = 0.06f * i;
        fly->ease = Ease::OutQuad;
        fly->ignoreTimeScale = false;
        AlphaTween(c, 1.0f, 0.0f, 0.4f, 0.7f + 0.06f * i)->SetEnabled(true);
    }
    ui->_particlesWin = winFx;
    ui->_fxExplosionX2 = burstFx;
    ui->_cupcakesSpent = spentFx;
}

void BuildEndLevel(const WidgetBuilder& b, GameObject* root, EndGameUI*& uiOut) {
    const Layout L = EndScreenLayout::ForShape();
    GameObject* end = b.Object("EndLevelUI", root);
    end->AddComponent<Panel>()->depth = 10;
    auto* ui = end->AddComponent<EndGameUI>();
    end->AddComponent<CustomTracking>();
    end->AddComponent<LoadScenes>();  // the replay of a level from a bundle
    uiOut = ui;
    BuildBackdrop(b, end, L);
    BuildTitleAndScore(b, end, L);
    Reached r;
    BuildCupcakesAndOffers(b, end, L, ui, r);
    BuildObjectives(b, end, L, ui, r);
    // Game mode, under the objectives.
    GameObject* mode = ModeButton(b, "ChangeModeButton", end, {L.objectivesX, -262}, 104,
                                  engine::WeakCall(ui, &EndGameUI::ChangeMode), kButton);
    mode->transform().SetLocalScale(glm::vec3(0.0f));

    BuildHeartsAndWinner(b, end, L, ui);
    BuildTemplates(b, end, ui);

    // Keys and gamepad: the way on, the other button, the game mode and the offer.
    GameObject* hand = Hand(b, end);
    MenuNavigation* nav =
        Navigation(b, end, hand,
                   {UICoordinate(ButtonOf(r.next), 2, 1), UICoordinate(ButtonOf(r.replayWin), 0, 1),
                    UICoordinate(ButtonOf(mode), 1, 0), UICoordinate(ButtonOf(r.doubleOffer), 0, 2)});
    nav->gameObject()->SetActive(false);

    ui->_cupcakesZone = r.cupcakes;
    ui->menuNavigationManager = nav;
}

void BuildPauseMenu(const WidgetBuilder& b, GameObject* root, EndGameUI* ui) {
    GameObject* pause = b.Object("PauseMenuHUD", root);
    pause->AddComponent<Panel>()->depth = 20;
    Sprite* dim = b.Cover("Dim", pause, kNight, 0.65f, kBack);
    dim->gameObject()->AddComponent<HitBox>();  // the level under the menu takes no taps
    b.SpriteAt("Window", pause, "panel", {0, -10}, {520, 420}, kPanel);
    b.LabelAt("LabelPause", pause, "", {0, 165}, 76, kText, "Title", kWhite);
    GameObject* home = PictureButton(b, "Home", pause, "button_home", {-120, 20}, 120,
                                     engine::WeakCall(ui, &EndGameUI::GoToLevelSelection));
    GameObject* resume = PictureButton(b, "Resume", pause, "button_play", {100, 20}, 170,
                                       engine::WeakCall(ui, &EndGameUI::PauseLevel));
    {
        Label* keys =
            b.LabelAt("KeyPrompt", resume, "", {0, -96}, 26, kButtonText, "InterfaceOutline", kWhite);
        keys->gameObject()->AddComponent<KeyPrompt>()->action = "Pause Button";
    }
    // Bottom row: the push mode on the left; effects and music, as in the map's options, on the right.
    b.SpriteAt("PushIcon", pause, "button_push", {-185, -130}, {92, 92}, kText);
    GameObject* tick = PictureButton(b, "PushAuto", pause, "validation", {-95, -130}, 68,
                                     engine::WeakCall(ui, &EndGameUI::SwitchToAutoPush));
    GameObject* sounds = b.Object("SoundButtons", pause);
    auto* toggles = sounds->AddComponent<DisableEnableSound>();
    toggles->_keepsTheMusicPlaying = true;  // the level's own track goes on under the pause menu
    engine::Weak<DisableEnableSound> weakToggles(toggles);
    GameObject* effects = PictureButton(b, "Effects", sounds, "button_sound", {75, -130}, 92, [weakToggles] {
        if (weakToggles) weakToggles->EnableFXSounds();
    });
    GameObject* music = PictureButton(b, "Music", sounds, "button_music", {185, -130}, 92, [weakToggles] {
        if (weakToggles) weakToggles->EnableMusic();
    });
    // The "no sound" marks lie over their buttons; the toggles show them while a sound is off.
    toggles->_noSound1 = b.SpriteAt("NoSound", effects, "no_sound", {0, 0}, {92, 92}, kButton + 1);
    toggles->_noSound2 = b.SpriteAt("NoSound", music, "no_sound", {0, 0}, {92, 92}, kButton + 1);
    GameObject* hand = Hand(b, pause, false);  // the resume button names its own keys
    MenuNavigation* nav =
        Navigation(b, pause, hand,
                   {UICoordinate(ButtonOf(resume), 2, 1), UICoordinate(ButtonOf(home), 1, 1),
                    UICoordinate(ButtonOf(tick), 1, 0), UICoordinate(ButtonOf(effects), 2, 0),
                    UICoordinate(ButtonOf(music), 3, 0)});
    ui->_validationPushAutoGB = tick;
    ui->_pauseNavigation = nav;
}

void BuildChangeMode(const WidgetBuilder& b, GameObject* root, EndGameUI* ui) {
    GameObject* popup = b.Object("ChangeMode", root);
    popup->AddComponent<Panel>()->depth = 30;
    Sprite* dark = b.Cover("DarkScreen", popup, kNight, 0.0f, kBack);
    dark->gameObject()->AddComponent<HitBox>()->SetEnabled(false);  // only while the popup is open
    GameObject* panel = b.Object("Panel", popup, {0, 40});
    Sprite* back = b.AddSprite(panel, "panel", {640, 330}, kPanel);
    back->alpha = 0.0f;
    Label* text = b.LabelAt("Label", panel, "", {0, 60}, 32, kText);
    WidgetBuilder::Fit(text, 560, 170);
    text->alignment = Label::Alignment::Center;
    panel->transform().SetLocalScale(glm::vec3(0.0f));
    GameObject* button = ModeButton(b, "ChangeModeButton", popup, {0, -50}, 120,
                                    engine::WeakCall(ui, &EndGameUI::ChangeModeAndClose), kButton);
    button->GetComponent<Sprite>()->alpha = 0.0f;
    button->transform().SetLocalScale(glm::vec3(0.0f));
    GameObject* close = PictureButton(b, "Close", popup, "button_close", {300, 190}, 84,
                                      engine::WeakCall(ui, &EndGameUI::CloseChangeGameMode));
    close->GetComponent<Sprite>()->alpha = 0.0f;
    close->transform().SetLocalScale(glm::vec3(0.0f));
    GameObject* hand = Hand(b, popup);
    ui->_changeModeNavigation = Navigation(
        b, popup, hand, {UICoordinate(ButtonOf(button), 0, 0), UICoordinate(ButtonOf(close), 1, 1)});
}

void BuildCrossPromotion(const WidgetBuilder& b, GameObject* root, EndGameUI* ui) {
    // Not shown when a level starts; a control may bring it up.
    GameObject* ad = b.Object("ZIBBERAD", root);
    ad->AddComponent<Panel>()->depth = 40;
    b.Cover("Dim", ad, kNight, 0.6f, kBack)->gameObject()->AddComponent<HitBox>();
    b.SpriteAt("Back", ad, "panel", {0, 0}, {560, 330}, kPanel);
    b.SpriteAt("Icon", ad, "app_icon", {-150, 20}, {150, 150}, kText);
    b.LabelAt("Title", ad, "Zibber", {80, 60}, 64, kText, "Title", kWhite);
    PictureButton(b, "Download", ad, "button_go", {80, -50}, 120,
                  engine::WeakCall(ui, &EndGameUI::DownloadAdZibber));
    PictureButton(b, "Close", ad, "button_close", {265, 150}, 76,
                  engine::WeakCall(ui, &EndGameUI::CloseAdZibber));
    ad->SetActive(false);
}

void BuildLoadingScreen(const WidgetBuilder& b, GameObject* root) {
    GameObject* loading = b.Object("LoadingScreen", root);
    loading->AddComponent<Panel>()->depth = 50;
    b.Cover("Back", loading, {1.0f, 0.86f, 0.92f, 1.0f}, 1.0f, kBack)->gameObject()->AddComponent<HitBox>();
    GameObject* cupcake = b.SpriteAt("Cupcake", loading, "cupcake", {0, 40}, {170, 170}, kText)->gameObject();
    WidgetBuilder::Pulse(cupcake, 0.9f, 1.1f, 0.4f);
    b.LabelAt("LoadingTimeLabel", loading, "", {0, -100}, 28, kText);
}

// The parts that depend on the window's shape, placed again whenever it changes.
void FollowTheShape(GameObject& root, EndGameUI* ui) {
    auto at = [&root](const std::string& path) -> GameObject* {
        engine::Transform* t = root.transform().Find(path);
        return t ? t->gameObject() : nullptr;
    };
    auto* layout = root.AddComponent<EndScreenLayout>();
    layout->scorePanel = at("EndLevelUI/ScorePanel");
    layout->cupcakesPanel = at("EndLevelUI/CupcakesAndTimePanel");
    layout->heartsPanel = at("EndLevelUI/heartsPanel");
    layout->objectivesPanel = at("EndLevelUI/ObjectivesPanel");
    layout->modeButton = at("EndLevelUI/ChangeModeButton");
    layout->winner = at("EndLevelUI/WinnerRufus");
    layout->winnerGlow = at("EndLevelUI/WinnerGlow");
    layout->winnerFx = at("EndLevelUI/TargetFXWin");
    if (GameObject* night = at("EndLevelUI/Night"))
        layout->night = night->GetComponent<engine::MeshRenderer>();
    for (const char* cover : {"EndLevelUI/Background", "PauseMenuHUD/Dim", "ChangeMode/DarkScreen",
                              "ZIBBERAD/Dim", "LoadingScreen/Back"})
        if (GameObject* go = at(cover)) layout->covers.emplace_back(go->GetComponent<Sprite>());
    layout->ui = ui;
    layout->Apply();
}

}  // namespace

void LevelEndScreenBuilder::Build(engine::Scene& scene) {
    const WidgetBuilder b{scene};
    GameObject* root = scene.Find("UI Root", true);
    if (!root) root = UIRoot::Create(scene);
    if (!root->GetComponent<UIRoot>()) root->AddComponent<UIRoot>();
    if (!root->transform().Find("Camera")) scene.CreateObject("Camera", root);

    EndGameUI* ui = nullptr;
    BuildEndLevel(b, root, ui);
    BuildPauseMenu(b, root, ui);
    BuildChangeMode(b, root, ui);
    BuildCrossPromotion(b, root, ui);
    BuildLoadingScreen(b, root);
    FollowTheShape(*root, ui);
}
