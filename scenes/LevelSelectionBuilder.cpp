/*
 * Builds the level selection scene: light and camera, a tilted ground with its path and models,
 * the level buttons, the bar, the panels and popups, and the grids that the keys and the gamepad
 * walk through. A Builder carries the scene, the menu manager and the scenery through free
 * functions that make one group of objects at a time. These functions leave what they make in
 * MenuPrincipalManager's fields, and later ones, such as the layout, read it back from there.
 * Buttons call the manager through weak handles. So the order in Build counts: the manager comes
 * first, the scenery before the level buttons, the bar before the layout, and the navigation after
 * the buttons it lists.
 */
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
#include "engine/render/ModelCorners.h"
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
#include "engine/ui/WidgetBuilder.h"
#include "frontend/ButtonIdentifier.h"
#include "frontend/ChangeLang.h"
#include "frontend/ComfortPanel.h"
#include "frontend/GameplayModeSwitch.h"
#include "frontend/LoadScenes.h"
#include "frontend/MapAvatar.h"
#include "frontend/MapLayout.h"
#include "frontend/MapPopupTexts.h"
#include "frontend/MapScenery.h"
#include "frontend/MenuPrincipalManager.h"
#include "frontend/MoveObjectByTouch.h"
#include "i18n/Lang.h"
#include "progress/PersonalisationInformation.h"
#include "scenes/MenuHand.h"
#include "scenes/Palette.h"
#include "scenes/ParentalGateBuilder.h"
#include "services/CustomTracking.h"
#include "services/DisableEnableSound.h"
#include "services/MovieTexturePlayer.h"
#include "ui/level/HandAnimation.h"
#include "ui/level/KeyPrompt.h"
#include "ui/level/MenuNavigation.h"
#include "ui/level/heartsLabel.h"

namespace {

using engine::Ease;
using engine::GameObject;
using namespace engine::ui;

// Must equal the sum of the counts in Worlds(): 15 + 5 + 10 + 5. The button loop, the path's end
// and the extra ground on the right all depend on it.
constexpr int kLevels = 35;
constexpr int kInterfaceLayer = 5;
constexpr float kHalfMap = 8300.0f;  // half the map's width, its box centred on its origin
constexpr float kMapScale = LevelSelectionBuilder::kMapScale;
// Where the front edge of the tilted ground meets the screen, and how deep the ground goes back, in the
// map's units.
constexpr float kGroundY = -400.0f / kMapScale;
constexpr float kBackDepth = 1180.0f;
constexpr float kTilt = 50.0f;          // degrees the ground leans back
// The buttons' holder is scaled up by this much, so a slot's position is divided by it and a
// slot's scale undoes it. A length of 2 under the holder is 128 of the map's units.
constexpr float kButtonsScale = 64.0f;  // the unlock star's units

using palette::kInk;
using palette::kWhite;
constexpr glm::vec4 kBlack{0.05f, 0.06f, 0.16f, 1.0f};

// Drawing order of the interface.
constexpr int kMapButton = 4, kBar = 10, kHandDepth = 60;
// The popups add 0 to 7 to kPopupDepth, so they take 30 to 37. A new popup has to stay below 50,
// or it would be drawn over the loading screen.
constexpr int kPanelDepth = 20, kOptionsDepth = 25, kPopupDepth = 30, kLoadingDepth = 50;

// One themed part of the map: which levels it holds, its colours and its models. BuildGround,
// BuildPath and BuildScenery each take one World and need nothing else from the table.
struct World {
    LevelType type;
    // The range is half open, from first up to but without first + count: 16 and 5 stand for
    // levels 16 to 20. A first of 1 also marks the world that gets the extra ground and scenery on
    // the left.
    int first, count;  // level numbers
    // ground colours the main slab, groundFront both the verge at the front and the band at the
    // back, pathEdge the wider strip under the path. hills colours the silhouette behind it all.
    glm::vec4 ground, groundFront, path, pathEdge, hills;
    // Model paths, tall pieces for behind the path and small ones for beside it. BuildScenery
    // cycles through both by remainder, so neither may be empty. A path may be listed twice to
    // make it come up more often.
    std::vector<std::string> back, front;
};

// The table is made on the first call and kept, so references to its entries stay valid while the
// program runs. The ranges must follow one another without a gap, because each world's path is
// drawn on to the next world's first level.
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

// Finds the world whose range holds n: 15 is still City, 16 is Park. A number outside every range,
// such as 0 or 36, gets the last world instead of failing.
const World& WorldOfLevel(int n) {
    for (const World& w : Worlds())
        if (n >= w.first && n < w.first + w.count) return w;
    return Worlds().back();
}

// Where level n's button sits on the map (its units, the map centred on it at x = 6732 - 400 (n - 1)).
glm::vec2 ButtonAt(int n) {
    // The index counts from 0, so level 1 lies at exactly -kMapFirstLevelX. The map itself is
    // placed at +kMapFirstLevelX, which puts level 1 in the middle at the start.
    const float i = static_cast<float>(n - 1);
    // Two sines of different pace make the path wander. The height is written in screen units and
    // divided by kMapScale, because the map's holder multiplies it again. Level 1 gets -30 + 0 -
    // 30 = -60 on the screen, and no level leaves the range from -175 to 115.
    return {-MenuPrincipalManager::kMapFirstLevelX + MenuPrincipalManager::kMapStep * i,
            (-30.0f + 115.0f * std::sin(0.78f * i) - 30.0f * std::cos(0.31f * i)) / kMapScale};
}

// Ground depth of a point the screen shows at map height y.
float GroundDepth(float y) {
    // A step along the leaning ground rises on the screen by its length times sin(50°), about
    // 0.766, so the division turns a height into a depth. Level 1 is 340 screen units above the
    // front edge, which makes about 444 / kMapScale along the ground. This keeps the path right
    // under the flat buttons.
    return (y - kGroundY) / std::sin(glm::radians(kTilt));
}

// Sets the layer on the object and on everything below it, since a loaded model can have parts of
// its own at any level.
void OnLayer(GameObject& go, int layer) {
    go.layer = layer;
    for (engine::Transform* child : go.transform().Children()) OnLayer(*child->gameObject(), layer);
}

// Height of what a model draws, in its own units.
float ModelHeight(GameObject* model, float& lowest, float& widest) {
    // The limits start inside out, so the first corner replaces them all. If no corner comes, lo
    // stays above hi, and the returns below use that as the sign of a model that draws nothing.
    float lo = 1e9f, hi = -1e9f, left = 1e9f, right = -1e9f;
    // Corners are measured in the model's own space, so the result doesn't depend on where the
    // model stands or how large it is at that moment.
    const glm::mat4 toRoot = model->transform().WorldToLocal();
    engine::ForEachDrawnCorner(model, toRoot, [&](glm::vec3 p) {
        lo = std::min(lo, p.y);
        hi = std::max(hi, p.y);
        // x and z share one pair of limits, so the width covers both directions on the ground.
        // With x from -1 to 1 and z from -3 to 2, widest becomes 5.
        left = std::min({left, p.x, p.z});
        right = std::max({right, p.x, p.z});
    });
    // A model without corners counts as standing at 0 with a height and width of 1. The floor of
    // 0.01 keeps Prop from dividing by zero for a flat model.
    lowest = lo > hi ? 0.0f : lo;
    widest = left > right ? 1.0f : std::max(right - left, 0.01f);
    return lo > hi ? 1.0f : std::max(hi - lo, 0.01f);
}

// The widget builder with this scene's additions. It is passed by reference through all the build
// functions, so what one of them sets here is there for the next.
struct Builder : WidgetBuilder {
    // Set in Build before any function that makes buttons. Call copies it at the moment it is
    // called, so a button made earlier would hold an empty handle and do nothing when clicked.
    MenuPrincipalManager* menu = nullptr;
    // Set by BuildWorld. BuildLevelButton adds its panels to it without a check, so the world has
    // to be built before the buttons.
    MapScenery* scenery = nullptr;

    using WidgetBuilder::PictureButton;
    // A button calling the map's operation.
    std::function<void()> Call(void (MenuPrincipalManager::*op)()) const {
        // The handler holds the manager weakly, so a click that comes after the manager is gone
        // does nothing. The operation is a member function pointer, so one helper serves every
        // action without arguments.
        engine::Weak<MenuPrincipalManager> weak = menu;
        return [weak, op] {
            if (weak) (weak.Get()->*op)();
        };
    }
    // A square picture button.
    GameObject* PictureButton(const std::string& name, GameObject* parent, const std::string& sprite,
                              glm::vec2 at, float size, std::function<void()> onClick, int depth) const {
        return WidgetBuilder::PictureButton(name, parent, sprite, at, {size, size}, depth,
                                            std::move(onClick));
    }
    // Makes an object wait at scale 0 with its growing animation switched off, so it stays unseen
    // until someone enables the tween. The callers keep the returned tween in the manager for
    // that.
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
    // Unlike ScaleTween, this leaves the object's present alpha alone. The caller has to create
    // the widget at alpha 0, as CloseArea does, or it would show before the fade has begun.
    TweenAlpha* AlphaTween(GameObject* go, float to, float duration) const {
        auto* t = go->AddComponent<TweenAlpha>();
        t->from = 0.0f;
        t->to = to;
        t->duration = duration;
        t->SetEnabled(false);
        return t;
    }
    // The see-through layer behind a panel: it darkens as the panel opens, and a tap on it closes the panel.
    TweenAlpha* CloseArea(GameObject* parent, std::function<void()> onClick) const {
        Sprite* dim = Cover("Close_ButtonLimits", parent, kBlack, 0.0f, 0);
        Button* area = AddButton(dim->gameObject(), std::move(onClick));
        // The area covers the whole screen, so it must not take taps while its panel is closed.
        // Whoever opens the panel has to enable it.
        area->isEnabled = false;
        area->pressedColor = kWhite;
        return AlphaTween(dim->gameObject(), 0.55f, 0.2f);
    }
    MenuNavigation* Navigation(const std::string& name, GameObject* parent, GameObject* hand,
                               std::vector<UICoordinate> entries) {
        // One grid of buttons with columns and rows. All grids get the same hand object, which is
        // why no more than one of them should be active at a time.
        GameObject* go = Object(name, parent);
        auto* nav = go->AddComponent<MenuNavigation>();
        nav->UiArray = std::move(entries);
        nav->hand = hand;
        return nav;
    }
    // Passes a null object on as a null button, so a grid entry can be made from an object that
    // may not exist.
    static Button* ButtonOf(GameObject* go) { return go ? go->GetComponent<Button>() : nullptr; }

