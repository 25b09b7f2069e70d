#include "scenes/LevelSelectionBuilder.h"

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshBuilder.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ModelLibrary.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderSettings.h"
#include "engine/ui/Button.h"
#include "engine/ui/HitBox.h"
#include "engine/ui/Label.h"
#include "engine/ui/Panel.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/TweenAlpha.h"
#include "engine/ui/TweenScale.h"
#include "engine/ui/UIRoot.h"
#include "frontend/ButtonIdentifier.h"
#include "frontend/ChangeLang.h"
#include "frontend/ComfortPanel.h"
#include "frontend/GameplayModeSwitch.h"
#include "frontend/LoadScenes.h"
#include "frontend/MapAvatar.h"
#include "frontend/MapScenery.h"
#include "frontend/MenuPrincipalManager.h"
#include "frontend/MoveObjectByTouch.h"
#include "progress/PersonalisationInformation.h"
#include "services/CustomTracking.h"
#include "services/DisableEnableSound.h"
#include "ui/level/HandAnimation.h"
#include "ui/level/MenuNavigation.h"
#include "ui/level/heartsLabel.h"

namespace {

using engine::Ease;
using engine::GameObject;
using namespace engine::ui;

constexpr int kLevels = 35;
constexpr int kInterfaceLayer = 5;
constexpr float kHalfMap = 8300.0f;  // half the map's width, its box centred on its origin
constexpr float kMapScale = LevelSelectionBuilder::kMapScale;
// Where the front edge of the tilted ground meets the screen, and how deep the ground goes back, in the
// map's units.
constexpr float kGroundY = -400.0f / kMapScale;
constexpr float kBackDepth = 1180.0f;
constexpr float kTilt = 50.0f;          // degrees the ground leans back
constexpr float kButtonsScale = 64.0f;  // the unlock star's units

constexpr glm::vec4 kInk{0.17f, 0.18f, 0.43f, 1.0f};
constexpr glm::vec4 kWhite{1.0f};
constexpr glm::vec4 kBlack{0.05f, 0.06f, 0.16f, 1.0f};

// Drawing order of the interface.
constexpr int kMapButton = 4, kBar = 10, kHandDepth = 60;
constexpr int kPanelDepth = 20, kOptionsDepth = 25, kPopupDepth = 30, kLoadingDepth = 50;

struct World {
    LevelType type;
    int first, count;  // level numbers
    glm::vec4 ground, groundFront, path, pathEdge, hills;
    std::vector<std::string> back, front;
};

const std::vector<World>& Worlds() {
    static const std::vector<World> worlds = {
        {LevelType::City,
         1,
         15,
         {0.55f, 0.6f, 0.7f, 1},
         {0.42f, 0.72f, 0.36f, 1},
         {0.3f, 0.32f, 0.4f, 1},
         {0.95f, 0.95f, 0.98f, 1},
         {0.55f, 0.62f, 0.82f, 1},
         {"City/Building_Blue", "City/Shop", "City/Building_Yellow", "City/TVBuilding", "City/Building_Brick",
          "City/Building"},
         {"City/Tree", "City/Car_Red", "City/StreetLamp", "City/Hydrant", "City/Car_Blue", "City/Bench",
          "City/TrafficLight", "City/Car_Yellow"}},
        {LevelType::Park,
         16,
         5,
         {0.45f, 0.78f, 0.38f, 1},
         {0.38f, 0.7f, 0.32f, 1},
         {0.93f, 0.8f, 0.52f, 1},
         {0.8f, 0.62f, 0.36f, 1},
         {0.3f, 0.62f, 0.35f, 1},
         {"Park/Tree", "Park/FootballGoal", "Park/PineTree", "Park/RugbyPosts", "Park/Tree"},
         {"Park/Flowers", "Park/Bush", "Park/Balloon", "Park/Bench", "Park/Sandbox"}},
        {LevelType::School,
         21,
         10,
         {0.93f, 0.82f, 0.62f, 1},
         {0.85f, 0.7f, 0.5f, 1},
         {0.98f, 0.55f, 0.45f, 1},
         {1.0f, 0.9f, 0.85f, 1},
         {0.95f, 0.66f, 0.45f, 1},
         {"School/Classroom", "School/Lockers", "School/CafeteriaCounter", "School/Lockers"},
         {"School/Desk", "School/Globe", "School/Desk"}},
        {LevelType::Adventureland,
         31,
         5,
         {0.98f, 0.72f, 0.82f, 1},
         {0.92f, 0.6f, 0.76f, 1},
         {0.6f, 0.45f, 0.9f, 1},
         {1.0f, 0.95f, 0.6f, 1},
         {0.75f, 0.55f, 0.9f, 1},
         {"Adventureland/FerrisWheel", "Adventureland/Tent", "Adventureland/Carousel",
          "Adventureland/CoasterTrack"},
         {"Adventureland/CandyStand", "Adventureland/Balloons", "Adventureland/Bunting",
          "Adventureland/Balloons"}},
    };
    return worlds;
}

const World& WorldOfLevel(int n) {
    for (const World& w : Worlds())
        if (n >= w.first && n < w.first + w.count) return w;
    return Worlds().back();
}

// Where level n's button sits on the map (its units, the map centred on it at x = 6732 - 400 (n - 1)).
glm::vec2 ButtonAt(int n) {
    const float i = static_cast<float>(n - 1);
    return {-MenuPrincipalManager::kMapFirstLevelX + MenuPrincipalManager::kMapStep * i,
            (-30.0f + 115.0f * std::sin(0.78f * i) - 30.0f * std::cos(0.31f * i)) / kMapScale};
}

// Ground depth of a point the screen shows at map height y.
float GroundDepth(float y) {
    return (y - kGroundY) / std::sin(glm::radians(kTilt));
}

void OnLayer(GameObject& go, int layer) {
    go.layer = layer;
    for (engine::Transform* child : go.transform().Children()) OnLayer(*child->gameObject(), layer);
}

// Height of what a model draws, in its own units.
float ModelHeight(GameObject* model, float& lowest, float& widest) {
    float lo = 1e9f, hi = -1e9f, left = 1e9f, right = -1e9f;
    const glm::mat4 toRoot = model->transform().WorldToLocal();
    for (auto* r : model->GetComponentsInChildren<engine::MeshRenderer>(true)) {
        if (!r->mesh) continue;
        const glm::mat4 m = toRoot * r->transform().LocalToWorld();
        for (int i = 0; i < 8; ++i) {
            const glm::vec3 c((i & 1) ? r->mesh->BoundsMax().x : r->mesh->BoundsMin().x,
                              (i & 2) ? r->mesh->BoundsMax().y : r->mesh->BoundsMin().y,
                              (i & 4) ? r->mesh->BoundsMax().z : r->mesh->BoundsMin().z);
            const glm::vec3 p(m * glm::vec4(c, 1.0f));
            lo = std::min(lo, p.y);
            hi = std::max(hi, p.y);
            left = std::min({left, p.x, p.z});
            right = std::max({right, p.x, p.z});
        }
    }
    lowest = lo > hi ? 0.0f : lo;
    widest = left > right ? 1.0f : std::max(right - left, 0.01f);
    return lo > hi ? 1.0f : std::max(hi - lo, 0.01f);
}

struct Builder {
    engine::Scene& scene;
    MenuPrincipalManager* menu = nullptr;
    MapScenery* scenery = nullptr;

