/*
 * Builds the visible parts of one place in a shop row: a lit stand, its name, a selection marker
 * and a price tag. Each builder makes its objects under the given parent at the given x and
 * returns the object or widget, leaving prices, button text and visibility to the caller.
 * Pedestals and light pools share meshes made on first use. Fit is separate: it sizes a model
 * already parented where it should stand, so its feet rest on the parent's origin.
 */
#include "shop/ShopLook.h"

#include <algorithm>
#include <memory>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/render/MeshBuilder.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Texture.h"
#include "engine/ui/Button.h"
#include "engine/ui/HitBox.h"
#include "engine/ui/Label.h"
#include "engine/ui/Sprite.h"

using engine::GameObject;
using namespace engine::ui;

namespace ShopLook {
namespace {

GameObject* Object(engine::Scene& scene, const std::string& name, GameObject* parent, glm::vec3 at) {
    GameObject* go = scene.CreateObject(name, parent);
    go->transform().SetLocalPosition(at);
    return go;
}

Sprite* AddSprite(engine::Scene& scene, const std::string& name, GameObject* parent,
                  const std::string& sprite, glm::vec2 at, glm::vec2 size, int depth) {
    auto* s = Object(scene, name, parent, {at, 0.0f})->AddComponent<Sprite>();
    s->spriteName = sprite;
    s->SetDimensions(static_cast<int>(size.x), static_cast<int>(size.y));
    s->depth = depth;
    return s;
}

Label* AddLabel(engine::Scene& scene, const std::string& name, GameObject* parent, const std::string& text,
                glm::vec2 at, int size, int depth, const std::string& font, glm::vec4 color) {
    auto* l = Object(scene, name, parent, {at, 0.0f})->AddComponent<Label>();
    l->text = text;
    l->fontSize = size;
    l->font = font;
    l->color = color;
    l->depth = depth;
    return l;
}

// One mesh for every pedestal: a round wooden-white plinth with a rim.
const std::shared_ptr<engine::Mesh>& PedestalMesh() {
    // Built on the first call and then shared, so altering this mesh at run time alters each
    // pedestal using it.
    static const std::shared_ptr<engine::Mesh> mesh = [] {
        engine::PartSpec base;
        base.shape = "cylinder";
        base.size = {216.0f, 30.0f, 120.0f};
        base.color = {1.0f, 0.97f, 0.93f, 1.0f};
        base.segments = 40;
        // Copying the base keeps the cylinder shape and the 40 segments, so the two outlines
        // match.
        engine::PartSpec rim = base;
        rim.size = {230.0f, 12.0f, 130.0f};
        rim.offset = {0.0f, -19.0f, 0.0f};
        rim.color = {0.96f, 0.62f, 0.74f, 1.0f};
        return engine::MeshBuilder::FromParts({base, rim});
    }();
    return mesh;
}

// The pool of light a spot throws on the wall behind each stand.
const std::shared_ptr<engine::Mesh>& SpotMesh() {
    static const std::shared_ptr<engine::Mesh> mesh = [] {
        auto m = std::make_shared<engine::Mesh>();
        engine::MeshBuilder::AddQuad(*m, glm::mat4(1.0f), {330.0f, 430.0f}, glm::vec4(1.0f));
        return m;
    }();
    return mesh;
}

}  // namespace

// Recurses through the children present at the time of the call; anything attached later keeps its
// own layer until this is called again.
void OnInterfaceLayer(GameObject& go) {
    go.layer = kInterfaceLayer;
    for (engine::Transform* child : go.transform().Children()) OnInterfaceLayer(*child->gameObject());
}

GameObject* Stand(engine::Scene& scene, const std::string& name, GameObject* parent, float x) {
    GameObject* stand = Object(scene, name, parent, {x, 0.0f, kDepth});
    // Seen a little from above, as a shop window is.
    stand->transform().SetLocalEulerAngles({kStandTilt, 0.0f, 0.0f});
    // Lowered by 15, half the plinth's height of 30, so that its top face is level with kStandTop.
    GameObject* pedestal = Object(scene, "Pedestal", stand, {0.0f, kStandTop - 15.0f, 40.0f});
    auto* r = pedestal->AddComponent<engine::MeshRenderer>();
    r->mesh = PedestalMesh();
    // An empty holder at the level of the plinth's top; turning it spins what hangs below it
    // without moving the pedestal or the light.
    Object(scene, "Turntable", stand, {0.0f, kStandTop, 40.0f});
    GameObject* spot = Object(scene, "Spot", stand, {0.0f, 30.0f, 700.0f});
    auto* glow = spot->AddComponent<engine::MeshRenderer>();
    glow->mesh = SpotMesh();
    glow->material.mainTexture = engine::Texture::Named("soft");
    glow->material.color = {1.0f, 0.93f, 0.7f, 0.55f};
    // Adds its colour to what is behind it, so the quad brightens the wall rather than covering
    // it.
    glow->material.additive = true;
    glow->material.unlit = true;
    glow->material.doubleSided = true;
    // Comes last because the layer reaches only children that already exist.
    OnInterfaceLayer(*stand);
    return stand;
}

Label* NameLabel(engine::Scene& scene, const std::string& name, GameObject* parent, float x,
                 const std::string& text) {
    Label* l = AddLabel(scene, name, parent, text, {x, kNameY}, 36, 6, "InterfaceOutline", kWhite);
    l->overflowMethod = Label::Overflow::ShrinkContent;
    // Narrower than the 300 of ShopCarousel::kSpacing, so neighbouring names keep a gap; a longer
    // name shrinks instead of spilling over.
    l->SetDimensions(270, 0);
    return l;
}

Sprite* Marker(engine::Scene& scene, const std::string& name, GameObject* parent, float x) {
    Sprite* s = AddSprite(scene, name, parent, "selector", {x, kStandTop - 12.0f}, {300, 120}, 1);
    // Starts invisible though the object exists; showing it means raising alpha.
    s->alpha = 0.0f;
    return s;
}

GameObject* Padlock(engine::Scene& scene, const std::string& name, GameObject* parent, float x) {
    // A price tag on the pedestal's front, so that the greyed model stays in view above it.
    GameObject* padlock = Object(scene, name, parent, {x, kStandTop - 26.0f, 0.0f});
    AddSprite(scene, "Back", padlock, "panel", {0, 0}, {236, 78}, 2);
    AddSprite(scene, "Padlock", padlock, "padlock", {-80, 6}, {54, 60}, 4);
    AddSprite(scene, "Cupcake", padlock, "cupcake", {-30, 2}, {48, 48}, 4);
    Label* price = AddLabel(scene, "Price", padlock, "", {-4, 2}, 40, 5, "InterfaceOutline", kGold);
    // Anchored on the left, so a longer price grows away from the cupcake icon until the width of
    // 104 makes it shrink.
    price->pivot = Pivot::Left;
    price->overflowMethod = Label::Overflow::ShrinkContent;
    price->SetDimensions(104, 0);
    // The tag and the model's lower half: a child's tap on the item finds it.
    auto* box = padlock->AddComponent<HitBox>();
    // Centred at 60 and 200 high, the box runs from -40 to 160 around the tag, which leaves the
    // centre of the button at -66 outside it.
    box->center = {0.0f, 60.0f, 0.0f};
    box->size = {260.0f, 200.0f, 1.0f};

    Sprite* free = AddSprite(scene, "ButtonUnlockItem", padlock, "button_blue", {0, -66}, {210, 50}, 5);
    free->gameObject()->AddComponent<Button>();
    Label* text = AddLabel(scene, "Label", free->gameObject(), "", {0, 2}, 24, 6, "InterfaceOutline", kWhite);
    text->overflowMethod = Label::Overflow::ShrinkContent;
    text->SetDimensions(190, 0);
    return padlock;
}

// A positive scale is used as given and box is ignored; zero or less derives the scale from box,
// where a height of zero or less means no height limit. The model's rotation is kept and counts in
// the measurement.
void Fit(GameObject& model, glm::vec2 box, float scale) {
    engine::Transform* space = model.transform().Parent();
    // Position and scale are reset before measuring, otherwise a second call would build on the
    // result of the first.
    model.transform().SetLocalPosition(glm::vec3(0.0f));
    model.transform().SetLocalScale(1.0f);
    glm::vec3 lo(1e9f), hi(-1e9f);
    const glm::mat4 toSpace = space ? space->WorldToLocal() : glm::mat4(1.0f);
    for (auto* r : model.GetComponentsInChildren<engine::MeshRenderer>(true)) {
        if (!r->mesh) continue;
        const glm::mat4 m = toSpace * r->transform().LocalToWorld();
        const glm::vec3 a = r->mesh->BoundsMin(), b = r->mesh->BoundsMax();
        for (int i = 0; i < 8; ++i) {
            // The three bits of i pick the low or high side per axis, so i = 5 gives b.x, a.y,
            // b.z. All eight corners are needed because a rotated part can have its extremes at
            // any of them.
            const glm::vec3 c((i & 1) ? b.x : a.x, (i & 2) ? b.y : a.y, (i & 4) ? b.z : a.z);
            const glm::vec3 p(m * glm::vec4(c, 1.0f));
            lo = glm::min(lo, p);
            hi = glm::max(hi, p);
        }
    }
    if (lo.x > hi.x) return;  // nothing to see (no hat)
    // Keeps a flat model from causing a division by zero below.
    const glm::vec3 size = glm::max(hi - lo, glm::vec3(1e-3f));
    if (scale <= 0.0f) {
        // Turning, the model is as wide as its widest side.
        const float across = std::max(size.x, size.z);
        // The tighter limit wins: a model 2 x 4 x 4 in a box of 200 x 300 gives min(200 / 4, 300 /
        // 4) = 50.
        scale = std::min(box.x / across, box.y > 0.0f ? box.y / size.y : 1e9f);
    }
    model.transform().SetLocalScale(scale);
    const glm::vec3 centre = (lo + hi) * 0.5f;
    // The offset is multiplied by scale because the bounds were taken at scale 1. With lo.y = -1
    // and scale 50 the model is raised by 50, which puts its lowest point at 0.
    model.transform().SetLocalPosition({-centre.x * scale, -lo.y * scale, -centre.z * scale});
}

}  // namespace ShopLook