    // A model of the library standing on the ground, `height` tall; null when missing.
    GameObject* Prop(const std::string& path, GameObject* ground, glm::vec3 at, float height, float width,
                     float turn) {
        // Both height and width are limits, and the tighter one decides. A model 2 tall and 4
        // wide, with limits of 460 and 380, gets the smaller of 230 and 95, so it ends up 190 tall
        // and 380 wide.
        GameObject* model = engine::ModelLibrary::Instantiate(path, &ground->transform());
        if (!model) return nullptr;
        float lowest = 0.0f, wide = 1.0f;
        const float tall = ModelHeight(model, lowest, wide);
        const float scale = std::min(height / tall, width / wide);
        model->transform().SetLocalScale(scale);
        // Lifts the model by its scaled lowest point, so that its base and not its origin rests on
        // at.y. With the lowest point at -0.5 and a scale of 95, it goes up by 47.5.
        model->transform().SetLocalPosition({at.x, at.y - lowest * scale, at.z});
        model->transform().SetLocalEulerAngles({0.0f, turn, 0.0f});
        // Passing true also finds the particle systems on inactive objects. Their whole objects
        // are switched off, so the scenery stays still.
        for (auto* ps : model->GetComponentsInChildren<engine::ParticleSystem>(true))
            ps->gameObject()->SetActive(false);
        // Done last, on the whole model, so that each part ends up on the interface's layer and is
        // drawn by the same camera as the buttons.
        OnLayer(*model, kInterfaceLayer);
        return model;
    }
    GameObject* MeshObject(const std::string& name, GameObject* parent, std::shared_ptr<engine::Mesh> mesh) {
        GameObject* go = Object(name, parent);
        // The bounds are worked out here, after the caller has added all its shapes and before the
        // mesh is handed to the renderer. Shapes added later would lie outside them.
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
    // Levels outside 1 to 35 borrow the nearest real level, moved 400 outwards at the same height.
    // The shift doesn't grow with the distance, so 36, 37 and 38 are one and the same point.
    auto ground = [](int n) {
        const glm::vec2 b = ButtonAt(std::clamp(n, 1, kLevels));
        return glm::vec2(b.x + (n < 1 ? -400.0f : n > kLevels ? 400.0f : 0.0f), GroundDepth(b.y));
    };
    std::vector<glm::vec2> out;
    for (int n = from; n < to; ++n) {
        // A Catmull-Rom curve: p1 and p2 are the ends of this piece, and their outer neighbours p0
        // and p3 only shape the bend. That is why levels beyond the ends are asked for.
        const glm::vec2 p0 = ground(n - 1), p1 = ground(n), p2 = ground(n + 1), p3 = ground(n + 2);
        // Ten samples a level, from t = 0 to 0.9. At t = 0 the formula gives exactly p1, so the
        // curve runs through each button. At t = 0.5 the four points weigh -1/16, 9/16, 9/16 and
        // -1/16.
        for (int s = 0; s < 10; ++s) {
            const float t = s / 10.0f, t2 = t * t, t3 = t2 * t;
            out.push_back(0.5f * (2.0f * p1 + (-p0 + p2) * t + (2.0f * p0 - 5.0f * p1 + 4.0f * p2 - p3) * t2 +
                                  (-p0 + 3.0f * p1 - 3.0f * p2 + p3) * t3));
        }
    }
    // The loop stops short of t = 1, so the last point is added here. Going from 16 to 21 gives 5
    // × 10 + 1 = 51 points.
    out.push_back(ground(to));
    return out;
}

// A world's stretch of the ground: from before its first level to after its last, with room at the map's
// ends.
struct Stretch {
    float x0, x1;
    float Centre() const { return (x0 + x1) * 0.5f; }
    float Width() const { return x1 - x0; }
};

// Each world reaches half a step beyond its outer buttons, so neighbours meet without a gap. With
// the positions given at ButtonAt, City ends at -1132 + 200 = -932 and Park begins at -732 - 200 =
// -932. The first and last worlds get 1700 more at the map's ends.
Stretch StretchOf(const World& w) {
    return {ButtonAt(w.first).x - 200.0f - (w.first == 1 ? 1700.0f : 0.0f),
            ButtonAt(w.first + w.count - 1).x + 200.0f + (w.first + w.count > kLevels ? 1700.0f : 0.0f)};
}

// The ground, a verge at the front, a band behind the path and hills standing at the back.
void BuildGround(Builder& b, GameObject* holder, const World& w) {
    // All boxes go into one mesh. The main slab is 12 thick around -6, so its top is at height 0,
    // where the models stand. The two bands lie 2 higher, so their tops don't share a plane with
    // the slab's. Each box is 2 wider than the stretch, so it overlaps its neighbours slightly.
    const Stretch s = StretchOf(w);
    const float cx = s.Centre(), width = s.Width();
    auto floor = std::make_shared<engine::Mesh>();
    engine::MeshBuilder::AddBox(*floor,
                                glm::translate(glm::mat4(1.0f), {cx, -6.0f, kBackDepth * 0.5f - 40.0f}),
                                {width + 2.0f, 12.0f, kBackDepth + 100.0f}, w.ground);
    engine::MeshBuilder::AddBox(*floor, glm::translate(glm::mat4(1.0f), {cx, -4.0f, 40.0f}),
                                {width + 2.0f, 12.0f, 180.0f}, w.groundFront);
    engine::MeshBuilder::AddBox(*floor, glm::translate(glm::mat4(1.0f), {cx, -4.0f, kBackDepth - 150.0f}),
                                {width + 2.0f, 12.0f, 300.0f}, w.groundFront);
    // The hills' outline in a unit box: up at the left, 25 samples across, down at the right. The
    // height is 0.45 plus swings of 0.3 and 0.15, so it stays between 0 and 0.9. The world's first
    // level shifts one wave, so the worlds' skylines differ.
    std::vector<glm::vec2> hills{{0.0f, 0.0f}};
    for (int k = 0; k <= 24; ++k) {
        const float t = k / 24.0f;
        hills.emplace_back(t, 0.45f + 0.3f * std::sin(t * 23.0f + w.first) + 0.15f * std::sin(t * 9.0f));
    }
    hills.emplace_back(1.0f, 0.0f);
    // The outline runs from 0 to 1, so it is placed at the stretch's left edge and not at its
    // centre like the boxes. Scaling makes it as wide as the stretch and at most 0.9 × 420 = 378
    // high.
    engine::MeshBuilder::AddExtrude(*floor,
                                    glm::translate(glm::mat4(1.0f), {s.x0, 0.0f, kBackDepth + 30.0f}) *
                                        glm::scale(glm::mat4(1.0f), {width, 420.0f, 1.0f}),
                                    hills, 40.0f, w.hills);
    b.MeshObject("Ground", holder, floor);
}

// The path, its edging and the dashes down its middle.
void BuildPath(Builder& b, GameObject* holder, const World& w) {
    // City starts at the made-up level 0, so the path comes in from the left before the first
    // button. The other worlds start at their own first level, where the world before them stops.
    const int from = w.first == 1 ? 0 : w.first;
    // Runs on to the next world's first level, so that two paths join. The last world ends at 36,
    // the made-up point 400 beyond level 35.
    const int to = std::min(w.first + w.count, kLevels + 1);
    const std::vector<glm::vec2> points = PathPoints(from, to);
    auto path = std::make_shared<engine::Mesh>();
    for (std::size_t i = 0; i + 1 < points.size(); ++i) {
        const glm::vec2 a = points[i], c = points[i + 1];
        const glm::vec2 d = c - a;
        const float length = glm::length(d);
        // Two points in one place give no direction to turn the box in, so such a piece is left
        // out.
        if (length < 1e-3f) continue;
        // The box's length lies along z, so the angle is measured from the depth axis and x comes
        // first. A piece going straight to the right gives 90°, which turns z onto x.
        const float angle = std::atan2(d.x, d.y);
        const glm::mat4 m =
            glm::rotate(glm::translate(glm::mat4(1.0f), {(a.x + c.x) * 0.5f, 1.0f, (a.y + c.y) * 0.5f}),
                        angle, glm::vec3(0, 1, 0));
        // The pieces are 12 longer than the gap between their points, 6 at each end, which closes
        // the corners where the path bends. The edging, the path and the dashes are stacked with
        // tops at 3, 5 and 6.5, so the narrower one shows on the wider.
        engine::MeshBuilder::AddBox(*path, m, {200.0f, 4.0f, length + 12.0f}, w.pathEdge);
        engine::MeshBuilder::AddBox(*path, glm::translate(m, {0.0f, 2.0f, 0.0f}),
                                    {166.0f, 4.0f, length + 12.0f}, w.path);
        // Every second piece gets a dash over 60% of its length. With ten pieces between two
        // levels, that makes five dashes.
        if (i % 2 == 0)
            engine::MeshBuilder::AddBox(*path, glm::translate(m, {0.0f, 4.5f, 0.0f}),
                                        {16.0f, 2.0f, length * 0.6f}, glm::vec4(1.0f, 1.0f, 1.0f, 1.0f));
    }
    b.MeshObject("Path", holder, path);
}

// Scenery on both sides of the path: a big piece behind and two small ones near every level.
void BuildScenery(Builder& b, GameObject* holder, const World& w) {
    // The first and last worlds get four more rounds beyond the map's ends: City runs from -3 to
    // 15, and Adventureland from 31 to 39.
    for (int n = w.first - (w.first == 1 ? 4 : 0);
         n < w.first + w.count + (w.first + w.count > kLevels ? 4 : 0); ++n) {
        // The 4 keeps the index from going below zero for City's extra rounds, where n = -3 gives
        // 0. In the other worlds the first level has k = 4, so Park starts with the fifth entry of
        // its list.
        const int k = n - w.first + 4;
        const glm::vec2 here = ButtonAt(std::clamp(n, 1, kLevels));
        // Beside a real level the pieces stand 200 to the right of its button, halfway to the next
        // one. Beyond the ends they count from the nearest button: level 0 lies 600 to the left of
        // level 1 and level -3 lies 1800, while levels 36 to 39 lie 400 to 1600 to the right of
        // level 35.
        const float x = here.x + (n < 1         ? -400.0f * (2 - n) + 200.0f
                                  : n > kLevels ? 400.0f * (n - kLevels)
                                                : 200.0f);
        const float pathDepth = GroundDepth(here.y);
        const std::string& backPath = w.back[static_cast<std::size_t>(k) % w.back.size()];
        // The big piece stands at least 420 behind the path and never nearer than a depth of 980,
        // so where the path dips towards the front the buildings still keep to the back.
        b.Prop(backPath, holder, {x, 0.0f, std::max(pathDepth + 420.0f, kBackDepth - 200.0f)}, 460.0f, 380.0f,
               0.0f);
        const std::string& frontPath = w.front[static_cast<std::size_t>(k) % w.front.size()];
        // The small piece stands 260 in front of the path, but never nearer to the front edge than
        // 60, so it stays on the ground when the path comes low.
        b.Prop(frontPath, holder, {x - 40.0f, 0.0f, std::max(pathDepth - 260.0f, 60.0f)}, 180.0f, 240.0f,
               0.0f);
        // The second small piece is taken three entries further on and stands just behind the
        // path. At level 1, where k is 4, City shows the blue car in front and the yellow one
        // behind.
        const std::string& extra = w.front[static_cast<std::size_t>(k + 3) % w.front.size()];
        b.Prop(extra, holder, {x + 20.0f, 0.0f, pathDepth + 230.0f}, 150.0f, 200.0f, 0.0f);
    }
}

// The scenery is built without a parent, apart from the interface's map, and is given the map to
// refer to. This also fills b.scenery, which the level buttons need next.
void BuildWorld(Builder& b, GameObject* map) {
    GameObject* scenery = b.Object("MapScenery", nullptr);
    scenery->layer = kInterfaceLayer;
    b.scenery = scenery->AddComponent<MapScenery>();
    b.scenery->map = map;
    GameObject* ground = b.Object("World", scenery, {0, kGroundY});
    // The ground's origin is its front edge, so leaning it back leaves that edge at kGroundY and
    // raises everything deeper. GroundDepth relies on this same origin and angle.
    ground->transform().SetLocalEulerAngles({-kTilt, 0.0f, 0.0f});
    ground->layer = kInterfaceLayer;
    for (const World& w : Worlds()) {
        GameObject* holder = b.Object(ButtonIdentifier::WorldWord(w.type), ground);
        holder->layer = kInterfaceLayer;
        BuildGround(b, holder, w);
        BuildPath(b, holder, w);
        BuildScenery(b, holder, w);
    }
}

// ------------------------------------------------------------------ the level buttons

// Level n's button: a shadow, the world's picture with the number, the padlock, the stars, the gift.
GameObject* BuildLevelButton(Builder& b, GameObject* buttons, int n) {
    // Puts one level together from the inside out: a slot that undoes the scales above it, the
    // level object with its ButtonIdentifier, and the pictures in rising depth. The number is left
    // empty here.
    const World& w = WorldOfLevel(n);
    char name[24];
    // Two digits, so level 7 is named "Level07". Skipping the first five characters of that gives
    // "07" for the name of the slot.
    std::snprintf(name, sizeof name, "Level%02d", n);
    GameObject* slot = b.Object(std::string("Slot") + (name + 5), buttons, ButtonAt(n) / kButtonsScale);
    // The holders above multiply by kButtonsScale and by kMapScale, and this takes both back. So
    // the sizes below are in the interface's own units, whatever the map's scale.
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
    // The number shown starts again at 1 in each world: level 16 is the first of Park and level 30
    // the tenth of School.
    const int inWorld = n - w.first + 1;
    // City's numbers are plain, the other worlds' are filled up to two digits: level 5 reads "5",
    // level 21 reads "01" and level 30 reads "10".
    id->_levelName = w.type == LevelType::City ? std::to_string(inWorld)
                                               : (inWorld < 10 ? "0" : "") + std::to_string(inWorld);

    b.SpriteAt("Shadow", level, "white", {0, -44}, {96, 22}, kMapButton - 1)->color = {0.1f, 0.1f, 0.2f,
                                                                                       0.25f};
    // The face has the same name as the level object it hangs under. It carries the picture and
    // the button, while the tag and the identifier are on the object above.
    GameObject* face = b.Object(name, level);
    b.AddSprite(face, ButtonIdentifier::WorldSprite(w.type), {118, 118}, kMapButton);
    engine::Weak<GameObject> weakLevel = level;
    engine::Weak<MenuPrincipalManager> weakMenu = b.menu;
    // Hands over the level object and not the face that was clicked, since the identifier sits
    // there. Both handles are weak, so a click after either is gone does nothing.
    b.AddButton(face, [weakLevel, weakMenu] {
        if (weakLevel && weakMenu) weakMenu->LevelSelected(weakLevel.Get());
    });
    b.LabelAt("Number", face, "", {0, 4}, 50, kMapButton + 2, "InterfaceOutline", kWhite);
    id->_padlock = b.SpriteAt("Padlock", level, "padlock", {0, 2}, {58, 58}, kMapButton + 3)->gameObject();
    // Three places at -36, 0 and 36, the middle one 7 lower. The empty star, the filled one and
    // the easy one lie on top of each other in that order, and the first place has no easy star.
    for (int k = 0; k < 3; ++k) {
        const glm::vec2 star{(k - 1) * 36.0f, -64.0f + (k == 1 ? -7.0f : 0.0f)};
        b.SpriteAt("StarEmpty" + std::to_string(k + 1), level, "star_empty", star, {38, 38}, kMapButton + 4);
        b.SpriteAt("StarFilled" + std::to_string(k + 1), level, "star", star, {40, 40}, kMapButton + 5);
        if (k > 0)
            b.SpriteAt("StarEasy" + std::to_string(k + 1), level, "star_easy", star, {40, 40},
                       kMapButton + 6);
    }
    GameObject* gift = b.Object("InfoGift", level, {46, 44});
    // The pulse is on the picture inside and the zero scale on the holder, so the two don't
    // overwrite each other. The gift stays unseen until the holder is scaled up.
    b.Pulse(b.SpriteAt("Picture", gift, "gift", {0, 0}, {50, 50}, kMapButton + 7)->gameObject(), 0.9f, 1.1f,
            0.45f);
    gift->transform().SetLocalScale(0.0f);
    return level;
}

// Adds the levels to out in rising order, so out[0] is level 1. Build relies on that to find the
// button where the navigation starts.
void BuildButtons(Builder& b, GameObject* map, std::vector<engine::Weak<GameObject>>& out) {
    GameObject* buttons = b.Object("Boutons_Levels", map);
    buttons->transform().SetLocalScale(kButtonsScale);
    b.menu->boutonsLevels = buttons;
    for (int n = 1; n <= kLevels; ++n) out.emplace_back(BuildLevelButton(b, buttons, n));

    // Past the last level: more to come.
    Label* soon = b.LabelAt("NewLevelsLabel", map, "", {ButtonAt(kLevels).x + 470.0f, 80.0f}, 64,
                            kMapButton + 2, "InterfaceOutline", kWhite);
    b.menu->_newLevelsLbl = WidgetBuilder::Fit(soon, 560, 240);
}

// The keys and the gamepad button that close whatever is on top of the map.
Label* BackPrompt(Builder& b, GameObject* closeButton, float size) {
    // Hangs on the close button, so it moves, grows and vanishes with it. Its height follows the
    // button's size: for 74 it sits at 37 + 14 = 51 above the centre.
    Label* l =
        b.LabelAt("KeyPrompt", closeButton, "", {0, size * 0.5f + 14}, 22, 6, "InterfaceOutline", kWhite);
    auto* prompt = l->gameObject()->AddComponent<KeyPrompt>();
    prompt->keys = {engine::Key::Escape};
    prompt->buttons = {engine::GamepadControl::ButtonEast};
    return l;
}

// ------------------------------------------------------------------ the level panel

// The title on its banner.
void BuildLevelTitle(Builder& b, GameObject* extra) {
    MenuPrincipalManager* m = b.menu;
    // The banner and its text share this holder, and the tween is put on the holder, so the two
    // grow as one.
    GameObject* name = b.Object("LevelName", extra, {0, 215});
    b.SpriteAt("Banner", name, "banner", {0, 0}, {560, 96}, 3);
    m->_nameOfLevel =
        WidgetBuilder::Fit(b.LabelAt("Label", name, "", {0, 4}, 44, 5, "InterfaceOutline", kWhite), 420, 70);
    m->_levelnameTween = b.ScaleTween(name, 0.3f, Ease::OutBack);
}

// A picture of the world with the three stars over it.
void BuildLevelObjectives(Builder& b, GameObject* extra) {
    MenuPrincipalManager* m = b.menu;
    GameObject* objectives = b.Object("ObjetivesOfLevel", extra, {0, 60});
    b.SpriteAt("Frame", objectives, "panel", {0, 0}, {520, 210}, 1);
    b.SpriteAt("Picture", objectives, "BG_map", {0, 0}, {480, 172}, 2);
    // Pointers to the manager's three separate fields, so that the loop can fill them by index.
    engine::Weak<GameObject>* stars[] = {&m->_starMenu1, &m->_starMenu2, &m->_starMenu3};
    for (int k = 0; k < 3; ++k) {
        const glm::vec2 at{(k - 1) * 130.0f, k == 1 ? 12.0f : -6.0f};
        b.SpriteAt("StarBack" + std::to_string(k + 1), objectives, "star_empty", at, {104, 104}, 3);
        *stars[k] =
            b.SpriteAt("Star" + std::to_string(k + 1), objectives, "star", at, {112, 112}, 4)->gameObject();
        if (k > 0) {
            GameObject* easy =
                b.SpriteAt("StarEasy" + std::to_string(k + 1), objectives, "star_easy", at, {112, 112}, 5)
                    ->gameObject();
            // The easy stars exist for the second and third place only. They lie over the filled
            // ones at scale 0 until they are needed.
            easy->transform().SetLocalScale(0.0f);
            (k == 1 ? m->_starEasy2 : m->_starEasy3) = easy;
        }
    }
    m->_objectivesOfLevelTween = b.ScaleTween(objectives, 0.3f, Ease::OutBack);
}

// A best result: its icon and its number.
Label* BuildBest(Builder& b, GameObject* score, const std::string& name, const std::string& icon,
                 glm::vec2 at, float iconSize) {
    GameObject* best = b.Object(name, score, at);
    b.SpriteAt("Icon", best, icon, {0, 0}, {iconSize, iconSize}, 3);
    Label* label = b.LabelAt("Label", best, "0", {34, 2}, 32, 3);
    // The text hangs by its left edge, so a longer number grows away from the icon and not over
    // it.
    label->pivot = Pivot::Left;
    return label;
}

// The cupcakes that fly out where the gift was taken.
void BuildCupcakeBurst(Builder& b, GameObject* score) {
    MenuPrincipalManager* m = b.menu;
    // The place and the cupcakes are kept apart: this empty object marks the spot of the gift
    // button, while the cupcakes below are grouped around their own origin.
    m->_fxCupcakeSpentLocation = b.Object("CupcakeBurst", score, {185, 0});
    GameObject* burst = b.Object("CupcakeBurstTemplate", score);
    for (int i = 0; i < 8; ++i) {
        // Eight cupcakes, 45° apart on a circle of 90: the first at (90, 0), the third at (0, 90).
        // Each one grows from 0.4 to full size where it stands.
        const float a = glm::radians(45.0f * i);
        GameObject* cake = b.SpriteAt("Cupcake", burst, "cupcake", {0, 0}, {44, 44}, 8)->gameObject();
        auto* fly = cake->AddComponent<engine::ui::TweenScale>();
        fly->from = glm::vec3(0.4f);
        fly->to = glm::vec3(1.0f);
        fly->duration = 0.4f;
        fly->ease = Ease::OutBack;
        cake->transform().SetLocalPosition({std::cos(a) * 90.0f, std::sin(a) * 90.0f, 0.0f});
    }
    // Switched off as a whole, so neither the cupcakes nor their tweens show on the panel. The
    // manager keeps it as the template.
    burst->SetActive(false);
    m->_fxCupcakeSpentTemplate = burst;
}

// Best score and time, the hearts, play or the gift, and the close button. Fills the panel's grid.
void BuildLevelScore(Builder& b, GameObject* extra, std::vector<UICoordinate>& entries) {
    // Play and gift are made in the same place, and the gift waits at scale 0, so one of them
    // shows at a time. The grid lists only play and close.
    MenuPrincipalManager* m = b.menu;
    GameObject* score = b.Object("Score", extra, {0, -130});
    b.SpriteAt("Back", score, "panel", {0, 0}, {560, 150}, 1);
    m->_bestLevelScore = BuildBest(b, score, "BestScore", "button_trophy", {-190, 32}, 46);
    m->_bestLevelTime = BuildBest(b, score, "BestTime", "wheel", {-190, -28}, 42);
    GameObject* hearts = b.Object("Hearts", score, {20, 0});
    b.SpriteAt("Heart", hearts, "heart", {0, 10}, {64, 64}, 3);
    b.LabelAt("LabelLife", hearts, "", {0, 12}, 26, 4, "InterfaceOutline", kWhite);
    WidgetBuilder::Fit(b.LabelAt("LabelTime", hearts, "", {0, -40}, 20, 3), 140, 30);
    GameObject* play = b.PictureButton("Play", score, "button_play", {185, 0}, 64,
                                       b.Call(&MenuPrincipalManager::PlayLevel), 6);
    // The picture is made at 64 and shown at 128. Code that animates this button has to come back
    // to 2, not to 1.
    play->transform().SetLocalScale(2.0f);
    m->_playLevelButton = play;
    GameObject* gift =
        b.PictureButton("Gift", score, "gift", {185, 0}, 60, b.Call(&MenuPrincipalManager::GetCupcakes), 6);
    gift->transform().SetLocalScale(0.0f);
    m->_giftButton = gift;
    BuildCupcakeBurst(b, score);
    m->_scoreTween = b.ScaleTween(score, 0.3f, Ease::OutBack);
    // Belongs to the score group, so it grows with that tween. The group lies at -130, which puts
    // the button at 345 - 130 = 215, level with the title.
    GameObject* x = b.PictureButton("Close", score, "button_close", {318, 345}, 74,
                                    b.Call(&MenuPrincipalManager::ClosePopUpScreen), 7);
    BackPrompt(b, x, 74);
    entries = {UICoordinate(Builder::ButtonOf(play), 0, 0), UICoordinate(Builder::ButtonOf(x), 1, 0)};
}

void BuildLevelPanel(Builder& b, GameObject* root, std::vector<UICoordinate>& entries) {
    // The dim cover is a child of the screen and not of the three groups, so it fades by itself
    // while title, picture and score each grow with their own tween.
    GameObject* extra = b.Object("ExtraScreen", root);
    extra->AddComponent<Panel>()->depth = kPanelDepth;
    b.menu->_closeButtonLimitsTween = b.CloseArea(extra, b.Call(&MenuPrincipalManager::ClosePopUpScreen));
    BuildLevelTitle(b, extra);
    BuildLevelObjectives(b, extra);
    BuildLevelScore(b, extra, entries);
}

// ------------------------------------------------------------------ options

// The switches: pushing by itself or by hand, the music, the effects.
struct OptionSwitches {
    GameObject *push, *music, *fx;
};

// The three buttons are returned for the grid. The tick goes to the manager and the two
// crossed-out pictures go to the sound component, which the buttons hold weakly.
OptionSwitches BuildOptionSwitches(Builder& b, GameObject* back, DisableEnableSound* sounds) {
    GameObject* push = b.PictureButton("PushMode", back, "button_push", {-170, 90}, 110,
                                       b.Call(&MenuPrincipalManager::SwitchToAutoPush), 3);
    b.menu->_validationPushAutoGB = b.SpriteAt("Tick", push, "case", {80, 0}, {61, 61}, 4)->gameObject();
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
    return {push, music, fx};
}

// The language: the arrows cycle through the five, closing the options redraws the map in the one shown.
ChangeLang* BuildLanguage(Builder& b, GameObject* back, Button*& left, Button*& right) {
    GameObject* language = b.Object("LanguageSlot", back, {0, -60});
    b.SpriteAt("Back", language, "panel_dark", {0, 0}, {460, 110}, 2)->alpha = 0.35f;
    auto* chooser = language->AddComponent<ChangeLang>();
    chooser->_lang = b.LabelAt("Label", language, "", {0, 2}, 44, 3, "InterfaceOutline", kWhite);
    engine::Weak<ChangeLang> weakChooser = chooser;
    // Both arrows use one picture, turned by -90° or 90°. The lambda itself is used only here, but
    // the click handler inside outlives this function, so it captures the weak chooser and the
    // operation by value.
    auto arrow = [&](const char* name, float x, float turn, void (ChangeLang::*op)()) {
        GameObject* go = b.Object(name, language, {x, 0});
        go->transform().SetLocalEulerAngles({0.0f, 0.0f, turn});
        b.AddSprite(go, "arrow", {60, 72}, 3);
        return b.AddButton(go, [weakChooser, op] {
            if (weakChooser) (weakChooser.Get()->*op)();
        });
    };
    left = arrow("LeftLang", -180, -90.0f, &ChangeLang::LeftLang);
    right = arrow("RightLang", 180, 90.0f, &ChangeLang::RightLang);
    return chooser;
}

// Comfort and access settings: a screen of their own.
GameObject* BuildComfortButton(Builder& b, GameObject* back) {
    GameObject* comfort = b.PictureButton(
        "ComfortSettings", back, "button_blue", {-100, -160}, 64,
        [] { ComfortPanel::OpenScene("ComfortSettings"); }, 3);
    // PictureButton makes squares, so the picture is widened to 230 by 64 afterwards, and the
    // caption gets a box of 210 by 50 to stay inside it.
    comfort->GetComponent<Sprite>()->SetDimensions(230, 64);
    WidgetBuilder::Fit(
        b.LabelAt("Label", comfort, ComfortPanel::Text("open"), {0, 2}, 30, 4, "InterfaceOutline", kWhite),
        210, 50);
    return comfort;
}

// The keys and buttons, on a screen of their own.
GameObject* BuildControlsButton(Builder& b, GameObject* back) {
    return b.PictureButton(
        "Controls", back, "button_controls", {90, -160}, 80,
        [] {
            // When the scene can't be loaded, this writes a warning and the player stays on the
            // map.
            if (!engine::SceneManager::LoadScene("Controls"))
                engine::Log::Warning("map: no scene \"Controls\"");
        },
        3);
}

// Builds the options on a holder of their own, with the dim cover beside that holder so the cover
// doesn't grow with it. Everything the keys can reach is gathered in entries at the end.
void BuildOptions(Builder& b, GameObject* root, std::vector<UICoordinate>& entries) {
    MenuPrincipalManager* m = b.menu;
    GameObject* options = b.Object("OptionsScreen", root);
    options->AddComponent<Panel>()->depth = kOptionsDepth;
    m->_closeButtonLimitsOptionTween = b.CloseArea(options, b.Call(&MenuPrincipalManager::PopOutMenu));

    GameObject* back = b.Object("BackgroundExtraScreen", options);
    b.SpriteAt("Back", back, "panel", {0, 0}, {560, 420}, 1);
    const OptionSwitches switches = BuildOptionSwitches(b, back, back->AddComponent<DisableEnableSound>());
    Button *left = nullptr, *right = nullptr;
    engine::Weak<ChangeLang> weakChooser = BuildLanguage(b, back, left, right);
    // Closing has two ways, the cover and the close button, and both already call PopOutMenu. This
    // handler is added to each of them, so that a changed language is applied whichever way is
    // taken.
    auto reset = [weakChooser] {
        if (weakChooser) weakChooser->ResetScene();
    };
    if (auto* area = m->_closeButtonLimitsOptionTween->GetComponent<Button>()) area->onClick.Add(reset);
    GameObject* comfort = BuildComfortButton(b, back);
    GameObject* x = b.PictureButton("Close", back, "button_close", {262, 192}, 70,
                                    b.Call(&MenuPrincipalManager::PopOutMenu), 5);
    BackPrompt(b, x, 70);
    Builder::ButtonOf(x)->onClick.Add(reset);
    GameObject* controls = BuildControlsButton(b, back);
    m->_optionsTween = b.ScaleTween(back, 0.3f, Ease::OutBack);
    // Rows from the bottom: the two screens, the language, then the switches and the close button.
    entries = {UICoordinate(Builder::ButtonOf(switches.push), 0, 2),
               UICoordinate(Builder::ButtonOf(switches.music), 1, 2),
               UICoordinate(Builder::ButtonOf(switches.fx), 2, 2),
               UICoordinate(Builder::ButtonOf(x), 3, 2),
               UICoordinate(left, 1, 1),
               UICoordinate(right, 2, 1),
               UICoordinate(Builder::ButtonOf(comfort), 0, 0),
               UICoordinate(Builder::ButtonOf(controls), 1, 0)};
}

// ------------------------------------------------------------------ popups and the loading screen

// One popup of the map, described: a dimmed backdrop that closes it when tapped, a panel, and its parts,
// each named as the map's code finds it. Parts on the panel grow and go with it; the others are its
// siblings, animated one by one. Positions are from the panel's centre, mirrored in Arabic.
struct PopupPart {
    // Picture and Text only show something. Action and Close make buttons, and Close also gets the
    // key prompt and goes last in the grid. The parts below are written as plain lists of values,
    // so the order of this struct's fields must not change.
    enum class Kind { Picture, Text, Action, Close };
    Kind kind;
    std::string name;
    std::string look;  // a sprite, or a text as shown
    glm::vec2 at;
    glm::vec2 size;  // a text's box
    bool onPanel = true;
    std::function<void()> onClick = {};
    std::string caption = {};  // on an action button
    int fontSize = 30;
    float waitScale = 0.0f;  // as the popup waits (siblings only)
};

// Describes a popup for BuildPopup. The shapes name their fields in the order of declaration,
// which C++ requires, so a new field has to be put in at the same place in the shapes that use it.
struct PopupShape {
    std::string name;
    int depth;
    std::string backdrop;
    float backdropAlpha;
    std::function<void()> onBackdrop;
    std::string panel;
    glm::vec2 panelAt;
    glm::vec2 panelSize;
    std::vector<PopupPart> parts;
    float panelWaitScale = 0.0f;
    bool buttonsWait = false;  // the buttons take taps while hidden (the whole popup is switched off)
};

// What BuildPopup made, for the caller to store or adjust at once. It holds plain pointers, so
// what has to last is copied into the manager's fields.
struct BuiltPopup {
    GameObject* root = nullptr;
    Sprite* backdrop = nullptr;
    GameObject* panel = nullptr;
    std::vector<std::pair<std::string, GameObject*>> parts;
    std::vector<UICoordinate> entries;  // its actions left to right, then its close button