    GameObject* Object(const std::string& name, GameObject* parent, glm::vec2 at = {0, 0}) {
        GameObject* go = scene.CreateObject(name, parent);
        go->transform().SetLocalPosition({at, 0.0f});
        return go;
    }
    Sprite* AddSprite(GameObject* go, const std::string& sprite, glm::vec2 size, int depth) {
        auto* s = go->AddComponent<Sprite>();
        s->spriteName = sprite;
        s->SetDimensions(static_cast<int>(size.x), static_cast<int>(size.y));
        s->depth = depth;
        return s;
    }
    Sprite* SpriteAt(const std::string& name, GameObject* parent, const std::string& sprite, glm::vec2 at,
                     glm::vec2 size, int depth) {
        return AddSprite(Object(name, parent, at), sprite, size, depth);
    }
    Label* LabelAt(const std::string& name, GameObject* parent, const std::string& text, glm::vec2 at,
                   int size, int depth, const std::string& font = "Interface", glm::vec4 color = kInk) {
        auto* l = Object(name, parent, at)->AddComponent<Label>();
        l->text = text;
        l->fontSize = size;
        l->font = font;
        l->color = color;
        l->depth = depth;
        return l;
    }
    Button* AddButton(GameObject* go, std::function<void()> onClick) {
        auto* b = go->AddComponent<Button>();
        b->onClick.Add(std::move(onClick));
        return b;
    }
    // A button calling the map's operation.
    std::function<void()> Call(void (MenuPrincipalManager::*op)()) {
        engine::Weak<MenuPrincipalManager> weak = menu;
        return [weak, op] {
            if (weak) (weak.Get()->*op)();
        };
    }
    GameObject* PictureButton(const std::string& name, GameObject* parent, const std::string& sprite,
                              glm::vec2 at, float size, std::function<void()> onClick, int depth) {
        GameObject* go = Object(name, parent, at);
        AddSprite(go, sprite, {size, size}, depth);
        AddButton(go, std::move(onClick));
        return go;
    }
    Sprite* Cover(const std::string& name, GameObject* parent, glm::vec4 color, float alpha, int depth) {
        const float w = UIRoot::kVirtualHeight * UIRoot::Aspect() + 8.0f;
        Sprite* s = SpriteAt(name, parent, "white", {0, 0}, {w, UIRoot::kVirtualHeight + 8.0f}, depth);
        s->color = color;
        s->alpha = alpha;
        return s;
    }
    TweenScale* ScaleTween(GameObject* go, float duration, Ease ease) {
        auto* t = go->AddComponent<TweenScale>();
        t->from = glm::vec3(0.0f);
        t->to = glm::vec3(1.0f);
        t->duration = duration;
        t->ease = ease;
        t->SetEnabled(false);
        go->transform().SetLocalScale(0.0f);
        return t;
    }
    TweenAlpha* AlphaTween(GameObject* go, float to, float duration) {
        auto* t = go->AddComponent<TweenAlpha>();
        t->from = 0.0f;
        t->to = to;
        t->duration = duration;
        t->SetEnabled(false);
        return t;
    }
    void Pulse(GameObject* go, float from, float to, float duration) {
        auto* t = go->AddComponent<TweenScale>();
        t->from = glm::vec3(from);
        t->to = glm::vec3(to);
        t->duration = duration;
        t->style = Tweener::Style::PingPong;
        t->ease = Ease::InOutSine;
    }
    MenuNavigation* Navigation(const std::string& name, GameObject* parent, GameObject* hand,
                               std::vector<UICoordinate> entries) {
        GameObject* go = Object(name, parent);
        auto* nav = go->AddComponent<MenuNavigation>();
        nav->UiArray = std::move(entries);
        nav->hand = hand;
        return nav;
    }
    static Button* ButtonOf(GameObject* go) { return go ? go->GetComponent<Button>() : nullptr; }

