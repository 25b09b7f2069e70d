/*
 * Builds the lottery screen in one pass: cameras and light, the interface root carrying the
 * Loterie component, then the wheel, controls, popups, odds panel, loading cover, navigation and
 * sounds. The builders of the visible parts write pointers to their widgets straight into
 * Loterie's fields, so that component has to exist before they run. Two results travel between
 * them: the column found beside the wheel places the controls, and the odds button is made first
 * but wired only once its panel exists. Screen size, narrowness and text direction are read once
 * and fixed into the coordinates, so a new window shape needs a rebuild.
 */
#include "scenes/LotoSceneBuilder.h"

#include <algorithm>
#include <string>

#include "engine/audio/AudioClips.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/ParticleSystem.h"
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
#include "i18n/Lang.h"
#include "lottery/Loterie.h"
#include "lottery/LotteryOdds.h"
#include "lottery/SoundManagerLoto.h"
#include "progress/PersonalisationInformation.h"
#include "scenes/MenuHand.h"
#include "scenes/Palette.h"
#include "services/CustomTracking.h"
#include "ui/level/MenuNavigation.h"
#include "ui/level/RebuildOnShapeChange.h"

namespace game {
namespace {

using engine::GameObject;
using namespace engine::ui;

using palette::kInk;
using palette::kWhite;
// Three settings depend on this layer: the sparkles are put on it, the main camera leaves it out,
// and the camera over the interface draws nothing else. Changing one of them alone makes those
// objects vanish or be drawn twice.
constexpr int kPopupLayer = Loterie::kPopupLayer;
// In the wheel group's own units, before its scale. The wheel, rays, sparkles and pointer height
// derive from it, and the controls' column uses it to find the wheel's right edge.
constexpr float kWheelRadius = 290.0f;

// Panel depths: the screen, the result popup, the odds, the loading cover.
constexpr int kPopupDepth = 40;
constexpr int kOddsDepth = 45;
constexpr int kLoadingDepth = 50;
// Above the other panels built here, the loading cover included, so the hand is not hidden by the
// panel whose button it points at.
constexpr int kHandDepth = 60;

// A key without a translation comes back as itself, so a gap in the language data shows the key
// instead of an empty label.
std::string Text(const std::string& key) {
    return Lang::Get(key).value_or(key);
}

// Cupcakes leaving the counter, copied at "CupcakesFXposition" on a paid spin.
GameObject* CupcakeBurst(const WidgetBuilder& b, const std::string& name, GameObject* parent, float reach) {
    Panel* fx = b.AddPanel(name, parent, 5);
    GameObject* go = fx->gameObject();
    // Directions in multiples of reach, all ending below the start: with a reach of 150 the first
    // cupcake stops at (-150, -90).
    const glm::vec2 to[] = {{-1.0f, -0.6f}, {-0.4f, -1.0f}, {0.3f, -1.1f},
                            {0.9f, -0.7f},  {1.1f, -0.1f},  {0.0f, -0.5f}};
    // Flight and fade share a stagger of 0.04 s per cupcake. The first flies from 0 to 0.7 s and
    // fades from 0.45 to 0.8; the sixth flies from 0.2 to 0.9 and fades from 0.65 to 1.0. Each is
    // still fading as it lands, and the whole burst lasts one second.
    for (int i = 0; i < 6; ++i) {
        Sprite* cupcake = b.SpriteAt("Cupcake", go, "cupcake", {0, 0}, {54, 54}, 1);
        auto* fly = cupcake->gameObject()->AddComponent<TweenPosition>();
        fly->from = glm::vec3(0.0f);
        fly->to = glm::vec3(to[i] * reach, 0.0f);
        fly->duration = 0.7f;
        fly->delay = 0.04f * i;
        fly->ease = engine::Ease::OutQuad;
        // Flight and fade both follow the game's time scale; changing it for one alone would pull
        // them apart when time is slowed.
        fly->ignoreTimeScale = false;
        auto* fade = cupcake->gameObject()->AddComponent<TweenAlpha>();
        fade->from = 1.0f;
        fade->to = 0.0f;
        fade->delay = 0.45f + 0.04f * i;
        fade->duration = 0.35f;
        fade->ignoreTimeScale = false;
    }
    go->SetActive(false);
    return go;
}

// What the parts of the screen share while they are built.
struct Parts {
    // A reference to a local of BuildLotoScene, so Parts must not be kept after the build. The
    // button callbacks therefore capture the component they need, not p.
    const WidgetBuilder& b;
    GameObject* root;
    Loterie* loto;
    float W, H;
    bool narrow, rtl;
};

// The wheel on the left, the controls in the column to its right. Returns the column's x.
float BuildWheel(const Parts& p, GameObject* screen) {
    const WidgetBuilder& b = p.b;
    Loterie* loto = p.loto;
    // On a wide screen the wheel's centre stays 340 from the left edge, which leaves 50 beside its
    // radius, but it goes no further left than -420. With W = 1280 this gives -300; with W = 1600
    // the -460 is held at -420.
    const glm::vec2 wheelAt =
        p.narrow ? glm::vec2(-250, -40) : glm::vec2(std::max(-p.W * 0.5f + 340.0f, -420.0f), -40);
    const float wheelScale = p.narrow ? 0.86f : 1.0f;
    // Halfway between the right edges of the wheel and the screen: with W = 1280 and the wheel at
    // -300, (-300 + 290 + 640) / 2 = 315. The formula counts the wheel at full size, which holds
    // only for the wide layout; the narrow one scales it to 0.86 and has a fixed column.
    const float column = p.narrow ? 180.0f : (wheelAt.x + kWheelRadius + p.W * 0.5f) * 0.5f;
    GameObject* wheelGroup = b.Object("WheelGroup", screen, wheelAt);
    wheelGroup->transform().SetLocalScale(glm::vec3(wheelScale));
    Sprite* rays =
        b.SpriteAt("Rays", wheelGroup, "burst", {0, 0}, {kWheelRadius * 2.9f, kWheelRadius * 2.9f}, -15);
    rays->color = {1.0f, 1.0f, 0.8f, 0.35f};
    Sprite* wheel =
        b.SpriteAt("Roue", wheelGroup, "lottery_wheel", {0, 0}, {kWheelRadius * 2, kWheelRadius * 2}, 2);
    loto->roue = wheel->gameObject();
    // The pointer pivots at its round head, its tip over the sector that wins.
    GameObject* arrow = b.Object("Pointer", wheelGroup, {0, kWheelRadius + 34});
    // The sprite hangs 22 below its parent, so turning the parent swings the tip and not the head.
    // The parent is at 290 + 34 = 324 and the picture is 99 high, which puts the tip near 324 - 22
    // - 49.5 = 252.5, inside the rim.
    b.SpriteAt("Sprite", arrow, "wheel_pointer", {0, -22}, {76, 99}, 4);
    loto->arrowCont = arrow;
    GameObject* sparkles = b.Object("Sparkles", wheelGroup);
    sparkles->layer = kPopupLayer;
    auto* ps = sparkles->AddComponent<engine::ParticleSystem>();
    // Nothing plays until it is started through particleRoue; from then on it loops. The particles
    // live in local space, so they keep to the group's place and scale.
    ps->playOnAwake = false;
    ps->looping = true;
    ps->duration = 7.0f;
    ps->shape = engine::ParticleSystem::Shape::Circle;
    ps->radius = kWheelRadius * 1.05f;
    ps->shapeDirection = {0.0f, 0.0f, -1.0f};
    ps->startSpeed = {10.0f, 40.0f};
    ps->startSize = {0.03f, 0.06f};
    ps->startLifetime = {0.5f, 1.0f};
    ps->rateOverTime = 30.0f;
    ps->startColor = {1.0f, 0.97f, 0.6f, 1.0f};
    ps->startColor2 = {1.0f, 0.7f, 0.9f, 1.0f};
    ps->texture = "star";
    ps->worldSpace = false;
    ps->additive = true;
    loto->particleRoue = ps;
    return column;
}

// The header, the cupcake counter, the price, the spin, odds and home buttons; returns the odds button.
GameObject* BuildControls(const Parts& p, GameObject* screen, float column) {
    const WidgetBuilder& b = p.b;
    Loterie* loto = p.loto;
    GameObject* header = b.Object("Header", screen, p.narrow ? glm::vec2(180, 326) : glm::vec2(column, 318));
    b.SpriteAt("Banner", header, "banner", {0, 0}, {560, 96}, 3);
    b.Fit(b.LabelAt("Label", header, "Loterie", {0, 6}, 52, 4, "Title"), 420, 70);

    // The counter's origin is its left end: the back is 250 wide and centred at 125, so it spans 0
    // to 250 and the wide layout leaves a margin of 25 at the screen's edge.
    GameObject* counter =
        b.Object("CupcakePanel", screen, p.narrow ? glm::vec2(-505, 265) : glm::vec2(-p.W * 0.5f + 25, 318));
    b.SpriteAt("Back", counter, "panel", {125, 0}, {250, 86}, 3);
    b.SpriteAt("Cupcake", counter, "cupcake", {52, 2}, {64, 64}, 4);
    Label* total = b.LabelAt("TotalCupcake", counter, "0", {160, 2}, 40, 5);
    b.Fit(total, 140, 60);
    loto->totalCupcake = total;
    // An empty marker over the total. No pointer to it is stored, so the name is what identifies
    // it and has to stay as it is.
    b.Object("CupcakesFXposition", counter, {160, 0});

    GameObject* price =
        b.Object("PriceCont", screen, p.narrow ? glm::vec2(318, -22) : glm::vec2(column + 120, -20));
    b.SpriteAt("Back", price, "panel", {0, 0}, {200, 96}, 3);
    // Right-to-left languages swap the two sides: the number moves right of the centre and the
    // cupcake left, so their offsets have to change together.
    Label* priceLabel = b.LabelAt("Price", price, "200", {p.rtl ? 28.0f : -26.0f, 2}, 42, 5);
    b.Fit(priceLabel, 120, 60);
    Sprite* priceCupcake = b.SpriteAt("Cupcake", price, "cupcake", {p.rtl ? -56.0f : 58.0f, 2}, {54, 54}, 4);
    loto->priceCont = price;
    loto->priceCupcake = priceCupcake;

    GameObject* go =
        b.Object("ButtonLoterie", screen, p.narrow ? glm::vec2(141, -11) : glm::vec2(column - 90, -10));
    b.AddSprite(go, "button_go", {170, 170}, 4);
    b.Fit(b.LabelAt("Label", go, Text("LotoSpin"), {0, 4}, 40, 5), 140, 80);
    loto->buttonGo = b.AddButton(go, engine::WeakCall(loto, &Loterie::ClickButtonGo));
    // Ping-pong runs 0.6 s up and 0.6 s down, a full pulse every 1.2 s. It scales the button's
    // object, so the label swells with it.
    auto* pulse = go->AddComponent<TweenScale>();
    pulse->from = glm::vec3(1.0f);
    pulse->to = glm::vec3(1.08f);
    pulse->duration = 0.6f;
    pulse->style = Tweener::Style::PingPong;

    // Gets no button here, because its action needs the odds panel, which is built later; the
    // object is returned for BuildOddsPanel to finish.
    GameObject* odds =
        b.Object("ButtonOdds", screen, p.narrow ? glm::vec2(230, -190) : glm::vec2(column + 20, -190));
    b.AddSprite(odds, "button_info", {96, 96}, 4);
    b.Fit(b.LabelAt("Label", odds, Text("OddsTitle"), {0, -72}, 26, 5), 260, 34);

    GameObject* home =
        b.Object("ButtonHome", screen, p.narrow ? glm::vec2(413, -293) : glm::vec2(p.W * 0.5f - 95, -293));
    b.AddSprite(home, "button_home", {120, 120}, 4);
    loto->buttonHome = b.AddButton(home, engine::WeakCall(loto, &Loterie::ClickButtonHome));
    return odds;
}

// The result popup.
void BuildResultPopup(const Parts& p) {
    const WidgetBuilder& b = p.b;
    Loterie* loto = p.loto;
    Panel* popup = b.AddPanel("PopupResult", p.root, kPopupDepth);
    loto->popupResult = popup->gameObject();
    // Reaches 4 beyond each screen edge so that no gap shows. The hit box takes the clicks that
    // would otherwise land on the screen behind. Visibility is held in alpha, apart from the
    // opaque colour, and starts at zero.
    Sprite* black =
        b.SpriteAt("BlackBackground", popup->gameObject(), "white", {0, 0}, {p.W + 8, p.H + 8}, 0);
    black->color = {0.05f, 0.03f, 0.15f, 1.0f};
    black->alpha = 0.0f;
    black->gameObject()->AddComponent<HitBox>();
    loto->blackBackground = black;
    Sprite* panel = b.SpriteAt("ResultBackground", popup->gameObject(), "panel", {0, -14}, {720, 668}, 1);
    panel->alpha = 0.0f;
    loto->resultBackground = panel;
    GameObject* card = panel->gameObject();
    Sprite* fx = b.SpriteAt("ResultFX", card, "burst", {0, 30}, {470, 470}, 2);
    fx->color = {1.0f, 0.85f, 0.35f, 1.0f};
    fx->alpha = 0.0f;
    loto->resultFX = fx;
    GameObject* spot = b.Object("ModelSpot", card, {0, 30});
    // Sets the whole position again to add the depth of -200, so x and y must repeat the values
    // given above. Whatever is parented here is enlarged 62 times, from model units to interface
    // units.
    spot->transform().SetLocalPosition({0.0f, 30.0f, -200.0f});
    spot->transform().SetLocalScale(glm::vec3(62.0f));
    loto->modelSpot = spot;
    Label* resultText = b.Fit(b.LabelAt("ResultText", card, "", {0, 262}, 46, 5, "Title"), 640, 70);
    resultText->alpha = 0.0f;
    loto->resultText = resultText;
    Label* resultName = b.Fit(b.LabelAt("ResultName", card, "", {0, -150}, 50, 5), 600, 70);
    resultName->alpha = 0.0f;
    loto->resultName = resultName;
    // The cupcake and its number share the card with the model and its name, and the places
    // overlap: the number's box spans -160 to -60 and the name's -185 to -115. Both sets start
    // transparent, and only one can be shown at a time.
    Sprite* bigCupcake = b.SpriteAt("SpriteCupcake", card, "cupcake", {0, 60}, {230, 230}, 4);
    bigCupcake->alpha = 0.0f;
    loto->spriteCupcake = bigCupcake;
    Label* number = b.Fit(b.LabelAt("ResultNumber", card, "", {0, -110}, 80, 5, "Title"), 400, 100);
    number->alpha = 0.0f;
    loto->resultNumber = number;
    GameObject* cont = b.Object("ButtonContinue", card, {111, -262});
    Sprite* contSprite = b.AddSprite(cont, "button_green", {150, 120}, 6);
    b.SpriteAt("Tick", cont, "tick", {0, 4}, {76, 76}, 7);
    b.AddButton(cont, engine::WeakCall(loto, &Loterie::ClickButtonContinue));
    // Loterie holds the sprites of this button and the link, not the Button components. This one
    // also starts switched off by itself, so activating the popup alone does not bring it up.
    loto->buttonContinue = contSprite;
    cont->SetActive(false);
    GameObject* link = b.Object("ButtonLink", card, {-111, -258});
    Sprite* linkSprite = b.AddSprite(link, "button_character", {140, 140}, 6);
    b.AddButton(link, engine::WeakCall(loto, &Loterie::ClickButtonLink));
    loto->buttonLink = linkSprite;
    popup->gameObject()->SetActive(false);
}

// The video offer: present, never opened by this screen.
void BuildVideoPopup(const Parts& p) {
    const WidgetBuilder& b = p.b;
    Loterie* loto = p.loto;
    // One depth above the result popup, so it would cover it. Its parts start transparent as well
    // as switched off; showing it takes both the object and their alphas.
    Panel* video = b.AddPanel("PopupVideo", p.root, kPopupDepth + 1);
    Sprite* videoBack = b.SpriteAt("VideoBackground", video->gameObject(), "panel", {0, 0}, {600, 380}, 1);
    videoBack->alpha = 0.0f;
    loto->videoBackground = videoBack;
    Label* videoText =
        b.Fit(b.LabelAt("TextVideo", video->gameObject(), Text("PopupFair"), {0, 60}, 32, 2), 520, 160);
    videoText->alpha = 0.0f;
    loto->textVideo = videoText;
    Sprite* watch = b.SpriteAt("ButtonVideo", video->gameObject(), "button_play", {80, -110}, {110, 110}, 3);
    b.AddButton(watch->gameObject(), engine::WeakCall(loto, &Loterie::ClosePopupVideoRewarded));
    loto->buttonVideo = watch;
    Sprite* closeVideo =
        b.SpriteAt("ButtonCloseVideo", video->gameObject(), "button_close", {-80, -110}, {110, 110}, 3);
    b.AddButton(closeVideo->gameObject(), engine::WeakCall(loto, &Loterie::ClosePopupVideoDontWatchAdd));
    loto->buttonCloseVideo = closeVideo;
    video->gameObject()->SetActive(false);
}

// "What can I win?" The odds button opens it.
void BuildOddsPanel(const Parts& p, GameObject* odds) {
    const WidgetBuilder& b = p.b;
    Loterie* loto = p.loto;
    Panel* oddsRoot = b.AddPanel("OddsPanel", p.root, kOddsDepth);
    // The component sits on the very object it gets as its panel, so it is inactive while the
    // panel is closed. The odds button reaches it by a direct call.
    auto* oddsPanel = oddsRoot->gameObject()->AddComponent<LotteryOdds>();
    oddsPanel->panel = oddsRoot->gameObject();
    Sprite* oddsBlack =
        b.SpriteAt("Backdrop", oddsRoot->gameObject(), "white", {0, 0}, {p.W * 2, p.H * 2}, 0);
    oddsBlack->color = {0.05f, 0.03f, 0.15f, 0.6f};
    oddsBlack->gameObject()->AddComponent<HitBox>();
    const float oddsWidth = 820.0f;
    b.SpriteAt("Back", oddsRoot->gameObject(), "panel", {0, -6}, {oddsWidth, 680}, 1);
    b.Fit(b.LabelAt("Title", oddsRoot->gameObject(), Text("OddsTitle"), {0, 280}, 48, 3, "Title"), 700, 70);
    b.Fit(b.LabelAt("Subtitle", oddsRoot->gameObject(), Text("OddsNextSpin"), {0, 224}, 26, 3, "Interface",
                    kInk),
          700, 40);
    // The order of the rows from top to bottom. The icons, names, gauges and percentages are
    // indexed by kind instead, so rows can be rearranged here without touching them, while icons
    // must follow the values of the Loterie constants.
    const int order[5] = {Loterie::kCharacter, Loterie::kHat, Loterie::kBoard, Loterie::kTrick,
                          Loterie::kCupcakes};
    const char* icons[5] = {"odds_character", "odds_hat", "odds_board", "odds_cupcakes", "odds_trick"};
    // Mirrors the row for right-to-left text by changing the sign of x. From left to right
    // otherwise: the name starts at -284 and may reach 46, the gauge spans 50 to 250, and the
    // percentage 260 to 360, inside the panel's half width of 410.
    const float side = p.rtl ? -1.0f : 1.0f;
    for (int row = 0; row < 5; ++row) {
        const int kind = order[row];
        // Rows are 78 apart, at 150, 72, -6, -84 and -162, which leaves room for the note at -245.
        // A sixth would land at -240, on top of it.
        GameObject* line = b.Object(std::string("Row") + std::to_string(kind), oddsRoot->gameObject(),
                                    {0, 150.0f - row * 78.0f});
        b.SpriteAt("Icon", line, icons[kind], {side * -330.0f, 0}, {66, 66}, 3);
        Label* name = b.LabelAt("Name", line, "", {side * -284.0f, 0}, 30, 3, "Interface", kInk);
        // The pivot flips with the side, so the name keeps its outer end beside the icon and grows
        // towards the gauge.
        name->pivot = p.rtl ? Pivot::Right : Pivot::Left;
        b.Fit(name, 330, 40);
        oddsPanel->name[kind] = name;
        b.SpriteAt("GaugeBack", line, "bar_back", {side * 150.0f, 0}, {200, 40}, 3);
        Sprite* gauge = b.SpriteAt("Gauge", line, "bar_fill", {side * 150.0f, 0}, {200, 40}, 4);
        gauge->type = Sprite::Type::Filled;
        gauge->fillDirection = Sprite::FillDirection::Horizontal;
        // Makes the gauge fill from the right, in keeping with the mirrored row.
        gauge->invert = p.rtl;
        oddsPanel->gauge[kind] = gauge;
        Label* pct = b.LabelAt("Percent", line, "", {side * 310.0f, 0}, 34, 4);
        b.Fit(pct, 100, 44);
        oddsPanel->percent[kind] = pct;
    }
    b.Fit(b.LabelAt("Note", oddsRoot->gameObject(), Text("OddsNote"), {0, -245}, 24, 3, "Interface", kInk),
          700, 70);
    GameObject* closeOdds =
        b.Object("ButtonClose", oddsRoot->gameObject(), {side * (oddsWidth * 0.5f - 40.0f), 300});
    b.AddSprite(closeOdds, "button_close", {90, 90}, 5);
    // Both callbacks hold the panel's component weakly and test it first, so a click after it is
    // destroyed does nothing.
    engine::Weak<LotteryOdds> weakOdds(oddsPanel);
    oddsPanel->closeButton = b.AddButton(closeOdds, [weakOdds] {
        if (weakOdds) weakOdds->Close();
    });
    loto->buttonOdds = b.AddButton(odds, [weakOdds] {
        if (weakOdds) weakOdds->Open();
    });
    oddsRoot->gameObject()->SetActive(false);
}

// The loading cover while the next scene loads. Then the pointing hand of keys and gamepad.
void BuildLoadingAndHand(const Parts& p) {
    const WidgetBuilder& b = p.b;
    Loterie* loto = p.loto;
    // Unlike the popups, the cover is left active here, and its hit box blocks the screen beneath
    // until it is switched off through _LoadingScreen.
    GameObject* loading = b.AddPanel("LoadingScreen", p.root, kLoadingDepth)->gameObject();
    Sprite* cover = b.SpriteAt("Back", loading, "white", {0, 0}, {p.W + 8, p.H + 8}, 0);
    cover->color = {1.0f, 0.86f, 0.92f, 1.0f};
    cover->gameObject()->AddComponent<HitBox>();
    b.SpriteAt("Cupcake", loading, "cupcake", {0, 30}, {170, 170}, 1);
    loto->_loadingTimeLabel = b.LabelAt("LoadingTimeLabel", loading, "", {0, -120}, 24, 2, "Interface", kInk);
    loto->_LoadingScreen = loading;

    // Keys and gamepad: a pointing hand on the selected button.
    GameObject* hand = b.AddPanel("Hand", p.root, kHandDepth)->gameObject();
    AddHandPictures(b, hand, 1);
    // Only the hand is set here, not the entries or the grid size; Loterie receives the component
    // in navigationManager.
    auto* nav = b.Object("Navigation", p.root)->AddComponent<MenuNavigation>();
    nav->hand = hand;
    loto->navigationManager = nav;
}

// Music counts as on unless a PersonalisationInformation is found that says otherwise: a missing
// container or component gives true.
bool MusicOn() {
    GameObject* container = GameObject::Find("InformationContainer");
    const auto* info = container ? container->GetComponent<PersonalisationInformation>() : nullptr;
    return !info || info->_enableMusic;
}

// The lottery's sounds.
void BuildSounds(const WidgetBuilder& b, GameObject* root) {
    GameObject* soundObject = b.Object("SoundManagerLoto", root);
    auto* sound = soundObject->AddComponent<SoundManagerLoto>();
    // Effects and music have separate sources, so the looping music can be stopped without cutting
    // off an effect.
    sound->_source = b.Object("Source", soundObject)->AddComponent<engine::AudioSource>();
    // The lottery's own music, from its opening; the manager stops it when the player switched music off.
    auto* music = b.Object("Music", soundObject)->AddComponent<engine::AudioSource>();
    music->clip = engine::AudioClips::Load("Musique/Loto");
    music->loop = true;
    music->channel = engine::AudioSource::Channel::Music;
    music->playOnAwake = MusicOn();
    sound->_music = music;
    // Comes before the single loads so that they find their clips already requested. A clip added
    // below belongs in ClipPaths too.
    engine::AudioClips::LoadAll(SoundManagerLoto::ClipPaths());  // side by side: they are not preloaded
    sound->_lotoGoodGiftCupcake1 = engine::AudioClips::Load("Sons/Loto/gift_cupcake_1");
    sound->_lotoGoodGiftCupcake2 = engine::AudioClips::Load("Sons/Loto/gift_cupcake_2");
    sound->_lotoGoodGiftCupcake3 = engine::AudioClips::Load("Sons/Loto/gift_cupcake_3");
    sound->_lotoGoodGiftChapeau = engine::AudioClips::Load("Sons/Loto/gift_hat");
    sound->_lotoGoodGiftPerso = engine::AudioClips::Load("Sons/Loto/gift_character");
    sound->_lotoGoodGiftSkate = engine::AudioClips::Load("Sons/Loto/gift_board");
    sound->_lotoGoodGiftTrick = engine::AudioClips::Load("Sons/Loto/gift_trick");
    sound->_lotoWheel = engine::AudioClips::Load("Sons/Loto/wheel");
    sound->_lotoSpendCupcakes = engine::AudioClips::Load("Sons/Loto/spend_cupcakes");
}

}  // namespace

void BuildLotoScene(engine::Scene& scene) {
    const WidgetBuilder b{scene, kWhite, "InterfaceOutline"};
    // Has to precede the language test below and the first call to Text, both of which read the
    // language data.
    if (!Lang::Initialised()) Lang::Init();
    const bool narrow = UIRoot::IsNarrow();
    const bool rtl = Lang::currentLang == "ar";
    auto* mainCamera = scene.CreateObject("Main Camera")->AddComponent<engine::Camera>();
    mainCamera->backgroundColor = {0.55f, 0.42f, 0.85f, 1.0f};
    // Clears just this layer's bit and keeps the others: for a layer 5, 1u << 5 is 32, and the
    // mask loses only that bit.
    mainCamera->cullingMask &= ~(1u << kPopupLayer);
    GameObject* sun = scene.CreateObject("Directional Light");
    sun->AddComponent<engine::Light>();
    sun->transform().SetLocalEulerAngles({30.0f, -20.0f, 0.0f});

    GameObject* root = UIRoot::Create(scene);
    const float W = UIRoot::kVirtualHeight * UIRoot::Aspect();
    const float H = static_cast<float>(UIRoot::kVirtualHeight);
    const float top = H * 0.5f;
    // The won models and the sparkles: seen by the interface's camera, drawn over the widgets.
    GameObject* uiCamera = root->GetComponent<UIRoot>()->Camera()->gameObject();
    // A second camera on the interface camera's object, so it shares its place and the models line
    // up with the widgets. It clears depth only: the picture already drawn stays, and nothing in
    // it can hide a model.
    auto* over = uiCamera->AddComponent<engine::Camera>();
    over->orthographic = true;
    over->orthographicSize = 1.0f;  // the root's half height in world units
    // A negative near plane also takes in what lies behind the camera's own position, so models
    // need no exact depth.
    over->nearClipPlane = -50.0f;
    over->farClipPlane = 50.0f;
    over->clearFlags = engine::Camera::ClearFlags::DepthOnly;
    over->cullingMask = 1u << kPopupLayer;
    over->overInterface = true;
    over->depth = 10.0f;

    auto* loto = root->AddComponent<Loterie>();
    root->AddComponent<CustomTracking>();
    // Built again for a new window shape, between spins only: a spin under way keeps its prize.
    auto* rebuild = root->AddComponent<RebuildOnShapeChange>();
    // Rebuilding would destroy a running spin, an open result or a scene change already asked for,
    // so all three must be absent. A destroyed Loterie also answers no.
    rebuild->ready = [weak = engine::Weak<Loterie>(loto)] {
        return weak && weak->okSpin && !weak->resultOn && !weak->_askedForLoadingOnce;
    };
    rebuild->Apply();
    loto->_cameraUI = uiCamera;
    // The screen.
    GameObject* screen = b.Object("Screen", root);
    Sprite* sky = b.SpriteAt("Background", screen, "white", {0, 0}, {W + 8, H + 8}, -20);
    sky->color = {0.62f, 0.5f, 0.95f, 1.0f};
    // Covers the lower half with 4 to spare: for H = 720 it is centred at -180 and 368 high, from
    // -364 up to 4.
    Sprite* glow = b.SpriteAt("Glow", screen, "white", {0, -top * 0.5f}, {W + 8, H * 0.5f + 8}, -19);
    glow->color = {1.0f, 0.62f, 0.85f, 0.45f};

    const Parts parts{b, root, loto, W, H, narrow, rtl};
    const float column = BuildWheel(parts, screen);
    GameObject* odds = BuildControls(parts, screen, column);

    // The cupcake bursts of a paid spin.
    GameObject* templates = b.Object("Templates", root);
    // The parent is off too, so the patterns stay hidden even if one of them is activated in
    // place.
    templates->SetActive(false);
    loto->templateCupcakesTablet = CupcakeBurst(b, "CupcakesFXTablet", templates, 150.0f);
    loto->templateCupcakesPhone = CupcakeBurst(b, "CupcakesFXPhone", templates, 190.0f);

    BuildResultPopup(parts);
    BuildVideoPopup(parts);
    BuildOddsPanel(parts, odds);
    BuildLoadingAndHand(parts);
    BuildSounds(b, root);
}

}  // namespace game