    // Looks for the exact name and gives null when there is none. The callers use the result
    // without a check, so a part renamed in its shape has to be renamed in the calls as well.
    GameObject* Part(const std::string& name) const {
        for (const auto& [n, go] : parts)
            if (n == name) return go;
        return nullptr;
    }
    // Null when the part is missing and also when it is not a text.
    Label* Text(const std::string& name) const {
        GameObject* go = Part(name);
        return go ? go->GetComponent<Label>() : nullptr;
    }
};

// Turns a description into objects: the root with its panel, the backdrop, the popup's panel, then
// the parts in their given order. With the defaults the buttons are off and the panel and its
// siblings are at scale 0, so the popup is there but neither seen nor tapped.
BuiltPopup BuildPopup(Builder& b, GameObject* uiRoot, const PopupShape& shape) {
    // Read once, while the scene is built. In Arabic a part's x changes sign, so a close button at
    // 245 goes to -245, while the panel's own position stays as given.
    const float side = Lang::currentLang == "ar" ? -1.0f : 1.0f;
    BuiltPopup out;
    out.root = b.Object(shape.name, uiRoot);
    out.root->AddComponent<Panel>()->depth = shape.depth;
    out.backdrop = b.Cover(shape.backdrop, out.root, kBlack, shape.backdropAlpha, 0);
    // The backdrop's button starts disabled whatever buttonsWait says. A popup that waits with its
    // buttons on has to enable this one by itself.
    b.AddButton(out.backdrop->gameObject(), shape.onBackdrop)->isEnabled = false;
    out.panel = b.Object(shape.panel, out.root, shape.panelAt);
    b.AddSprite(out.panel, "panel", shape.panelSize, 1);
    out.panel->transform().SetLocalScale(shape.panelWaitScale);
    std::vector<UICoordinate> actions;
    Button* close = nullptr;
    for (const PopupPart& part : shape.parts) {
        GameObject* parent = part.onPanel ? out.panel : out.root;
        // A sibling hangs on the root, so the panel's position is added to keep its place relative
        // to the panel. For a panel at (0, 20), a close button given at (282, 182) goes to (282,
        // 202).
        const glm::vec2 at =
            glm::vec2(part.at.x * side, part.at.y) + (part.onPanel ? glm::vec2(0) : shape.panelAt);
        GameObject* go = nullptr;
        switch (part.kind) {
            case PopupPart::Kind::Picture:
                go = b.SpriteAt(part.name, parent, part.look, at, part.size, 2)->gameObject();
                break;
            case PopupPart::Kind::Text:
                go = WidgetBuilder::Fit(b.LabelAt(part.name, parent, part.look, at, part.fontSize, 3),
                                        static_cast<int>(part.size.x), static_cast<int>(part.size.y))
                         ->gameObject();
                break;
            case PopupPart::Kind::Action:
            case PopupPart::Kind::Close: {
                go = b.WidgetBuilder::PictureButton(part.name, parent, part.look, at, part.size, 4,
                                                    part.onClick);
                auto* button = go->GetComponent<Button>();
                button->isEnabled = shape.buttonsWait;
                // The caption's box leaves a margin of 18 at each side and 8 above and below: a
                // button of 280 by 90 gets a box of 244 by 74.
                if (!part.caption.empty())
                    WidgetBuilder::Fit(
                        b.LabelAt("Caption", go, part.caption, {0, 2}, 30, 5, "InterfaceOutline", kWhite),
                        static_cast<int>(part.size.x - 36), static_cast<int>(part.size.y - 16));
                if (part.kind == PopupPart::Kind::Close) {
                    BackPrompt(b, go, part.size.y);
                    close = button;
                } else {
                    // The column is the number of actions so far, so the actions line up from 0 in
                    // the order they are listed.
                    actions.emplace_back(button, static_cast<int>(actions.size()), 0);
                }
                break;
            }
        }
        if (!part.onPanel) go->transform().SetLocalScale(part.waitScale);
        out.parts.emplace_back(part.name, go);
    }
    out.entries = actions;
    // The close button takes the column after the last action, wherever it stands in the list.
    // With one action it gets column 1, and with none, as in the hearts popup, column 0.
    if (close) out.entries.emplace_back(close, static_cast<int>(actions.size()), 0);
    return out;
}

using Kind = PopupPart::Kind;

using Grids = std::vector<std::pair<std::string, std::vector<UICoordinate>>>;

// The hearts: how many, and when the next one comes back. Nothing here gives hearts.
void BuildHeartsPopup(Builder& b, GameObject* root, Grids& grids) {
    MenuPrincipalManager* m = b.menu;
    BuiltPopup hearts =
        BuildPopup(b, root,
                   {.name = "HeartsPopup",
                    .depth = kPopupDepth,
                    .backdrop = "DarkBackground",
                    .backdropAlpha = 0.0f,
                    .onBackdrop = b.Call(&MenuPrincipalManager::CloseNewShop),
                    .panel = "Background",
                    .panelAt = {0, 0},
                    .panelSize = {540, 400},
                    .parts = {{Kind::Text, "Title", "", {0, 148}, {380, 64}, true, {}, {}, 40},
                              {Kind::Picture, "Heart", "heart_empty", {0, 50}, {140, 140}},
                              {Kind::Text, "Count", "0", {0, 54}, {120, 60}, true, {}, {}, 56},
                              {Kind::Text, "Wait", "", {0, -62}, {470, 76}, true, {}, {}, 26},
                              {Kind::Text, "LabelTime", "", {0, -135}, {400, 50}, true, {}, {}, 38},
                              {Kind::Close,
                               "No",
                               "button_close",
                               {245, 175},
                               {80, 80},
                               false,
                               b.Call(&MenuPrincipalManager::CloseNewShop)}}});
    // The panel waits both at scale 0 and at alpha 0, so both have to be brought up to show it.
    // The close button is a sibling and has its own scale.
    hearts.panel->GetComponent<Sprite>()->alpha = 0.0f;
    hearts.Text("Count")->font = "InterfaceOutline";
    hearts.Text("Count")->color = kWhite;
    hearts.Text("Title")->font = "Title";
    m->_darkBackgroundNP = hearts.backdrop;
    m->_backgroundNP = hearts.panel->GetComponent<Sprite>();
    // Kept apart from the background, because the button doesn't hang on the panel and has to be
    // shown and hidden by itself.
    m->_noButtonNP = hearts.Part("No");
    grids.emplace_back("HeartsPopup", hearts.entries);
}

// The download question and its error share one panel; its text says which it is.
void BuildDownloadQuestion(Builder& b, GameObject* root, Grids& grids) {
    // Yes and retry are made in the same place, both at scale 0, because the question and the
    // error each show only one of them. Hence this one popup gets two grids.
    MenuPrincipalManager* m = b.menu;
    engine::Weak<MenuPrincipalManager> weak = m;
    BuiltPopup download = BuildPopup(
        b, root,
        {.name = "PanelErrorDownloading",
         .depth = kPopupDepth + 1,
         .backdrop = "DarkScreen",
         .backdropAlpha = 0.0f,
         .onBackdrop = b.Call(&MenuPrincipalManager::Back),
         .panel = "Background",
         .panelAt = {0, 20},
         .panelSize = {620, 400},
         .parts = {{Kind::Text, "LabelConnectToInternet", "", {0, 55}, {540, 210}, true, {}, {}, 30},
                   {Kind::Action,
                    "Yes",
                    "button_green",
                    {0, -125},
                    {280, 90},
                    false,
                    b.Call(&MenuPrincipalManager::DownloadLevelsBundle),
                    MapPopupTexts::Get("download")},
                   {Kind::Action,
                    "RetryDownloadingPackage",
                    "button_replay",
                    {0, -125},
                    {100, 100},
                    false,
                    [weak] {
                        if (!weak) return;
                        // Closes this panel first and then selects the remembered level again,
                        // which runs the same steps as a tap on its button. If no level is
                        // remembered, it only closes.
                        weak->DownloadNewContentClose();
                        if (GameObject* level = weak->_buttonSel.Get()) weak->LevelSelected(level);
                    }},
                   {Kind::Close,
                    "Close",
                    "button_close",
                    {282, 182},
                    {76, 76},
                    false,
                    b.Call(&MenuPrincipalManager::AskForNewLevelsToBeDownloadedClose)}}});
    m->_downloadBackground = download.panel;
    m->_downloadText = download.Text("LabelConnectToInternet");
    m->_downloadYes = download.Part("Yes");
    m->_downloadClose = download.Part("Close");
    m->_downloadRetry = download.Part("RetryDownloadingPackage");
    // The popup's entries are yes, retry and close, in that order. The question uses the first and
    // the third, and the error only the second.
    grids.emplace_back("PanelErrorDownloading",
                       std::vector<UICoordinate>{download.entries[0], download.entries[2]});
    // Close was numbered 2, behind retry. Without retry it moves to column 1, so the grid has no
    // hole next to yes.
    grids.back().second[1].x = 1;
    grids.emplace_back("DownloadError", std::vector<UICoordinate>{download.entries[1]});
    // Retry is alone in its grid, so it moves from column 1 to column 0.
    grids.back().second[0].x = 0;
}

// What shows while a world downloads.
void BuildDownloading(Builder& b, GameObject* root) {
    // This screen gets no grid, as the function takes no list for it. The box and the button are
    // siblings that wait at scale 0, and the button is disabled as well.
    MenuPrincipalManager* m = b.menu;
    GameObject* downloading = b.Object("DownloadScreen", root);
    downloading->AddComponent<Panel>()->depth = kPopupDepth + 2;
    GameObject* popup = b.Object("DownloadingPopUp", downloading);
    b.AddSprite(popup, "panel", {480, 220}, 1);
    m->_downloadingText = b.LabelAt("Text", popup, "", {0, 20}, 30, 2);
    popup->transform().SetLocalScale(0.0f);
    m->_downloadingPopUp = popup;
    GameObject* go = b.PictureButton("Go", downloading, "button_go", {0, -80}, 90,
                                     b.Call(&MenuPrincipalManager::CloseDownloading), 3);
    go->transform().SetLocalScale(0.0f);
    go->GetComponent<Button>()->isEnabled = false;
    m->_downloadingGo = go;
}

// The mode-change offer; its switch is the mode switch of the map.
void BuildModeOffer(Builder& b, GameObject* root, Grids& grids) {
    BuiltPopup change = BuildPopup(
        b, root,
        {.name = "PanelWantToChangeMode",
         .depth = kPopupDepth + 3,
         .backdrop = "Background",
         .backdropAlpha = 0.0f,
         .onBackdrop = b.Call(&MenuPrincipalManager::PanelChangeModeAskClose),
         .panel = "Panel",
         .panelAt = {0, 20},
         .panelSize = {580, 380},
         .parts = {{Kind::Text, "Label", "", {0, 100}, {460, 116}},
                   {Kind::Action, "GameMode", "button_normalMode", {0, -64}, {150, 150}, false, [] {}},
                   {Kind::Close,
                    "Close_Button",
                    "button_close",
                    {262, 162},
                    {76, 76},
                    false,
                    b.Call(&MenuPrincipalManager::PanelChangeModeAskClose)}}});
    // Shown by the map's set-up, which does not enable buttons: these wait enabled, out of reach at scale 0.
    GameObject* mode = change.Part("GameMode");
    mode->GetComponent<Button>()->isEnabled = true;
    change.Part("Close_Button")->GetComponent<Button>()->isEnabled = true;
    // The texts hang by their inner edges, 110 from the centre on either side, so longer words
    // grow outwards and not over the 150 wide button.
    b.LabelAt("LabelEasy", mode, "", {-110, 0}, 28, 5, "InterfaceOutline", kWhite)->pivot = Pivot::Right;
    b.LabelAt("LabelNormal", mode, "", {110, 0}, 28, 5, "InterfaceOutline", kWhite)->pivot = Pivot::Left;
    // The button was made with an empty click, because the switch is a component on that same
    // button and exists only from here on. The real handler is added just below.
    auto* modeSwitch = mode->AddComponent<GameplayModeSwitch>();
    engine::Weak<GameplayModeSwitch> weakSwitch = modeSwitch;
    mode->GetComponent<Button>()->onClick.Add([weakSwitch] {
        if (weakSwitch) weakSwitch->SwitchGameMode();
    });
    grids.emplace_back("PanelWantToChangeMode", change.entries);
}

// The lottery invitation of the tutorial.
void BuildLotteryInvitation(Builder& b, GameObject* root, Grids& grids) {
    BuiltPopup lottery =
        BuildPopup(b, root,
                   {.name = "PopupLoterie",
                    .depth = kPopupDepth + 4,
                    .backdrop = "BlackBackground",
                    .backdropAlpha = 0.6f,
                    .onBackdrop = b.Call(&MenuPrincipalManager::ClosePopupVideo),
                    .panel = "BackgroundPopup",
                    .panelAt = {0, 20},
                    .panelSize = {580, 340},
                    .parts = {{Kind::Text, "LabelLoterie", "", {0, 75}, {500, 130}, false, {}, {}, 30, 1.0f},
                              {Kind::Action,
                               "ButtonLoterie",
                               "button_lottery",
                               {0, -70},
                               {140, 140},
                               false,
                               b.Call(&MenuPrincipalManager::GoToLotoFree),
                               {},
                               30,
                               1.0f},
                              {Kind::Action,
                               "ButtonVideo",
                               "button_play",
                               {-200, -200},
                               {10, 10},
                               false,
                               b.Call(&MenuPrincipalManager::ShowVideo),
                               {},
                               30,
                               1.0f},
                              {Kind::Close,
                               "ButtonClose",
                               "button_close",
                               {262, 142},
                               {76, 76},
                               false,
                               b.Call(&MenuPrincipalManager::ClosePopupVideo),
                               {},
                               30,
                               1.0f}},
                    .panelWaitScale = 1.0f});
    // This popup is laid out at full size, with its scales at 1, so the panel and the text are
    // hidden by alpha instead.
    lottery.panel->GetComponent<Sprite>()->alpha = 0.0f;
    lottery.Text("LabelLoterie")->alpha = 0.0f;
    lottery.Part("ButtonVideo")->SetActive(false);
    // The video button is dormant: the grid holds the lottery and the close button.
    std::vector<UICoordinate> lotteryEntries = {lottery.entries[0], lottery.entries[2]};
    // The video button was numbered 1 and is left out, so close moves from column 2 to column 1.
    lotteryEntries[1].x = 1;
    grids.emplace_back("PopupLoterie", lotteryEntries);
}

// The rating request: the store page opens behind the grown-ups' check.
void BuildRatePopup(Builder& b, GameObject* root, Grids& grids) {
    MenuPrincipalManager* m = b.menu;
    BuiltPopup rate = BuildPopup(b, root,
                                 {.name = "RatePopup",
                                  .depth = kPopupDepth + 5,
                                  .backdrop = "DarkBackground",
                                  .backdropAlpha = 0.0f,
                                  .onBackdrop = b.Call(&MenuPrincipalManager::CloseScreenRating),
                                  .panel = "Background",
                                  .panelAt = {0, 10},
                                  .panelSize = {580, 380},
                                  .parts = {{Kind::Picture, "Star1", "star", {-100, 118}, {84, 84}},
                                            {Kind::Picture, "Star2", "star", {0, 136}, {100, 100}},
                                            {Kind::Picture, "Star3", "star", {100, 118}, {84, 84}},
                                            {Kind::Text, "Label", "", {0, 10}, {500, 110}},
                                            {Kind::Action,
                                             "Rate",
                                             "button_green",
                                             {0, -115},
                                             {250, 90},
                                             true,
                                             b.Call(&MenuPrincipalManager::ShowWebForRate),
                                             MapPopupTexts::Get("rate")},
                                            {Kind::Close,
                                             "Close",
                                             "button_close",
                                             {262, 162},
                                             {76, 76},
                                             true,
                                             b.Call(&MenuPrincipalManager::CloseScreenRating)}}});
    // All parts of this popup lie on the panel, so showing it takes only the backdrop, the panel
    // and the text.
    m->_darkBackgroundRate = rate.backdrop;
    m->_backgroundRate = rate.panel;
    m->_labelRate = rate.Text("Label");
    grids.emplace_back("RatePopup", rate.entries);
}

// The social page: the Christmas hat for a visit.
void BuildSocialPopup(Builder& b, GameObject* root, Grids& grids) {
    // All parts here are siblings of the panel, so each waits at scale 0 by itself. No field of
    // the manager is filled, and only the grid is passed on.
    BuiltPopup social = BuildPopup(
        b, root,
        {.name = "PopupChristmas",
         .depth = kPopupDepth + 6,
         .backdrop = "BlackBackground",
         .backdropAlpha = 0.0f,
         .onBackdrop = b.Call(&MenuPrincipalManager::CloseFBPopUP),
         .panel = "BackgroundPopup",
         .panelAt = {0, 10},
         .panelSize = {620, 380},
         .parts = {{Kind::Picture, "christmas", "christmas", {-170, 40}, {190, 190}, false},
                   {Kind::Picture, "like", "like", {-95, -70}, {90, 90}, false},
                   {Kind::Text, "Label", MapPopupTexts::Get("socialText"), {95, 60}, {340, 170}, false},
                   {Kind::Action,
                    "ButtonFacebook",
                    "button_blue",
                    {95, -105},
                    {240, 90},
                    false,
                    b.Call(&MenuPrincipalManager::OpenFBClosePopUp),
                    MapPopupTexts::Get("visit")},
                   {Kind::Close,
                    "ButtonClose",
                    "button_close",
                    {282, 162},
                    {76, 76},
                    false,
                    b.Call(&MenuPrincipalManager::CloseFBPopUP)}}});
    grids.emplace_back("PopupChristmas", social.entries);
}

// The maker's other game; its store page opens behind the grown-ups' check.
void BuildOtherGamePopup(Builder& b, GameObject* root, Grids& grids) {
    BuiltPopup zibber = BuildPopup(
        b, root,
        {.name = "ZIBBERAD",
         .depth = kPopupDepth + 7,
         .backdrop = "Dim",
         .backdropAlpha = 0.6f,
         .onBackdrop = b.Call(&MenuPrincipalManager::CloseAdZibber),
         .panel = "Back",
         .panelAt = {0, 0},
         .panelSize = {580, 340},
         .parts =
             {{Kind::Picture, "Icon", "app_icon", {-150, 20}, {170, 170}},
              {Kind::Text, "Title", "Zibber", {95, 95}, {300, 70}, true, {}, {}, 60},
              {Kind::Text, "Text", MapPopupTexts::Get("zibberText"), {95, 20}, {310, 80}, true, {}, {}, 26},
              {Kind::Action,
               "Download",
               "button_green",
               {95, -95},
               {250, 90},
               true,
               b.Call(&MenuPrincipalManager::DownloadAdZibber),
               MapPopupTexts::Get("getIt")},
              {Kind::Close,
               "Close",
               "button_close",
               {262, 142},
               {76, 76},
               true,
               b.Call(&MenuPrincipalManager::CloseAdZibber)}},
         .panelWaitScale = 1.0f,
         .buttonsWait = true});
    // BuildPopup leaves the backdrop's button disabled, and this popup waits with its buttons on,
    // so it has to be enabled here to close the popup by a tap.
    zibber.backdrop->gameObject()->GetComponent<Button>()->isEnabled = true;
    zibber.Text("Title")->font = "Title";
    zibber.Part("Icon")->AddComponent<MovieTexturePlayer>()->playOnStart = false;
    // Hidden twice: the panel is transparent and the root is switched off. The second is what
    // keeps the enabled buttons from taking taps, so the root must stay off until the popup is
    // shown.
    zibber.root->GetComponent<Panel>()->alpha = 0.0f;
    zibber.root->SetActive(false);
    grids.emplace_back("ZIBBERAD", zibber.entries);
}

// The cover while the next scene loads.
void BuildLoadingScreen(Builder& b, GameObject* root) {
    GameObject* loading = b.Object("LoadingScreen", root);
    loading->AddComponent<Panel>()->depth = kLoadingDepth;
    Sprite* cover = b.Cover("Back", loading, {1.0f, 0.86f, 0.92f, 1.0f}, 1.0f, 0);
    // Gives the cover a hit area without any action, so taps end here and don't reach the buttons
    // below.
    cover->gameObject()->AddComponent<HitBox>();
    b.Pulse(b.SpriteAt("Cupcake", loading, "cupcake", {0, 40}, {170, 170}, 1)->gameObject(), 0.9f, 1.05f,
            0.4f);
    b.LabelAt("Label", loading, "", {0, -100}, 36, 2);
    b.LabelAt("LoadingTimeLabel", loading, "", {0, -160}, 22, 2)->alpha = 0.6f;
}

// Each function takes its own place above kPopupDepth, so the order of calls doesn't decide what
// lies on top. The downloading box and the loading screen add no grid.
void BuildPopups(Builder& b, GameObject* root, Grids& grids) {
    BuildHeartsPopup(b, root, grids);
    BuildDownloadQuestion(b, root, grids);
    BuildDownloading(b, root);
    BuildModeOffer(b, root, grids);
    BuildLotteryInvitation(b, root, grids);
    BuildRatePopup(b, root, grids);
    BuildSocialPopup(b, root, grids);
    BuildOtherGamePopup(b, root, grids);
    BuildLoadingScreen(b, root);
}

// ------------------------------------------------------------------ the scene, the map and the bar

void SetUpLight(engine::Scene& scene) {
    // The physics system goes in before anything else, so it is there when BuildMap adds its
    // colliders.
    scene.AddSystem<engine::PhysicsWorld>();
    auto& look = engine::RenderSettings::Of(scene);
    look.ambientLight = {0.5f, 0.5f, 0.56f, 1.0f};
    look.fog = false;
    GameObject* sun = scene.CreateObject("Sun");
    sun->transform().SetLocalEulerAngles({40.0f, -30.0f, 0.0f});
    sun->AddComponent<engine::Light>()->intensity = 1.0f;
}

// The interface's camera sees the map's models too: it is the scene's main camera.
void SetUpCamera(GameObject* root) {
    // The root makes its own camera object, and this puts the engine's camera on it instead of
    // creating a second object. So the root has to exist already.
    GameObject* cameraObject = root->GetComponent<UIRoot>()->Camera()->gameObject();
    cameraObject->tag = "MainCamera";
    auto* camera = cameraObject->AddComponent<engine::Camera>();
    camera->orthographic = true;
    camera->orthographicSize = 1.0f;
    // The clip range reaches as far behind the camera as in front of it, which an orthographic
    // camera allows. Ground and models that lean out on either side of the interface's plane are
    // still drawn.
    camera->nearClipPlane = -50.0f;
    camera->farClipPlane = 50.0f;
    camera->backgroundColor = {0.63f, 0.8f, 0.98f, 1.0f};
}

// The map and its bounds. The map's units are the level spacing's: the holder shows them smaller, so that
// more levels fit.
GameObject* BuildMap(Builder& b, GameObject* root) {
    GameObject* holder = b.Object("MapHolder", root);
    holder->transform().SetLocalScale(kMapScale);
    // The map starts moved right by kMapFirstLevelX and level 1 lies that far to its left, so
    // level 1 is in the centre. Moving the map by one step to the left brings the next level
    // there.
    GameObject* map = b.Object("levelMap", holder, {MenuPrincipalManager::kMapFirstLevelX, 0});
    auto* mapBox = map->AddComponent<engine::BoxCollider>();
    // The box covers the map's whole width, 16600 of its own units, and is centred on its origin
    // as kHalfMap assumes.
    mapBox->size = {kHalfMap * 2.0f, static_cast<float>(UIRoot::kVirtualHeight), 10.0f};
    auto* mover = map->AddComponent<MoveObjectByTouch>();
    mover->_SmoothTime = 0.8f;
    mover->_inertiaSpeed = 1.0f;
    GameObject* bounds = b.Object("MapBounds", root);
    auto* boundsBox = bounds->AddComponent<engine::BoxCollider>();
    // Its width follows the screen's (MapLayout).
    boundsBox->size = {0.0f, static_cast<float>(UIRoot::kVirtualHeight), 10.0f};
    // A trigger, so it marks a region without pushing the map's own box away.
    boundsBox->isTrigger = true;
    // Both fields are filled here, so the functions called later can count on the map being known
    // to the manager.
    b.menu->_levelMap = map;
    b.menu->_LevelMapScriptMove = mover;
    return map;
}

void BuildAvatar(Builder& b, GameObject* map) {
    GameObject* avatar = b.Object("MapAvatar", map);
    avatar->layer = kInterfaceLayer;
    auto* walker = avatar->AddComponent<MapAvatar>();
    walker->menu = b.menu;
    // The size and offset are screen lengths divided by kMapScale, since the avatar hangs in the
    // map and is shrunk with it. On the screen it stands 88 to the left of its point and 58 below.
    walker->scale = 62.0f / kMapScale;
    walker->offset = glm::vec3(-88.0f, -58.0f, -30.0f) / kMapScale;
}

// The bar's buttons that the keys and the gamepad walk through.
struct Bar {
    // Plain pointers that are used only while the scene is built. BuildBar fills all but partner
    // and version, which BuildCorner adds, so both must run before the layout and the navigation.
    GameObject *hearts, *gear, *board, *social, *otherGame, *mode, *modeHolder, *loto, *partner, *version;
    GameObject* shop[4];
    GameplayModeSwitch* modeSwitch;
};

// The cupcakes and the hearts, top left.
GameObject* BuildCounters(Builder& b, GameObject* bar) {
    GameObject* counters = b.Object("Cupackes", bar);
    b.SpriteAt("Back", counters, "panel", {110, 0}, {220, 80}, kBar);
    b.SpriteAt("Cupcake", counters, "cupcake", {50, 2}, {58, 58}, kBar + 1);
    Label* cupcakes = b.LabelAt("Label", counters, "0", {88, 2}, 36, kBar + 2, "InterfaceOutline", kWhite);
    cupcakes->pivot = Pivot::Left;
    GameObject* hearts = b.PictureButton("Hearts", counters, "panel", {360, 0}, 80,
                                         b.Call(&MenuPrincipalManager::UseBuyButton), kBar);
    // The square picture is widened to 250 by 80 and is centred at 360, so it covers 235 to 485,
    // next to the cupcakes' panel that ends at 220. The heart and the time are drawn over it.
    hearts->GetComponent<Sprite>()->SetDimensions(250, 80);
    b.SpriteAt("Heart", counters, "heart", {278, 2}, {62, 62}, kBar + 1);
    b.LabelAt("LabelHeartsCount", counters, "", {278, 4}, 26, kBar + 2, "InterfaceOutline", kWhite);
    WidgetBuilder::Fit(b.LabelAt("LabelHeartsTime", counters, "", {385, 0}, 24, kBar + 1), 150, 40);
    // The layout later takes this group from the manager and not from Bar, so the field has to be
    // set here.
    b.menu->_cupcakesLabelGB = counters;
    b.menu->_labelCupcakes = cupcakes;
    return hearts;
}

// Top right: the options, the trophy with the credits under it, then the social page's hat (until the page
// was visited) and the maker's other game.
void BuildTopButtons(Builder& b, GameObject* bar, Bar& out) {
    MenuPrincipalManager* menu = b.menu;
    GameObject* options = b.Object("Menu", bar);
    out.gear = b.PictureButton("Options", options, "button_gear", {0, 0}, 96,
                               b.Call(&MenuPrincipalManager::PopInMenu), kBar);
    menu->_menuGB = options;
    GameObject* achievements = b.Object("Achievements", bar);
    out.board = b.PictureButton("LeaderBoard", achievements, "button_trophy", {0, 0}, 96,
                                b.Call(&MenuPrincipalManager::GoToLeaderBoard), kBar);
    // Hangs in the trophy's group, so the layout moves the two together. It isn't put in Bar, so
    // the map's grid doesn't list it.
    b.PictureButton("Credits", achievements, "button_info", {0, -100}, 70,
                    b.Call(&MenuPrincipalManager::GoToCredits), kBar);
    menu->_achievmentGB = achievements;
    GameObject* links = b.Object("Links", bar);
    out.social = b.PictureButton("SocialPage", links, "button_blue", {0, 0}, 92,
                                 b.Call(&MenuPrincipalManager::OpenFBPopUp), kBar);
    b.SpriteAt("Hat", out.social, "christmas", {0, 4}, {70, 70}, kBar + 1);
    out.otherGame = b.PictureButton("OtherGame", links, "app_icon", {-106, 0}, 88,
                                    b.Call(&MenuPrincipalManager::delayZIBBERAD), kBar);
    menu->_linksGB = links;
    menu->_socialButton = out.social;
    menu->_zibberButton = out.otherGame;
}

// The easy/normal switch; placed once the lottery button is.
GameObject* BuildModeButton(Builder& b, GameObject* bar, Bar& out) {
    // The holder is what the layout places, so the button inside can keep its own scale of 0.44,
    // at which its 110 shows as about 48.
    GameObject* modeHolder = b.Object("Mode", bar);
    out.mode = b.PictureButton(
        "ChangeModeButton", modeHolder, "button_normalMode", {0, 0}, 110, [] {}, kBar);
    b.LabelAt("LabelEasy", out.mode, "", {0, 130}, 50, kBar + 2, "InterfaceOutline", kWhite);
    b.LabelAt("LabelNormal", out.mode, "", {0, -130}, 50, kBar + 2, "InterfaceOutline", kWhite);
    out.modeSwitch = out.mode->AddComponent<GameplayModeSwitch>();
    out.mode->transform().SetLocalScale(0.44f);
    engine::Weak<GameplayModeSwitch> weakSwitch = out.modeSwitch;
    // The click was left empty above because the switch didn't exist yet. The handler is added now
    // and holds the switch weakly.
    out.mode->GetComponent<Button>()->onClick.Add([weakSwitch] {
        if (weakSwitch) weakSwitch->SwitchGameMode();
    });
    return modeHolder;
}

GameObject* BuildLotoButton(Builder& b, GameObject* bar) {
    GameObject* loto = b.Object("Loto", bar);
    // Here the picture and the button are on the group itself, so the object the layout moves is
    // also the one the grid points at.
    b.AddSprite(loto, "button_lottery", {130, 130}, kBar);
    b.AddButton(loto, b.Call(&MenuPrincipalManager::GoToLoto));
    GameObject* pulse = b.Object("lottoPulse", loto);
    auto* particles = pulse->AddComponent<engine::ParticleSystem>();
    // The particles wait until they are started from elsewhere, so the button doesn't sparkle as
    // the scene opens.
    particles->playOnAwake = false;
    b.menu->_lotoGB = loto;
    return loto;
}

// The shop's four tabs, bottom left.
void BuildInventory(Builder& b, GameObject* bar, Bar& out) {
    GameObject* inventory = b.Object("Inventory", bar);
    const char* shop[] = {"button_character", "button_skate", "button_hat", "button_figure"};
    // Pictures, operations and names are matched by their index, so the three lists must keep the
    // same order and length. The tabs stand at 80, 198, 316 and 434.
    void (MenuPrincipalManager::*tabs[])() = {
        &MenuPrincipalManager::GoToInventoryChars, &MenuPrincipalManager::GoToInventorySkates,
        &MenuPrincipalManager::GoToInventoryHats, &MenuPrincipalManager::GoToInventoryTricks};
    const char* tabNames[] = {"Characters", "Skates", "Hats", "Tricks"};
    for (int i = 0; i < 4; ++i)
        out.shop[i] = b.PictureButton(tabNames[i], inventory, shop[i], {80.0f + 118.0f * i, 0}, 104,
                                      b.Call(tabs[i]), kBar);
    b.menu->_inventoryGB = inventory;
}

void BuildWinner(Builder& b, GameObject* bar) {
    GameObject* winnerGroup = b.Object("Winner", bar);
    GameObject* winner = b.Object("WinnerRufus", winnerGroup, {40, 0});
    // Object was given only x and y, so the position is set once more here with a depth.
    winner->transform().SetLocalPosition({40.0f, 0.0f, -300.0f});
    winner->transform().SetLocalScale(6.0f);
    b.Object("Char", winnerGroup);
    b.menu->_winnerRufusGB = winnerGroup;
}

// The bar: anchored to the right edge, so that narrow screens move its groups to known places. MapLayout
// places its groups.
Bar BuildBar(Builder& b, GameObject* root) {
    // Starts with every pointer null. The groups are made at the bar's origin and only get their
    // places in BuildLayout, so their positions here mean nothing yet.
    Bar out{};
    GameObject* bar = b.Object("MenuButtons", root);
    out.hearts = BuildCounters(b, bar);
    BuildTopButtons(b, bar, out);
    GameObject* modeHolder = BuildModeButton(b, bar, out);
    b.menu->_unlockGB = b.Object("Unlock", bar);
    out.loto = BuildLotoButton(b, bar);
    out.modeHolder = modeHolder;
    BuildInventory(b, bar, out);
    BuildWinner(b, bar);
    return out;
}

// Bottom right: the version, and the partner broadcaster's site for German players.
void BuildCorner(Builder& b, GameObject* root, Bar& out) {
    Label* version = b.LabelAt("BundleVersion", root, "", {0, 0}, 14, kBar, "Interface", kWhite);
    version->pivot = Pivot::Right;
    version->alpha = 0.5f;
    // Boxed: larger text keeps it in its corner.
    WidgetBuilder::Fit(version, 176, 18);
    GameObject* partner =
        b.WidgetBuilder::PictureButton("SuperVantro", root, "button_orange", {0, 0}, {240, 80}, kBar,
                                       b.Call(&MenuPrincipalManager::VantroLink));
    WidgetBuilder::Fit(b.LabelAt("Caption", partner, MapPopupTexts::Get("partner"), {0, 2}, 30, kBar + 1,
                                 "InterfaceOutline", kWhite),
                       200, 60);
    // Starts switched off. The grid lists it only when the language is German, as MainEntries
    // decides.
    partner->SetActive(false);
    b.menu->_SuperVantroButton = partner;
    out.partner = partner;
    out.version = version->gameObject();
}

// Places the bar and the corner now and again whenever the window's shape changes.
void BuildLayout(Builder& b, GameObject* root, const Bar& bar) {
    // Collects the groups from the manager's fields and from Bar, so it must run after BuildBar
    // and BuildCorner. It finds the bar and the map's bounds by their names, so those names must
    // match the ones they were made with.
    MenuPrincipalManager* m = b.menu;
    auto* layout = root->AddComponent<MapLayout>();
    layout->menu = m;
    layout->bar = root->transform().Find("MenuButtons")->gameObject();
    layout->counters = m->_cupcakesLabelGB;
    layout->options = m->_menuGB;
    layout->achievements = m->_achievmentGB;
    layout->links = m->_linksGB;
    layout->unlock = m->_unlockGB;
    layout->loto = m->_lotoGB;
    layout->mode = bar.modeHolder;
    layout->inventory = m->_inventoryGB;
    layout->winner = m->_winnerRufusGB;
    layout->version = bar.version;
    layout->partner = bar.partner;
    layout->bounds = root->transform().Find("MapBounds")->gameObject()->GetComponent<engine::BoxCollider>();
    // Four times half the map is twice the map's whole width as shown on the screen.
    layout->boundsWidth = kHalfMap * kMapScale * 4.0f;
    // Applied once right here, so the groups are in place before anything else is built on them.
    layout->Apply();
}

// ------------------------------------------------------------------ keys and the gamepad

// The pointing hand, and what presses the button it points at for the device in hand (nothing for touch).
GameObject* BuildHand(Builder& b, GameObject* root) {
    GameObject* hand = b.Object("Hand", root);
    // The hand lies above the popups and the loading screen, so it stays visible whichever grid is
    // using it.
    hand->AddComponent<Panel>()->depth = kHandDepth;
    AddHandPictures(b, hand, 1);
    Label* press = b.LabelAt("KeyPrompt", hand, "", {20, -112}, 22, 2, "InterfaceOutline", kWhite);
    auto* pressPrompt = press->gameObject()->AddComponent<KeyPrompt>();
    pressPrompt->action = "MainButton";
    pressPrompt->keys = {engine::Key::Enter};
    return hand;
}

// The map's own grid: the shop tabs, the lottery and the mode along the bottom, the first level in the
// middle, the top buttons above.
std::vector<UICoordinate> MainEntries(const Bar& bar, Button* level0) {
    // Columns go to the right and rows upwards, with the bottom bar at row 0. The first level is
    // the eighth entry, and BuildNavigation picks its start by a constant and not by looking for
    // it, so new entries belong at the end.
    auto at = [](GameObject* go, int x, int y) { return UICoordinate(Builder::ButtonOf(go), x, y); };
    std::vector<UICoordinate> entries = {
        at(bar.shop[0], 0, 0), at(bar.shop[1], 1, 0), at(bar.shop[2], 2, 0),   at(bar.shop[3], 3, 0),
        at(bar.loto, 5, 0),    at(bar.board, 3, 2),   at(bar.mode, 4, 0),      UICoordinate(level0, 3, 1),
        at(bar.gear, 5, 2),    at(bar.hearts, 0, 2),  at(bar.otherGame, 1, 2), at(bar.social, 2, 2)};
    // Added last, so the entries before it keep their places. It stands in the middle row, to the
    // right of the level.
    if (Lang::currentLang == "de") entries.emplace_back(Builder::ButtonOf(bar.partner), 5, 1);
    return entries;
}

// Four kinds of grid, one live at a time: the map's, the level panel's, the options' and one a popup.
void BuildNavigation(Builder& b, GameObject* root, const Bar& bar, Button* level0,
                     std::vector<UICoordinate> objectiveEntries, std::vector<UICoordinate> optionEntries,
                     Grids popupEntries) {
    // Makes the grids out of the lists the build functions filled. Only the map's grid stays
    // active and knows the manager. The others are switched off and left in the manager's fields
    // to be turned on with their screens.
    MenuPrincipalManager* menu = b.menu;
    GameObject* hand = BuildHand(b, root);
    MenuNavigation* main = b.Navigation("MainNavigation", root, hand, MainEntries(bar, level0));
    main->menuScript = menu;
    main->buttonSelected = MenuNavigation::kMapLevelEntry;
    MenuNavigation* objectivesNav =
        b.Navigation("ObjectivesNavigation", root, hand, std::move(objectiveEntries));
    MenuNavigation* optionsNav = b.Navigation("OptionsNavigation", root, hand, std::move(optionEntries));
    for (MenuNavigation* nav : {objectivesNav, optionsNav}) nav->gameObject()->SetActive(false);
    menu->mainMenuManager = main;
    menu->objectiveMenuManager = objectivesNav;
    menu->optionMenuManager = optionsNav;
    for (auto& [popup, entries] : popupEntries) {
        // The lottery's grid has a field and a name of its own. The others are stored under their
        // popup's name, which is therefore the key to find them by: "RatePopup" gets the object
        // "RatePopupNavigation".
        const bool lottery = popup == "PopupLoterie";
        MenuNavigation* nav = b.Navigation(lottery ? "LoterieNavigation" : popup + "Navigation", root, hand,
                                           std::move(entries));
        nav->gameObject()->SetActive(false);
        if (lottery)
            menu->loteriePopupManager = nav;
        else
            menu->popupMenuManagers.emplace_back(popup, nav);
    }
}

}  // namespace

// Builds the whole scene in one pass. What one step makes, later ones look up in the Builder, in
// the manager or by name, so check those uses before changing the order.
void LevelSelectionBuilder::Build(engine::Scene& scene) {
    SetUpLight(scene);
    // The inner braces start the base widget builder with the scene. The manager and the scenery
    // are still null and are set as the steps below make them.
    Builder b{{scene}};
    GameObject* root = UIRoot::Create(scene);
    SetUpCamera(root);

    // First: every level button asks it to relock when it starts.
    GameObject* manager = b.Object("MenuManager", root);
    manager->AddComponent<CustomTracking>();
    manager->AddComponent<LoadScenes>();
    b.menu = manager->AddComponent<MenuPrincipalManager>();

    // BuildWorld needs the map and sets the scenery, BuildButtons adds its panels to that scenery,
    // and BuildLayout reads the groups that the bar and the corner have made.
    GameObject* map = BuildMap(b, root);
    BuildWorld(b, map);
    std::vector<engine::Weak<GameObject>> levels;
    BuildButtons(b, map, levels);
    BuildAvatar(b, map);
    Bar bar = BuildBar(b, root);
    BuildCorner(b, root, bar);
    BuildLayout(b, root, bar);

    // Filled by the three functions below and moved into the navigation further down, so they are
    // empty after that.
    std::vector<UICoordinate> objectiveEntries, optionEntries;
    Grids popupEntries;
    BuildLevelPanel(b, root, objectiveEntries);
    BuildOptions(b, root, optionEntries);
    BuildPopups(b, root, popupEntries);
    // The path is made of names given in BuildLevelPanel and must match them letter by letter, or
    // the switch would go without its picture. The panel has to be built by now, which is why this
    // isn't done in BuildModeButton.
    if (engine::Transform* picture = root->transform().Find("ExtraScreen/ObjetivesOfLevel/Picture"))
        bar.modeSwitch->_levelMap = picture->gameObject();

    // The level object has no button of its own, so the search goes down to its face. Passing true
    // also finds it when the object is inactive.
    Button* level0 = levels.empty() ? nullptr : levels[0]->GetComponentInChildren<Button>(true);
    BuildNavigation(b, root, bar, level0, std::move(objectiveEntries), std::move(optionEntries),
                    std::move(popupEntries));

    // Added after the bar and the popups, so the heart labels already exist when it starts.
    root->AddComponent<heartsLabel>();
    // Every address the map opens waits for a grown-up.
    BuildParentalGate(scene, root);

    // The map slide starts gently and speeds up.
    if (GameObject* container = engine::GameObject::Find("InformationContainer"))
        if (auto* info = container->GetComponent<PersonalisationInformation>())
            info->_animCurve = [](float t) { return std::min(1.4f, 0.35f + 1.6f * t); };
}