    // A model of the library standing on the ground, `height` tall; null when missing.
    GameObject* Prop(const std::string& path, GameObject* ground, glm::vec3 at, float height, float width,
                     float turn) {
        GameObject* model = engine::ModelLibrary::Instantiate(path, &ground->transform());
        if (!model) return nullptr;
        float lowest = 0.0f, wide = 1.0f;
        const float tall = ModelHeight(model, lowest, wide);
        const float scale = std::min(height / tall, width / wide);
        model->transform().SetLocalScale(scale);
        model->transform().SetLocalPosition({at.x, at.y - lowest * scale, at.z});
        model->transform().SetLocalEulerAngles({0.0f, turn, 0.0f});
        for (auto* ps : model->GetComponentsInChildren<engine::ParticleSystem>(true))
            ps->gameObject()->SetActive(false);
        OnLayer(*model, kInterfaceLayer);
        return model;
    }
    GameObject* MeshObject(const std::string& name, GameObject* parent, std::shared_ptr<engine::Mesh> mesh) {
        GameObject* go = Object(name, parent);
        mesh->RecalculateBounds();
        auto* r = go->AddComponent<engine::MeshRenderer>();
        r->mesh = std::move(mesh);
        go->layer = kInterfaceLayer;
        return go;
    }
};

// ------------------------------------------------------------------ the world

// The path through the button points, smoothed, in ground coordinates (x, depth).
std::vector<glm::vec2> PathPoints(int from, int to) {
    auto ground = [](int n) {
        const glm::vec2 b = ButtonAt(std::clamp(n, 1, kLevels));
        return glm::vec2(b.x + (n < 1 ? -400.0f : n > kLevels ? 400.0f : 0.0f), GroundDepth(b.y));
    };
    std::vector<glm::vec2> out;
    for (int n = from; n < to; ++n) {
        const glm::vec2 p0 = ground(n - 1), p1 = ground(n), p2 = ground(n + 1), p3 = ground(n + 2);
        for (int s = 0; s < 10; ++s) {
            const float t = s / 10.0f, t2 = t * t, t3 = t2 * t;
            out.push_back(0.5f * (2.0f * p1 + (-p0 + p2) * t + (2.0f * p0 - 5.0f * p1 + 4.0f * p2 - p3) * t2 +
                                  (-p0 + 3.0f * p1 - 3.0f * p2 + p3) * t3));
        }
    }
    out.push_back(ground(to));
    return out;
}

void BuildWorld(Builder& b, GameObject* map) {
    GameObject* scenery = b.Object("MapScenery", nullptr);
    scenery->layer = kInterfaceLayer;
    b.scenery = scenery->AddComponent<MapScenery>();
    b.scenery->map = map;
    GameObject* ground = b.Object("World", scenery, {0, kGroundY});
    ground->transform().SetLocalEulerAngles({-kTilt, 0.0f, 0.0f});
    ground->layer = kInterfaceLayer;

    for (const World& w : Worlds()) {
        const std::string area = ButtonIdentifier::WorldWord(w.type);
        GameObject* holder = b.Object(area, ground);
        holder->layer = kInterfaceLayer;
        const float x0 = ButtonAt(w.first).x - 200.0f - (w.first == 1 ? 1700.0f : 0.0f);
        const float x1 =
            ButtonAt(w.first + w.count - 1).x + 200.0f + (w.first + w.count > kLevels ? 1700.0f : 0.0f);
        const float cx = (x0 + x1) * 0.5f, width = x1 - x0;

        // The ground, a verge at the front, a band behind the path and hills standing at the back.
        auto floor = std::make_shared<engine::Mesh>();
        engine::MeshBuilder::AddBox(*floor,
                                    glm::translate(glm::mat4(1.0f), {cx, -6.0f, kBackDepth * 0.5f - 40.0f}),
                                    {width + 2.0f, 12.0f, kBackDepth + 100.0f}, w.ground);
        engine::MeshBuilder::AddBox(*floor, glm::translate(glm::mat4(1.0f), {cx, -4.0f, 40.0f}),
                                    {width + 2.0f, 12.0f, 180.0f}, w.groundFront);
        engine::MeshBuilder::AddBox(*floor, glm::translate(glm::mat4(1.0f), {cx, -4.0f, kBackDepth - 150.0f}),
                                    {width + 2.0f, 12.0f, 300.0f}, w.groundFront);
        std::vector<glm::vec2> hills{{0.0f, 0.0f}};
        for (int k = 0; k <= 24; ++k) {
            const float t = k / 24.0f;
            hills.emplace_back(t, 0.45f + 0.3f * std::sin(t * 23.0f + w.first) + 0.15f * std::sin(t * 9.0f));
        }
        hills.emplace_back(1.0f, 0.0f);
        engine::MeshBuilder::AddExtrude(*floor,
                                        glm::translate(glm::mat4(1.0f), {x0, 0.0f, kBackDepth + 30.0f}) *
                                            glm::scale(glm::mat4(1.0f), {width, 420.0f, 1.0f}),
                                        hills, 40.0f, w.hills);
        b.MeshObject("Ground", holder, floor);

        // The path, its edging and the dashes down its middle.
        const int from = w.first == 1 ? 0 : w.first;
        const int to = std::min(w.first + w.count, kLevels + 1);
        const std::vector<glm::vec2> points = PathPoints(from, to);
        auto path = std::make_shared<engine::Mesh>();
        for (std::size_t i = 0; i + 1 < points.size(); ++i) {
            const glm::vec2 a = points[i], c = points[i + 1];
            const glm::vec2 d = c - a;
            const float length = glm::length(d);
            if (length < 1e-3f) continue;
            const float angle = std::atan2(d.x, d.y);
            const glm::mat4 m =
                glm::rotate(glm::translate(glm::mat4(1.0f), {(a.x + c.x) * 0.5f, 1.0f, (a.y + c.y) * 0.5f}),
                            angle, glm::vec3(0, 1, 0));
            engine::MeshBuilder::AddBox(*path, m, {200.0f, 4.0f, length + 12.0f}, w.pathEdge);
            engine::MeshBuilder::AddBox(*path, glm::translate(m, {0.0f, 2.0f, 0.0f}),
                                        {166.0f, 4.0f, length + 12.0f}, w.path);
            if (i % 2 == 0)
                engine::MeshBuilder::AddBox(*path, glm::translate(m, {0.0f, 4.5f, 0.0f}),
                                            {16.0f, 2.0f, length * 0.6f}, glm::vec4(1.0f, 1.0f, 1.0f, 1.0f));
        }
        b.MeshObject("Path", holder, path);

        // Scenery on both sides of the path: a big piece behind and two small ones near every level.
        for (int n = w.first - (w.first == 1 ? 4 : 0);
             n < w.first + w.count + (w.first + w.count > kLevels ? 4 : 0); ++n) {
            const int k = n - w.first + 4;
            const glm::vec2 here = ButtonAt(std::clamp(n, 1, kLevels));
            const float x = here.x + (n < 1         ? -400.0f * (2 - n) + 200.0f
                                      : n > kLevels ? 400.0f * (n - kLevels)
                                                    : 200.0f);
            const float pathDepth = GroundDepth(here.y);
            const std::string& backPath = w.back[static_cast<std::size_t>(k) % w.back.size()];
            b.Prop(backPath, holder, {x, 0.0f, std::max(pathDepth + 420.0f, kBackDepth - 200.0f)}, 460.0f,
                   380.0f, 0.0f);
            const std::string& frontPath = w.front[static_cast<std::size_t>(k) % w.front.size()];
            b.Prop(frontPath, holder, {x - 40.0f, 0.0f, std::max(pathDepth - 260.0f, 60.0f)}, 180.0f, 240.0f,
                   0.0f);
            const std::string& extra = w.front[static_cast<std::size_t>(k + 3) % w.front.size()];
            b.Prop(extra, holder, {x + 20.0f, 0.0f, pathDepth + 230.0f}, 150.0f, 200.0f, 0.0f);
        }
    }
}

// ------------------------------------------------------------------ the level buttons

void BuildButtons(Builder& b, GameObject* map, std::vector<engine::Weak<GameObject>>& out) {
    GameObject* buttons = b.Object("Boutons_Levels", map);
    buttons->transform().SetLocalScale(kButtonsScale);
    b.menu->boutonsLevels = buttons;
    for (int n = 1; n <= kLevels; ++n) {
        const World& w = WorldOfLevel(n);
        char name[24];
        std::snprintf(name, sizeof name, "Level%02d", n);
        const glm::vec2 at = ButtonAt(n);
        GameObject* slot = b.Object(std::string("Slot") + (name + 5), buttons, at / kButtonsScale);
        slot->transform().SetLocalScale(1.0f / (kButtonsScale * kMapScale));
        // Under everything else of the interface; off while far off the screen.
        auto* slotPanel = slot->AddComponent<Panel>();
        slotPanel->depth = -1;
        b.scenery->buttonPanels.emplace_back(slotPanel);
        GameObject* level = b.Object(name, slot);
        level->tag = "LevelButton";
        auto* id = level->AddComponent<ButtonIdentifier>();
        id->_buttonLevelID = n;
        id->_typeOfLevel = w.type;
        const int inWorld = n - w.first + 1;
        id->_levelName = w.type == LevelType::City ? std::to_string(inWorld)
                                                   : (inWorld < 10 ? "0" : "") + std::to_string(inWorld);

        b.SpriteAt("Shadow", level, "white", {0, -44}, {96, 22}, kMapButton - 1)->color = {0.1f, 0.1f, 0.2f,
                                                                                           0.25f};
        GameObject* face = b.Object(name, level);
        b.AddSprite(face, ButtonIdentifier::WorldSprite(w.type), {118, 118}, kMapButton);
        engine::Weak<GameObject> weakLevel = level;
        engine::Weak<MenuPrincipalManager> weakMenu = b.menu;
        b.AddButton(face, [weakLevel, weakMenu] {
            if (weakLevel && weakMenu) weakMenu->LevelSelected(weakLevel.Get());
        });
        b.LabelAt("Number", face, "", {0, 4}, 50, kMapButton + 2, "InterfaceOutline", kWhite);
        GameObject* padlock =
            b.SpriteAt("Padlock", level, "padlock", {0, 2}, {58, 58}, kMapButton + 3)->gameObject();
        id->_padlock = padlock;
        for (int k = 0; k < 3; ++k) {
            const glm::vec2 star{(k - 1) * 36.0f, -64.0f + (k == 1 ? -7.0f : 0.0f)};
            b.SpriteAt("StarEmpty" + std::to_string(k + 1), level, "star_empty", star, {38, 38},
                       kMapButton + 4);
            b.SpriteAt("StarFilled" + std::to_string(k + 1), level, "star", star, {40, 40}, kMapButton + 5);
            if (k > 0)
                b.SpriteAt("StarEasy" + std::to_string(k + 1), level, "star_easy", star, {40, 40},
                           kMapButton + 6);
        }
        GameObject* gift = b.Object("InfoGift", level, {46, 44});
        b.Pulse(b.SpriteAt("Picture", gift, "gift", {0, 0}, {50, 50}, kMapButton + 7)->gameObject(), 0.9f,
                1.1f, 0.45f);
        gift->transform().SetLocalScale(0.0f);
        out.emplace_back(level);
    }

    // Past the last level: more to come.
    Label* soon = b.LabelAt("NewLevelsLabel", map, "", {ButtonAt(kLevels).x + 470.0f, 80.0f}, 64,
                            kMapButton + 2, "InterfaceOutline", kWhite);
    soon->overflowMethod = Label::Overflow::ShrinkContent;
    soon->SetDimensions(560, 240);
    b.menu->_newLevelsLbl = soon;
}

// ------------------------------------------------------------------ the level panel

void BuildLevelPanel(Builder& b, GameObject* root, std::vector<UICoordinate>& entries) {
    MenuPrincipalManager* m = b.menu;
    GameObject* extra = b.Object("ExtraScreen", root);
    extra->AddComponent<Panel>()->depth = kPanelDepth;

    GameObject* close = b.Object("Close_ButtonLimits", extra);
    Sprite* dim = close->AddComponent<Sprite>();
    dim->spriteName = "white";
    dim->color = kBlack;
    dim->alpha = 0.0f;
    dim->SetDimensions(static_cast<int>(UIRoot::kVirtualHeight * UIRoot::Aspect() + 8),
                       UIRoot::kVirtualHeight + 8);
    Button* closeArea = b.AddButton(close, b.Call(&MenuPrincipalManager::ClosePopUpScreen));
    closeArea->isEnabled = false;
    closeArea->pressedColor = kWhite;
    m->_closeButtonLimitsTween = b.AlphaTween(close, 0.55f, 0.2f);

    // The title on its banner.
    GameObject* name = b.Object("LevelName", extra, {0, 215});
    b.SpriteAt("Banner", name, "banner", {0, 0}, {560, 96}, 3);
    Label* title = b.LabelAt("Label", name, "", {0, 4}, 44, 5, "InterfaceOutline", kWhite);
    title->overflowMethod = Label::Overflow::ShrinkContent;
    title->SetDimensions(420, 70);
    m->_nameOfLevel = title;
    m->_levelnameTween = b.ScaleTween(name, 0.3f, Ease::OutBack);

    // A picture of the world with the three stars over it.
    GameObject* objectives = b.Object("ObjetivesOfLevel", extra, {0, 60});
    b.SpriteAt("Frame", objectives, "panel", {0, 0}, {520, 210}, 1);
    b.SpriteAt("Picture", objectives, "BG_map", {0, 0}, {480, 172}, 2);
    for (int k = 0; k < 3; ++k) {
        const glm::vec2 at{(k - 1) * 130.0f, k == 1 ? 12.0f : -6.0f};
        b.SpriteAt("StarBack" + std::to_string(k + 1), objectives, "star_empty", at, {104, 104}, 3);
        GameObject* star =
            b.SpriteAt("Star" + std::to_string(k + 1), objectives, "star", at, {112, 112}, 4)->gameObject();
        if (k == 0) m->_starMenu1 = star;
        if (k == 1) m->_starMenu2 = star;
        if (k == 2) m->_starMenu3 = star;
        if (k > 0) {
            GameObject* easy =
                b.SpriteAt("StarEasy" + std::to_string(k + 1), objectives, "star_easy", at, {112, 112}, 5)
                    ->gameObject();
            easy->transform().SetLocalScale(0.0f);
            (k == 1 ? m->_starEasy2 : m->_starEasy3) = easy;
        }
    }
    m->_objectivesOfLevelTween = b.ScaleTween(objectives, 0.3f, Ease::OutBack);

    // Best score and time, the hearts, play or the gift.
    GameObject* score = b.Object("Score", extra, {0, -130});
    b.SpriteAt("Back", score, "panel", {0, 0}, {560, 150}, 1);
    GameObject* best = b.Object("BestScore", score, {-190, 32});
    b.SpriteAt("Icon", best, "button_trophy", {0, 0}, {46, 46}, 3);
    Label* bestScore = b.LabelAt("Label", best, "0", {34, 2}, 32, 3);
    bestScore->pivot = Pivot::Left;
    m->_bestLevelScore = bestScore;
    GameObject* time = b.Object("BestTime", score, {-190, -28});
    b.SpriteAt("Icon", time, "wheel", {0, 0}, {42, 42}, 3);
    Label* bestTime = b.LabelAt("Label", time, "0", {34, 2}, 32, 3);
    bestTime->pivot = Pivot::Left;
    m->_bestLevelTime = bestTime;
    GameObject* hearts = b.Object("Hearts", score, {20, 0});
    b.SpriteAt("Heart", hearts, "heart", {0, 10}, {64, 64}, 3);
    b.LabelAt("LabelLife", hearts, "", {0, 12}, 26, 4, "InterfaceOutline", kWhite);
    Label* next = b.LabelAt("LabelTime", hearts, "", {0, -40}, 20, 3);
    next->overflowMethod = Label::Overflow::ShrinkContent;
    next->SetDimensions(140, 30);
    GameObject* play = b.PictureButton("Play", score, "button_play", {185, 0}, 64,
                                       b.Call(&MenuPrincipalManager::PlayLevel), 6);
    play->transform().SetLocalScale(2.0f);
    m->_playLevelButton = play;
    GameObject* gift =
        b.PictureButton("Gift", score, "gift", {185, 0}, 60, b.Call(&MenuPrincipalManager::GetCupcakes), 6);
    gift->transform().SetLocalScale(0.0f);
    m->_giftButton = gift;
    GameObject* burstAt = b.Object("CupcakeBurst", score, {185, 0});
    m->_fxCupcakeSpentLocation = burstAt;
    GameObject* burst = b.Object("CupcakeBurstTemplate", score);
    for (int i = 0; i < 8; ++i) {
        const float a = glm::radians(45.0f * i);
        GameObject* cake = b.SpriteAt("Cupcake", burst, "cupcake", {0, 0}, {44, 44}, 8)->gameObject();
        auto* fly = cake->AddComponent<engine::ui::TweenScale>();
        fly->from = glm::vec3(0.4f);
        fly->to = glm::vec3(1.0f);
        fly->duration = 0.4f;
        fly->ease = Ease::OutBack;
        cake->transform().SetLocalPosition({std::cos(a) * 90.0f, std::sin(a) * 90.0f, 0.0f});
    }
    burst->SetActive(false);
    m->_fxCupcakeSpentTemplate = burst;
    m->_scoreTween = b.ScaleTween(score, 0.3f, Ease::OutBack);
    GameObject* x = b.PictureButton("Close", score, "button_close", {318, 345}, 74,
                                    b.Call(&MenuPrincipalManager::ClosePopUpScreen), 7);
    entries = {UICoordinate(Builder::ButtonOf(play), 0, 0), UICoordinate(Builder::ButtonOf(x), 1, 0)};
}

// ------------------------------------------------------------------ options

void BuildOptions(Builder& b, GameObject* root, std::vector<UICoordinate>& entries) {
    MenuPrincipalManager* m = b.menu;
    GameObject* options = b.Object("OptionsScreen", root);
    options->AddComponent<Panel>()->depth = kOptionsDepth;
    GameObject* close = b.Object("Close_ButtonLimits", options);
    Sprite* dim = close->AddComponent<Sprite>();
    dim->spriteName = "white";
    dim->color = kBlack;
    dim->alpha = 0.0f;
    dim->SetDimensions(static_cast<int>(UIRoot::kVirtualHeight * UIRoot::Aspect() + 8),
                       UIRoot::kVirtualHeight + 8);
    Button* area = b.AddButton(close, b.Call(&MenuPrincipalManager::PopOutMenu));
    area->isEnabled = false;
    area->pressedColor = kWhite;
    m->_closeButtonLimitsOptionTween = b.AlphaTween(close, 0.55f, 0.2f);

    GameObject* back = b.Object("BackgroundExtraScreen", options);
    b.SpriteAt("Back", back, "panel", {0, 0}, {560, 420}, 1);
    auto* sounds = back->AddComponent<DisableEnableSound>();

    // Pushing by itself or by hand.
    GameObject* push = b.PictureButton("PushMode", back, "button_push", {-170, 90}, 110,
                                       b.Call(&MenuPrincipalManager::SwitchToAutoPush), 3);
    GameObject* tick = b.SpriteAt("Tick", push, "case", {80, 0}, {61, 61}, 4)->gameObject();
    m->_validationPushAutoGB = tick;

    engine::Weak<DisableEnableSound> weakSounds = sounds;
    GameObject* music = b.PictureButton(
        "Music", back, "button_music", {30, 90}, 110,
        [weakSounds] {
            if (weakSounds) weakSounds->EnableMusic();
        },
        3);
    sounds->_noSound2 = b.SpriteAt("NoSound", music, "no_sound", {0, 0}, {110, 110}, 4);
    GameObject* fx = b.PictureButton(
        "Effects", back, "button_sound", {170, 90}, 110,
        [weakSounds] {
            if (weakSounds) weakSounds->EnableFXSounds();
        },
        3);
    sounds->_noSound1 = b.SpriteAt("NoSound", fx, "no_sound", {0, 0}, {110, 110}, 4);

    // The language: the arrows cycle through the five, closing the options redraws the map in the one shown.
    GameObject* language = b.Object("LanguageSlot", back, {0, -60});
    b.SpriteAt("Back", language, "panel_dark", {0, 0}, {460, 110}, 2)->alpha = 0.35f;
    auto* chooser = language->AddComponent<ChangeLang>();
    chooser->_lang = b.LabelAt("Label", language, "", {0, 2}, 44, 3, "InterfaceOutline", kWhite);
    engine::Weak<ChangeLang> weakChooser = chooser;
    auto arrow = [&](const char* name, float x, float turn, void (ChangeLang::*op)()) {
        GameObject* go = b.Object(name, language, {x, 0});
        go->transform().SetLocalEulerAngles({0.0f, 0.0f, turn});
        b.AddSprite(go, "arrow", {60, 72}, 3);
        return b.AddButton(go, [weakChooser, op] {
            if (weakChooser) (weakChooser.Get()->*op)();
        });
    };
    Button* left = arrow("LeftLang", -180, -90.0f, &ChangeLang::LeftLang);
    Button* right = arrow("RightLang", 180, 90.0f, &ChangeLang::RightLang);
    auto reset = [weakChooser] {
        if (weakChooser) weakChooser->ResetScene();
    };
    area->onClick.Add(reset);

    // Comfort and access settings: a screen of their own.
    GameObject* comfort = b.PictureButton(
        "ComfortSettings", back, "button_blue", {-100, -160}, 64,
        [] { ComfortPanel::OpenScene("ComfortSettings"); }, 3);
    comfort->GetComponent<Sprite>()->SetDimensions(230, 64);
    Label* comfortLabel = b.LabelAt("Label", comfort, ComfortPanel::Text("open"), {0, 2}, 30, 4, "InterfaceOutline", kWhite);
    comfortLabel->overflowMethod = Label::Overflow::ShrinkContent;
    comfortLabel->SetDimensions(210, 50);

    GameObject* x = b.PictureButton("Close", back, "button_close", {262, 192}, 70,
                                    b.Call(&MenuPrincipalManager::PopOutMenu), 5);
    Builder::ButtonOf(x)->onClick.Add(reset);
    // The keys and buttons, on a screen of their own.
    GameObject* controls = b.PictureButton(
        "Controls", back, "button_controls", {90, -160}, 80,
        [] {
            if (!engine::SceneManager::LoadScene("Controls")) engine::Log::Warning("map: no scene \"Controls\"");
        },
        3);
    m->_optionsTween = b.ScaleTween(back, 0.3f, Ease::OutBack);
    // Rows from the bottom: the two screens, the language, then the switches and the close button.
    entries = {UICoordinate(Builder::ButtonOf(push), 0, 2),     UICoordinate(Builder::ButtonOf(music), 1, 2),
               UICoordinate(Builder::ButtonOf(fx), 2, 2),       UICoordinate(Builder::ButtonOf(x), 3, 2),
               UICoordinate(left, 1, 1),                        UICoordinate(right, 2, 1),
               UICoordinate(Builder::ButtonOf(comfort), 0, 0), UICoordinate(Builder::ButtonOf(controls), 1, 0)};
}

// ------------------------------------------------------------------ popups and the loading screen

void BuildPopups(Builder& b, GameObject* root, std::vector<UICoordinate>& lotteryEntries) {
    MenuPrincipalManager* m = b.menu;

    // No hearts left.
    GameObject* hearts = b.Object("HeartsPopup", root);
    hearts->AddComponent<Panel>()->depth = kPopupDepth;
    Sprite* dark = b.Cover("DarkBackground", hearts, kBlack, 0.0f, 0);
    b.AddButton(dark->gameObject(), b.Call(&MenuPrincipalManager::CloseNewShop))->isEnabled = false;
    m->_darkBackgroundNP = dark;
    GameObject* heartsBack = b.Object("Background", hearts);
    Sprite* heartsPanel = b.AddSprite(heartsBack, "panel", {480, 320}, 1);
    heartsPanel->alpha = 0.0f;
    m->_backgroundNP = heartsPanel;
    b.SpriteAt("Heart", heartsBack, "heart_empty", {0, 40}, {150, 150}, 2);
    b.LabelAt("Count", heartsBack, "0", {0, 44}, 56, 3, "InterfaceOutline", kWhite);
    Label* wait = b.LabelAt("LabelTime", heartsBack, "", {0, -90}, 34, 3);
    wait->overflowMethod = Label::Overflow::ShrinkContent;
    wait->SetDimensions(400, 50);
    heartsBack->transform().SetLocalScale(0.0f);
    GameObject* no = b.PictureButton("No", hearts, "button_close", {210, 130}, 80,
                                     b.Call(&MenuPrincipalManager::CloseNewShop), 4);
    no->transform().SetLocalScale(0.0f);
    m->_noButtonNP = no;

    // The download question, its error and the downloading popup.
    GameObject* download = b.Object("PanelErrorDownloading", root);
    download->AddComponent<Panel>()->depth = kPopupDepth + 1;
    GameObject* background = b.Object("Background", download);
    b.AddSprite(background, "panel", {560, 300}, 1);
    Sprite* darkScreen = b.Cover("DarkScreen", background, kBlack, 0.0f, 0);
    (void)darkScreen;
    Label* text = b.LabelAt("LabelConnectToInternet", background, "", {0, 30}, 28, 3);
    text->overflowMethod = Label::Overflow::ShrinkContent;
    text->SetDimensions(480, 180);
    background->transform().SetLocalScale(0.0f);
    m->_downloadBackground = background;
    m->_downloadText = text;
    auto hidden = [&](GameObject* go) {
        go->transform().SetLocalScale(0.0f);
        go->GetComponent<Button>()->isEnabled = false;
        return go;
    };
    m->_downloadYes = hidden(b.PictureButton("Yes", download, "button_go", {-80, -110}, 100,
                                             b.Call(&MenuPrincipalManager::DownloadLevelsBundle), 4));
    m->_downloadClose =
        hidden(b.PictureButton("Close", download, "button_close", {80, -110}, 100,
                               b.Call(&MenuPrincipalManager::AskForNewLevelsToBeDownloadedClose), 4));
    engine::Weak<MenuPrincipalManager> weak = m;
    m->_downloadRetry = hidden(b.PictureButton(
        "RetryDownloadingPackage", download, "button_replay", {0, -110}, 100,
        [weak] {
            if (!weak) return;
            weak->DownloadNewContentClose();
            if (GameObject* level = weak->_buttonSel.Get()) weak->LevelSelected(level);
        },
        4));

    GameObject* downloading = b.Object("DownloadScreen", root);
    downloading->AddComponent<Panel>()->depth = kPopupDepth + 2;
    GameObject* popup = b.Object("DownloadingPopUp", downloading);
    b.AddSprite(popup, "panel", {480, 220}, 1);
    m->_downloadingText = b.LabelAt("Text", popup, "", {0, 20}, 30, 2);
    popup->transform().SetLocalScale(0.0f);
    m->_downloadingPopUp = popup;
    m->_downloadingGo = hidden(b.PictureButton("Go", downloading, "button_go", {0, -80}, 90,
                                               b.Call(&MenuPrincipalManager::CloseDownloading), 3));

    // The mode-change offer.
    GameObject* change = b.Object("PanelWantToChangeMode", root);
    change->AddComponent<Panel>()->depth = kPopupDepth + 3;
    Sprite* changeBack = b.Cover("Background", change, kBlack, 0.0f, 0);
    b.AddButton(changeBack->gameObject(), b.Call(&MenuPrincipalManager::PanelChangeModeAskClose))->isEnabled =
        false;
    GameObject* panel = b.Object("Panel", change, {0, 40});
    b.AddSprite(panel, "panel", {560, 330}, 1);
    Label* ask = b.LabelAt("Label", panel, "ChangeMode", {0, 70}, 30, 2);
    ask->overflowMethod = Label::Overflow::ShrinkContent;
    ask->SetDimensions(480, 130);
    panel->transform().SetLocalScale(0.0f);
    GameObject* mode = b.PictureButton(
        "GameMode", change, "button_normalMode", {0, -50}, 150, [] {}, 3);
    b.LabelAt("LabelEasy", mode, "", {-110, 0}, 28, 4, "InterfaceOutline", kWhite)->pivot = Pivot::Right;
    b.LabelAt("LabelNormal", mode, "", {110, 0}, 28, 4, "InterfaceOutline", kWhite)->pivot = Pivot::Left;
    auto* modeSwitch = mode->AddComponent<GameplayModeSwitch>();
    engine::Weak<GameplayModeSwitch> weakSwitch = modeSwitch;
    mode->GetComponent<Button>()->onClick.Add([weakSwitch] {
        if (weakSwitch) weakSwitch->SwitchGameMode();
    });
    mode->transform().SetLocalScale(0.0f);
    GameObject* closeMode = b.PictureButton("Close_Button", change, "button_close", {250, 180}, 76,
                                            b.Call(&MenuPrincipalManager::PanelChangeModeAskClose), 4);
    closeMode->transform().SetLocalScale(0.0f);

    // The lottery invitation of the tutorial.
    GameObject* lottery = b.Object("PopupLoterie", root);
    lottery->AddComponent<Panel>()->depth = kPopupDepth + 4;
    Sprite* black = b.Cover("BlackBackground", lottery, kBlack, 0.6f, 0);
    b.AddButton(black->gameObject(), b.Call(&MenuPrincipalManager::ClosePopupVideo));
    Sprite* lotteryBack = b.SpriteAt("BackgroundPopup", lottery, "panel", {0, 30}, {560, 300}, 1);
    lotteryBack->alpha = 0.0f;
    Label* invite = b.LabelAt("LabelLoterie", lottery, "", {0, 80}, 30, 2);
    invite->overflowMethod = Label::Overflow::ShrinkContent;
    invite->SetDimensions(480, 130);
    invite->alpha = 0.0f;
    GameObject* go = b.PictureButton("ButtonLoterie", lottery, "button_lottery", {0, -40}, 130,
                                     b.Call(&MenuPrincipalManager::GoToLotoFree), 3);
    GameObject* video = b.PictureButton("ButtonVideo", lottery, "button_play", {-200, -200}, 10,
                                        b.Call(&MenuPrincipalManager::ShowVideo), 3);
    video->SetActive(false);
    GameObject* closeLottery = b.PictureButton("ButtonClose", lottery, "button_close", {250, 160}, 70,
                                               b.Call(&MenuPrincipalManager::ClosePopupVideo), 3);
    lotteryEntries = {UICoordinate(Builder::ButtonOf(go), 0, 0),
                      UICoordinate(Builder::ButtonOf(closeLottery), 1, 0)};

    // Loading.
    GameObject* loading = b.Object("LoadingScreen", root);
    loading->AddComponent<Panel>()->depth = kLoadingDepth;
    Sprite* cover = b.Cover("Back", loading, {1.0f, 0.86f, 0.92f, 1.0f}, 1.0f, 0);
    cover->gameObject()->AddComponent<HitBox>();
    b.SpriteAt("Cupcake", loading, "cupcake", {0, 40}, {170, 170}, 1);
    b.Pulse(loading->transform().Find("Cupcake")->gameObject(), 0.9f, 1.05f, 0.4f);
    b.LabelAt("Label", loading, "", {0, -100}, 36, 2);
    b.LabelAt("LoadingTimeLabel", loading, "", {0, -160}, 22, 2)->alpha = 0.6f;
}

}  // namespace

void LevelSelectionBuilder::Build(engine::Scene& scene) {
    scene.AddSystem<engine::PhysicsWorld>();
    auto& look = engine::RenderSettings::Of(scene);
    look.ambientLight = {0.5f, 0.5f, 0.56f, 1.0f};
    look.fog = false;
    GameObject* sun = scene.CreateObject("Sun");
    sun->transform().SetLocalEulerAngles({40.0f, -30.0f, 0.0f});
    sun->AddComponent<engine::Light>()->intensity = 1.0f;

    Builder b{scene};
    GameObject* root = UIRoot::Create(scene);
    const float W = UIRoot::kVirtualHeight * UIRoot::Aspect();
    const float top = UIRoot::kVirtualHeight * 0.5f;

    // The interface's camera sees the map's models too: it is the scene's main camera.
    GameObject* cameraObject = root->GetComponent<UIRoot>()->Camera()->gameObject();
    cameraObject->tag = "MainCamera";
    auto* camera = cameraObject->AddComponent<engine::Camera>();
    camera->orthographic = true;
    camera->orthographicSize = 1.0f;
    camera->nearClipPlane = -50.0f;
    camera->farClipPlane = 50.0f;
    camera->backgroundColor = {0.63f, 0.8f, 0.98f, 1.0f};

    // First: every level button asks it to relock when it starts.
    GameObject* manager = b.Object("MenuManager", root);
    manager->AddComponent<CustomTracking>();
    manager->AddComponent<LoadScenes>();
    MenuPrincipalManager* menu = manager->AddComponent<MenuPrincipalManager>();
    b.menu = menu;

    // The map and its bounds.
    // The map's units are the level spacing's: the holder shows them smaller, so that more levels fit.
    GameObject* holder = b.Object("MapHolder", root);
    holder->transform().SetLocalScale(kMapScale);
    GameObject* map = b.Object("levelMap", holder, {MenuPrincipalManager::kMapFirstLevelX, 0});
    auto* mapBox = map->AddComponent<engine::BoxCollider>();
    mapBox->size = {kHalfMap * 2.0f, static_cast<float>(UIRoot::kVirtualHeight), 10.0f};
    auto* mover = map->AddComponent<MoveObjectByTouch>();
    mover->_SmoothTime = 0.8f;
    mover->_inertiaSpeed = 1.0f;
    GameObject* bounds = b.Object("MapBounds", root);
    auto* boundsBox = bounds->AddComponent<engine::BoxCollider>();
    boundsBox->size = {kHalfMap * kMapScale * 4.0f - W, static_cast<float>(UIRoot::kVirtualHeight), 10.0f};
    boundsBox->isTrigger = true;
    menu->_levelMap = map;
    menu->_LevelMapScriptMove = mover;

    BuildWorld(b, map);
    std::vector<engine::Weak<GameObject>> levels;
    BuildButtons(b, map, levels);
    GameObject* avatar = b.Object("MapAvatar", map);
    avatar->layer = kInterfaceLayer;
    auto* walker = avatar->AddComponent<MapAvatar>();
    walker->menu = menu;
    walker->scale = 62.0f / kMapScale;
    walker->offset = glm::vec3(-88.0f, -58.0f, -30.0f) / kMapScale;

    // The bar: anchored to the right edge, so that narrow screens move its groups to known places.
    GameObject* bar = b.Object("MenuButtons", root, {W * 0.5f, 0});
    const bool wide = !UIRoot::IsNarrow();
    GameObject* counters = b.Object("Cupackes", bar, {-W + 30.0f, top - 66});
    b.SpriteAt("Back", counters, "panel", {110, 0}, {220, 80}, kBar);
    b.SpriteAt("Cupcake", counters, "cupcake", {50, 2}, {58, 58}, kBar + 1);
    Label* cupcakes = b.LabelAt("Label", counters, "0", {88, 2}, 36, kBar + 2, "InterfaceOutline", kWhite);
    cupcakes->pivot = Pivot::Left;
    GameObject* heartsButton = b.PictureButton("Hearts", counters, "panel", {360, 0}, 80,
                                               b.Call(&MenuPrincipalManager::UseBuyButton), kBar);
    heartsButton->GetComponent<Sprite>()->SetDimensions(250, 80);
    b.SpriteAt("Heart", counters, "heart", {278, 2}, {62, 62}, kBar + 1);
    b.LabelAt("LabelHeartsCount", counters, "", {278, 4}, 26, kBar + 2, "InterfaceOutline", kWhite);
    Label* refill = b.LabelAt("LabelHeartsTime", counters, "", {385, 0}, 24, kBar + 1);
    refill->overflowMethod = Label::Overflow::ShrinkContent;
    refill->SetDimensions(150, 40);
    menu->_cupcakesLabelGB = counters;
    menu->_labelCupcakes = cupcakes;

    GameObject* options = b.Object("Menu", bar, {-80, top - 66});
    GameObject* gear = b.PictureButton("Options", options, "button_gear", {0, 0}, 96,
                                       b.Call(&MenuPrincipalManager::PopInMenu), kBar);
    menu->_menuGB = options;
    GameObject* achievements = b.Object("Achievements", bar, {-190, top - 66});
    GameObject* board = b.PictureButton("LeaderBoard", achievements, "button_trophy", {0, 0}, 96,
                                        b.Call(&MenuPrincipalManager::GoToLeaderBoard), kBar);
    GameObject* credits = b.PictureButton("Credits", achievements, "button_info", {0, -100}, 70,
                                          b.Call(&MenuPrincipalManager::GoToCredits), kBar);
    menu->_achievmentGB = achievements;
    GameObject* modeHolder = b.Object("Mode", bar);
    GameObject* mode = b.PictureButton(
        "ChangeModeButton", modeHolder, "button_normalMode", {0, 0}, 110, [] {}, kBar);
    b.LabelAt("LabelEasy", mode, "", {0, 130}, 50, kBar + 2, "InterfaceOutline", kWhite);
    b.LabelAt("LabelNormal", mode, "", {0, -130}, 50, kBar + 2, "InterfaceOutline", kWhite);
    auto* modeSwitch = mode->AddComponent<GameplayModeSwitch>();
    mode->transform().SetLocalScale(0.44f);
    engine::Weak<GameplayModeSwitch> weakSwitch = modeSwitch;
    mode->GetComponent<Button>()->onClick.Add([weakSwitch] {
        if (weakSwitch) weakSwitch->SwitchGameMode();
    });
    GameObject* unlock = b.Object("Unlock", bar, {-166, 302});
    menu->_unlockGB = unlock;

    GameObject* loto = b.Object("Loto", bar, {-110, -top + 90});
    b.AddSprite(loto, "button_lottery", {130, 130}, kBar);
    GameObject* lotoButton = loto;
    b.AddButton(loto, b.Call(&MenuPrincipalManager::GoToLoto));
    GameObject* pulse = b.Object("lottoPulse", loto);
    auto* particles = pulse->AddComponent<engine::ParticleSystem>();
    particles->playOnAwake = false;
    menu->_lotoGB = loto;
    // The mode switch sits beside the lottery on the bottom row (not under it: the lottery button hides
    // during the lottery's tutorial).
    const glm::vec3 lotoAt =
        UIRoot::IsNarrow() ? glm::vec3(-215.0f, -263.0f, 65.0f) : loto->transform().LocalPosition();
    modeHolder->transform().SetLocalPosition(lotoAt + glm::vec3(-150.0f, 0.0f, 0.0f));
    (void)wide;

    GameObject* inventory = b.Object("Inventory", bar, {-W + 230.0f, -top + 80});
    const char* shop[] = {"button_character", "button_skate", "button_hat", "button_figure"};
    void (MenuPrincipalManager::*tabs[])() = {
        &MenuPrincipalManager::GoToInventoryChars, &MenuPrincipalManager::GoToInventorySkates,
        &MenuPrincipalManager::GoToInventoryHats, &MenuPrincipalManager::GoToInventoryTricks};
    const char* tabNames[] = {"Characters", "Skates", "Hats", "Tricks"};
    GameObject* shopButtons[4];
    for (int i = 0; i < 4; ++i)
        shopButtons[i] = b.PictureButton(tabNames[i], inventory, shop[i], {80.0f + 118.0f * i, 0}, 104,
                                         b.Call(tabs[i]), kBar);
    menu->_inventoryGB = inventory;

    GameObject* winnerGroup = b.Object("Winner", bar, {-W + 10.0f, -top + 20});
    GameObject* winner = b.Object("WinnerRufus", winnerGroup, {40, 0});
    winner->transform().SetLocalPosition({40.0f, 0.0f, -300.0f});
    winner->transform().SetLocalScale(6.0f);
    b.Object("Char", winnerGroup);
    menu->_winnerRufusGB = winnerGroup;
    (void)winner;

    Label* version =
        b.LabelAt("BundleVersion", root, "", {W * 0.5f - 10.0f, -top + 12}, 14, kBar, "Interface", kWhite);
    version->pivot = Pivot::Right;
    version->alpha = 0.5f;
    // Boxed: larger text keeps it in its corner.
    version->overflowMethod = Label::Overflow::ShrinkContent;
    version->SetDimensions(176, 18);
    GameObject* partner = b.Object("SuperVantro", root);
    partner->SetActive(false);
    menu->_SuperVantroButton = partner;

    std::vector<UICoordinate> objectiveEntries, optionEntries, lotteryEntries;
    BuildLevelPanel(b, root, objectiveEntries);
    BuildOptions(b, root, optionEntries);
    BuildPopups(b, root, lotteryEntries);
    if (engine::Transform* picture = root->transform().Find("ExtraScreen/ObjetivesOfLevel/Picture"))
        modeSwitch->_levelMap = picture->gameObject();

    // Keys and the gamepad: four grids, one live at a time.
    GameObject* hand = b.Object("Hand", root);
    hand->AddComponent<Panel>()->depth = kHandDepth;
    auto* anim = hand->AddComponent<HandAnimation>();
    const float drop[] = {0.0f, 5.0f, 10.0f, 5.0f};
    for (int i = 0; i < 4; ++i)
        anim->allHands.push_back(
            b.SpriteAt("Hand" + std::to_string(i), hand, "hand", {20.0f, -58.0f - drop[i]}, {68, 80}, 1));
    Button* level0 = levels.empty() ? nullptr : levels[0]->GetComponentInChildren<Button>(true);
    MenuNavigation* main = b.Navigation(
        "MainNavigation", root, hand,
        {UICoordinate(Builder::ButtonOf(shopButtons[0]), 0, 0),
         UICoordinate(Builder::ButtonOf(shopButtons[1]), 1, 0),
         UICoordinate(Builder::ButtonOf(shopButtons[2]), 2, 0),
         UICoordinate(Builder::ButtonOf(shopButtons[3]), 3, 0),
         UICoordinate(Builder::ButtonOf(lotoButton), 5, 0), UICoordinate(Builder::ButtonOf(board), 3, 2),
         UICoordinate(Builder::ButtonOf(mode), 4, 0), UICoordinate(level0, 3, 1),
         UICoordinate(Builder::ButtonOf(gear), 5, 2)});
    main->menuScript = menu;
    main->buttonSelected = MenuNavigation::kMapLevelEntry;
    (void)credits;
    MenuNavigation* objectivesNav = b.Navigation("ObjectivesNavigation", root, hand, objectiveEntries);
    MenuNavigation* optionsNav = b.Navigation("OptionsNavigation", root, hand, optionEntries);
    MenuNavigation* lotteryNav = b.Navigation("LoterieNavigation", root, hand, lotteryEntries);
    for (MenuNavigation* nav : {objectivesNav, optionsNav, lotteryNav}) nav->gameObject()->SetActive(false);
    menu->mainMenuManager = main;
    menu->objectiveMenuManager = objectivesNav;
    menu->optionMenuManager = optionsNav;
    menu->loteriePopupManager = lotteryNav;

    root->AddComponent<heartsLabel>();

    // The map slide starts gently and speeds up.
    if (GameObject* container = engine::GameObject::Find("InformationContainer"))
        if (auto* info = container->GetComponent<PersonalisationInformation>())
            info->_animCurve = [](float t) { return std::min(1.4f, 0.35f + 1.6f * t); };
}
