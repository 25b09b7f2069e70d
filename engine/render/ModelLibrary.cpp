/*
 * Turns model definitions in JSON into scene objects, and named world looks into a scene's fog,
 * light and background. The JSON files are read once into a table keyed by path; a definition
 * becomes a tree of Nodes the first time it is asked for, its parts are merged into meshes, and
 * the tree is kept so that later requests only copy it into game objects. Errors met while
 * building a tree are kept with the entry too. The table is shared by the whole process, and the
 * lookups wait for a read ahead to finish before touching it.
 */
#include "engine/render/ModelLibrary.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Prefetch.h"
#include "engine/platform/DataFolder.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshBuilder.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/TextMesh.h"
#include "engine/render/TrailRenderer.h"

namespace engine {
namespace {

using json = nlohmann::json;

// ---------------------------------------------------------------- templates

// A model as built once: objects with their pose, mesh and effects. Copies are made from it.
struct Node {
    std::string name;
    glm::vec3 position{0.0f};
    glm::vec3 rotation{0.0f};
    glm::vec3 scale{1.0f};
    // Holds data only between parsing and Finalize, which empties it; Make looks at `mesh` alone,
    // so a part added after Finalize would not be drawn.
    std::vector<PartSpec> parts;  // turned into `mesh` (and children for parts with their own material)
    // Shared by every object made from this node. It stays null where the node has no plain parts,
    // and Make then adds no MeshRenderer.
    std::shared_ptr<Mesh> mesh;
    Material material;
    std::string animator;
    // Kept as raw JSON and applied in Make, since the settings are written onto a live
    // ParticleSystem, whose own defaults fill in whatever is absent.
    std::vector<json> particles;
    // A default json is null, which is how Make knows that there is no trail.
    json trail;
    std::string text;
    float textSize = 0.3f;
    bool active = true;
    std::vector<Node> children;

    // Children are stored by value in a vector, so adding one can move its siblings. A reference
    // returned earlier for a sibling must not be used after another Child call on the same parent.
    Node& Child(const std::string& childName, glm::vec3 pos = glm::vec3(0.0f)) {
        children.push_back(Node{});
        children.back().name = childName;
        children.back().position = pos;
        return children.back();
    }
    // Searches depth first, starting with this node itself. Where two nodes share a name the first
    // one met wins; null means that none has it.
    Node* Find(const std::string& n) {
        if (name == n) return this;
        for (auto& c : children)
            if (Node* f = c.Find(n)) return f;
        return nullptr;
    }
};

// Merges the node's plain parts into one mesh; parts that need their own material become children.
void Finalize(Node& node) {
    // Plain parts can share one mesh because the node has a single material; a part with a
    // texture, emission or the like of its own cannot be merged with them.
    std::vector<PartSpec> plain;
    int own = 0;
    for (const PartSpec& p : node.parts) {
        if (!p.NeedsOwnMaterial()) {
            plain.push_back(p);
            continue;
        }
        Node child;
        // An unnamed part is called after its node, shape and position among the separate parts:
        // the first box split off from "Deck" becomes "Deck_box0". Named parts advance the counter
        // too, so the numbers can have gaps.
        child.name = p.name.empty() ? node.name + "_" + p.shape + std::to_string(own) : p.name;
        ++own;
        // The colour moves from the part to the material, and the mesh is built white so that the
        // colour is not put into both.
        PartSpec white = p;
        const glm::vec4 color = p.color;
        white.color = glm::vec4(1.0f);
        child.mesh = MeshBuilder::FromParts({white});
        child.material.color = color;
        child.material.mainTexture = p.texture.empty() ? nullptr : Texture::Named(p.texture);
        // A texture that is not found costs only a warning: the part is still built, in its plain
        // colour.
        if (!p.texture.empty() && !child.material.mainTexture)
            Log::Warning("models: unknown texture '" + p.texture +
                         "' (known: checker, stripes, bricks, ...)");
        child.material.mainTextureScale = p.textureScale;
        child.material.emission = p.emission;
        child.material.unlit = p.unlit;
        node.children.push_back(std::move(child));
    }
    // The parts now live in meshes. Clearing them drops data that would otherwise stay with the
    // kept template.
    node.parts.clear();
    // The test matters for the children made above: they arrive with a mesh and no parts, and the
    // recursion below visits them as well. Building from an empty list would replace their mesh.
    if (!plain.empty()) node.mesh = MeshBuilder::FromParts(plain);
    for (auto& c : node.children) Finalize(c);
}

// The presence test comes first because operator[] on a const json must not be given a key that is
// absent.
glm::vec3 Vec(const json& j, const char* field, glm::vec3 fallback) {
    return j.contains(field) ? ParseVec3(j[field], fallback) : fallback;
}

// Reads a node and, by recursion, its children. Only the keys present change anything; a key
// holding the wrong type makes the JSON library throw, which Build catches and records for the
// whole model.
Node ParseNode(const std::string& name, const json& j) {
    Node node;
    // For the top node this name does not last: Build overwrites it with the last piece of the
    // path. For children it is the name their game object gets.
    node.name = j.value("name", name);
    node.position = Vec(j, "offset", glm::vec3(0.0f));
    node.rotation = Vec(j, "rotation", glm::vec3(0.0f));
    node.scale = Vec(j, "scale", glm::vec3(1.0f));
    node.animator = j.value("animator", "");
    node.text = j.value("text", "");
    node.textSize = j.value("textSize", 0.3f);
    node.active = j.value("active", true);
    if (j.contains("parts"))
        for (const auto& p : j["parts"]) node.parts.push_back(ParsePart(p));
    if (j.contains("particles")) {
        // One effect may be written as a bare object and several as an array; both end up as a
        // list, so Make has a single case to handle.
        if (j["particles"].is_array())
            for (const auto& p : j["particles"]) node.particles.push_back(p);
        else
            node.particles.push_back(j["particles"]);
    }
    if (j.contains("trail")) node.trail = j["trail"];
    // A child without a name is called "Part", so several of them under one parent share that
    // name.
    if (j.contains("children"))
        for (const auto& c : j["children"]) node.children.push_back(ParseNode(c.value("name", "Part"), c));
    return node;
}

// ---------------------------------------------------------------- characters

PartSpec Part(const std::string& shape, glm::vec3 size, glm::vec4 color, glm::vec3 offset = glm::vec3(0.0f),
              glm::vec3 rotation = glm::vec3(0.0f)) {
    // Fields not set here keep the PartSpec defaults; callers that need more, such as `top`,
    // `flat` or `emission`, set them on the result or on the part just pushed.
    PartSpec p;
    p.shape = shape;
    p.size = size;
    p.color = color;
    p.offset = offset;
    p.rotation = rotation;
    return p;
}

glm::vec4 Color(const json& j, const char* field, glm::vec4 fallback) {
    return j.contains(field) ? ParseColor(j[field]) : fallback;
}

// Proportions of the body kinds. Lengths in world units for a character about 1.8 tall on a board.
struct Build {
    // Factors on the base measurements in BuildCharacter, so 1 everywhere is the default figure.
    // With `leg` at 1.22 the shin of 0.24 becomes about 0.293.
    float leg = 1.0f, torso = 1.0f, width = 1.0f, head = 1.0f, arm = 1.0f, limb = 1.0f, shoulders = 1.0f;
    // Degrees of forward bend, not a factor. BuildCharacter spreads it over the two spine nodes
    // and turns the head part of the way back.
    float stoop = 0.0f;
};

// Each branch is one comma expression, so all of its assignments belong to the `if` although there
// are no braces; a semicolon in the middle would make the rest unconditional. A kind not listed,
// "kid" included, gets the default proportions without an error.
Build BuildOf(const std::string& kind) {
    Build b;
    if (kind == "tall")
        b.leg = 1.22f, b.torso = 1.18f, b.head = 0.88f, b.arm = 1.18f, b.width = 1.0f;
    else if (kind == "round")
        b.leg = 0.9f, b.width = 1.38f, b.limb = 1.2f, b.head = 0.95f, b.shoulders = 1.15f;
    else if (kind == "small")
        b.leg = 0.82f, b.torso = 0.85f, b.width = 0.92f, b.head = 1.02f, b.arm = 0.85f;
    else if (kind == "strong")
        b.leg = 1.08f, b.torso = 1.12f, b.width = 1.25f, b.limb = 1.4f, b.shoulders = 1.35f, b.head = 0.86f,
        b.arm = 1.1f;
    else if (kind == "elder")
        b.leg = 0.95f, b.torso = 1.0f, b.width = 1.1f, b.head = 0.92f, b.stoop = 10.0f;
    else if (kind == "adult")
        b.leg = 1.15f, b.torso = 1.12f, b.head = 0.9f, b.arm = 1.12f, b.width = 1.08f;
    return b;
}

// Adds the hair as further parts of the head node, all in colour `c`, so it moves with the head.
// The face is towards -z, so a positive z here means the back of the head. An unknown style
// throws, and the whole character then fails to build.
void AddHair(Node& head, const std::string& style, glm::vec4 c, float hs) {
    // Size and position are both scaled by `hs`, as the skull and face are, so a hairstyle written
    // for a head of scale 1 fits any build.
    auto add = [&](const std::string& shape, glm::vec3 size, glm::vec3 at, glm::vec3 rot = glm::vec3(0.0f)) {
        head.parts.push_back(Part(shape, size * hs, c, at * hs, rot));
    };
    // The centre of the skull sphere in BuildCharacter before scaling. The two must change
    // together, or the hair drifts off the head.
    const glm::vec3 centre(0, 0.27f, 0);
    // The base that most styles start from. It sits 0.11 above and 0.04 behind the centre of the
    // skull, which leaves the face uncovered.
    auto cap = [&](float grow = 1.0f) {
        add("sphere", glm::vec3(0.6f, 0.44f, 0.58f) * grow, centre + glm::vec3(0, 0.11f, 0.04f));
    };
    if (style == "none" || style == "bald") return;
    if (style == "spiky") {
        cap();
        const glm::vec3 spikes[] = {{0, 0.56f, 0.0f},      {-0.15f, 0.52f, 0.02f}, {0.15f, 0.52f, 0.02f},
                                    {-0.08f, 0.5f, 0.18f}, {0.09f, 0.5f, 0.18f},   {0.0f, 0.5f, -0.14f}};
        const glm::vec3 tilt[] = {{0, 0, 0},    {0, 0, 28},    {0, 0, -28},
                                  {-30, 0, 15}, {-30, 0, -15}, {25, 0, 0}};
        // Spike i pairs with tilt i, so the two arrays must keep the same length and order, and
        // this count must match them.
        for (int i = 0; i < 6; ++i) add("cone", {0.14f, 0.22f, 0.14f}, spikes[i], tilt[i]);
    } else if (style == "bob") {
        add("sphere", {0.66f, 0.5f, 0.62f}, centre + glm::vec3(0, 0.08f, 0.05f));
        add("box", {0.66f, 0.3f, 0.3f}, centre + glm::vec3(0, -0.08f, 0.14f));
        add("sphere", {0.12f, 0.34f, 0.3f}, centre + glm::vec3(-0.29f, -0.04f, 0.0f));
        add("sphere", {0.12f, 0.34f, 0.3f}, centre + glm::vec3(0.29f, -0.04f, 0.0f));
    } else if (style == "long") {
        cap(1.04f);
        add("box", {0.6f, 0.62f, 0.14f}, centre + glm::vec3(0, -0.14f, 0.22f), {-6, 0, 0});
        add("box", {0.1f, 0.46f, 0.2f}, centre + glm::vec3(-0.28f, -0.1f, 0.08f));
        add("box", {0.1f, 0.46f, 0.2f}, centre + glm::vec3(0.28f, -0.1f, 0.08f));
    } else if (style == "ponytail") {
        cap();
        add("sphere", {0.2f, 0.2f, 0.2f}, centre + glm::vec3(0, 0.14f, 0.3f));
        add("capsule", {0.16f, 0.42f, 0.16f}, centre + glm::vec3(0, -0.04f, 0.36f), {-20, 0, 0});
    } else if (style == "pigtails") {
        cap();
        add("sphere", {0.2f, 0.26f, 0.2f}, centre + glm::vec3(-0.34f, 0.0f, 0.06f));
        add("sphere", {0.2f, 0.26f, 0.2f}, centre + glm::vec3(0.34f, 0.0f, 0.06f));
    } else if (style == "braids") {
        cap();
        add("capsule", {0.12f, 0.5f, 0.12f}, centre + glm::vec3(-0.24f, -0.26f, 0.1f), {0, 0, -8});
        add("capsule", {0.12f, 0.5f, 0.12f}, centre + glm::vec3(0.24f, -0.26f, 0.1f), {0, 0, 8});
    } else if (style == "bun") {
        cap();
        add("sphere", {0.26f, 0.24f, 0.26f}, centre + glm::vec3(0, 0.36f, 0.08f));
    } else if (style == "afro") {
        add("sphere", {0.84f, 0.72f, 0.8f}, centre + glm::vec3(0, 0.12f, 0.08f), glm::vec3(0));
        // Changes the sphere pushed on the line before, so nothing may be added between the two.
        head.parts.back().flat = true;
    } else if (style == "curly") {
        cap();
        for (int i = 0; i < 8; ++i) {
            // Eight steps of about an eighth of a turn, in radians. Doubling the angle in the
            // height makes neighbouring curls differ: 0.24, 0.29, 0.24, 0.19 above the centre,
            // then the same again.
            const float a = i * 0.785f;
            add("sphere", {0.16f, 0.16f, 0.16f},
                centre + glm::vec3(std::cos(a) * 0.24f, 0.24f + 0.05f * std::sin(a * 2),
                                   std::sin(a) * 0.22f + 0.04f));
        }
    } else if (style == "mohawk") {
        add("sphere", {0.58f, 0.38f, 0.56f}, centre + glm::vec3(0, 0.08f, 0.03f));
        // Five boxes from front to back, z running from -0.18 to 0.22. The middle one is the
        // highest, at 0.34, and the height falls by 0.02 per step to 0.30 at both ends.
        for (int i = 0; i < 5; ++i)
            add("box", {0.08f, 0.2f, 0.1f},
                centre + glm::vec3(0, 0.34f - 0.02f * std::abs(i - 2), -0.18f + i * 0.1f));
    } else if (style == "buzz") {
        add("sphere", {0.58f, 0.42f, 0.56f}, centre + glm::vec3(0, 0.09f, 0.02f));
    } else if (style == "slick") {
        cap();
        add("sphere", {0.34f, 0.14f, 0.22f}, centre + glm::vec3(0.06f, 0.3f, -0.14f), {0, 0, -10});
    } else if (style == "sides") {
        add("sphere", {0.14f, 0.22f, 0.32f}, centre + glm::vec3(-0.27f, -0.01f, 0.06f));
        add("sphere", {0.14f, 0.22f, 0.32f}, centre + glm::vec3(0.27f, -0.01f, 0.06f));
        add("sphere", {0.5f, 0.24f, 0.2f}, centre + glm::vec3(0, -0.02f, 0.22f));
    } else {
        throw std::runtime_error("hair style '" + style +
                                 "' (known: spiky, bob, long, ponytail, pigtails, braids, bun, afro, curly, "
                                 "mohawk, buzz, slick, sides, none)");
    }
}

// Builds the skeleton as nested nodes from the hips outwards and hangs the body parts on each
// bone, so turning a bone carries all that is below it. The definition only picks colours, styles
// and proportions; anything it leaves out has a default, so an empty object still gives a complete
// character.
Node BuildCharacter(const std::string& name, const json& j) {
    const Build b = BuildOf(j.value("build", "kid"));
    const glm::vec4 skin = Color(j, "skin", ParseColor("#f6c9a4"));
    // An absent section is replaced by an empty object, so the lookups below need no case of their
    // own. The conditional yields a temporary, which the const reference keeps alive until the
    // function returns.
    const json& top = j.contains("top") ? j["top"] : json::object();
    const json& bottom = j.contains("bottom") ? j["bottom"] : json::object();
    const std::string topStyle = top.value("style", "tshirt");
    const std::string bottomStyle = bottom.value("style", "pants");
    const glm::vec4 topColor = Color(top, "color", ParseColor("#e94b4b"));
    const glm::vec4 bottomColor = Color(bottom, "color", ParseColor("#3b6fd6"));
    const glm::vec4 shoes = Color(j, "shoes", ParseColor("#ffffff"));
    const glm::vec4 sole = Color(j, "soles", ParseColor("#3a3a4a"));
    const glm::vec4 eyes = Color(j, "eyes", ParseColor("#2b2233"));
    const glm::vec4 cheeks = Color(j, "cheeks", ParseColor("#ff8fa3"));
    const glm::vec4 white(1.0f);
    const bool dress = topStyle == "dress";
    const bool longSleeves = topStyle == "long" || topStyle == "hoodie" || topStyle == "jacket" ||
                             topStyle == "suit" || top.value("longSleeves", false);
    // Overalls have sleeves unless the definition sets "sleeves" to false; a tank top never has
    // them. This colours the shoulder and upper arm, while the forearm goes by `longSleeves`.
    const bool sleeveless = topStyle == "tank" || (topStyle == "overalls" && !top.value("sleeves", true));
    const glm::vec4 sleeve = Color(top, "sleeve", topColor);
    // The colour of the shin, and of the thigh under a skirt or dress. Only pants reach down that
    // far; any other bottom shows the socks, or bare skin when no socks are given.
    const glm::vec4 legColor = bottomStyle == "pants" ? bottomColor : Color(bottom, "socks", skin);

    Node root;
    root.name = name;
    Node& rig = root.Child(name + "_rig");
    // The animator sits on the rig and not on the root, so the bones it binds to are below it, and
    // the root's own transform is left to whoever places the character.
    rig.animator = "character";

    const float foot = 0.06f, shin = 0.24f * b.leg, thigh = 0.26f * b.leg;
    // Adds up the leg from the ground, so that longer legs raise the hips and leave the feet where
    // they are. With `leg` at 1 the hips are at 0.72; taking off the 0.02 hip offset, thigh 0.26
    // and shin 0.24 puts the foot node at 0.20. With 1.22 the hips are at 0.83 and the foot node
    // is still at 0.20.
    const float hipY = 0.14f + foot + shin + thigh + 0.02f;
    const float w = b.width, l = b.limb;
    Node& hips = rig.Child("HIPS", {0, hipY, 0});
    hips.parts.push_back(
        Part("sphere", {0.4f * w, 0.26f, 0.3f * w}, dress ? topColor : bottomColor, {0, 0.02f, 0}));
    Node& spine1 = hips.Child("Spine_01", {0, 0.1f * b.torso, 0});
    // All the bends are about x, so they add up down the chain. For a stoop of 10 the spine leans
    // 4 and then 10 degrees, and the head turns back 6, which leaves it 8 degrees forward.
    spine1.rotation = {b.stoop * 0.4f, 0, 0};
    spine1.parts.push_back(Part("sphere", {0.42f * w, 0.34f * b.torso, 0.31f * w},
                                topStyle == "overalls" ? bottomColor : topColor, {0, 0.08f * b.torso, 0}));
    Node& spine2 = spine1.Child("Spine_02", {0, 0.16f * b.torso, 0});
    spine2.rotation = {b.stoop, 0, 0};
    spine2.parts.push_back(Part("sphere", {0.46f * w * b.shoulders, 0.34f * b.torso, 0.32f * w}, topColor,
                                {0, 0.1f * b.torso, 0}));
    if (topStyle == "overalls") {
        spine2.parts.push_back(Part("box", {0.26f * w, 0.2f, 0.06f}, bottomColor, {0, 0.06f, -0.14f * w}));
        spine2.parts.push_back(
            Part("box", {0.05f, 0.26f, 0.05f}, bottomColor, {-0.1f * w, 0.14f, -0.13f * w}, {12, 0, 0}));
        spine2.parts.push_back(
            Part("box", {0.05f, 0.26f, 0.05f}, bottomColor, {0.1f * w, 0.14f, -0.13f * w}, {12, 0, 0}));
    }
    // The lighter front is a thin panel on each spine node, not one long panel, so it follows when
    // the spine bends between them.
    if (topStyle == "jacket" || topStyle == "suit") {
        const glm::vec4 inner = Color(top, "inner", white);
        spine2.parts.push_back(
            Part("box", {0.12f * w, 0.3f * b.torso, 0.04f}, inner, {0, 0.1f * b.torso, -0.15f * w}));
        spine1.parts.push_back(
            Part("box", {0.1f * w, 0.2f * b.torso, 0.04f}, inner, {0, 0.1f * b.torso, -0.15f * w}));
        if (topStyle == "suit")
            spine2.parts.push_back(Part("box", {0.05f, 0.22f, 0.03f},
                                        Color(top, "tie", ParseColor("#d93b3b")), {0, 0.1f, -0.175f * w}));
    }
    if (topStyle == "hoodie") {
        spine2.parts.push_back(Part("torus", {0.36f, 0.1f, 0.3f}, Color(top, "hood", topColor),
                                    {0, 0.28f * b.torso, 0.05f}, {20, 0, 0}));
        spine1.parts.push_back(Part("box", {0.24f * w, 0.1f, 0.04f}, Color(top, "pocket", topColor * 0.85f),
                                    {0, 0.05f, -0.15f * w}));
    }
    // The band is slightly wider and deeper than the chest sphere (0.47 against 0.46, 0.33 against
    // 0.32), which keeps it visible outside the chest.
    if (top.contains("stripe"))
        spine2.parts.push_back(Part("cylinder", {0.47f * w * b.shoulders, 0.06f, 0.33f * w},
                                    ParseColor(top["stripe"]), {0, 0.08f * b.torso, 0}));
    if (top.contains("emblem")) {
        const json& e = top["emblem"];
        spine2.parts.push_back(Part(e.value("shape", "star"), {0.13f, 0.13f, 0.04f}, Color(e, "color", white),
                                    {0, 0.1f * b.torso, -0.16f * w}));
    }
    if (dress) {
        spine1.parts.push_back(
            Part("cylinder", {0.56f * w, 0.4f, 0.46f * w}, topColor, {0, -0.2f, 0}, {0, 0, 0}));
        // Narrows the cylinder just pushed towards its top, giving the skirt its flare. It has to
        // stay ahead of the hem, which would otherwise be the last part.
        spine1.parts.back().top = 0.62f;
        if (top.contains("hem"))
            spine1.parts.push_back(
                Part("cylinder", {0.57f * w, 0.05f, 0.47f * w}, ParseColor(top["hem"]), {0, -0.38f, 0}));
    }
    if (bottomStyle == "skirt") {
        hips.parts.push_back(Part("cylinder", {0.54f * w, 0.26f, 0.44f * w}, bottomColor, {0, -0.06f, 0}));
        hips.parts.back().top = 0.7f;
    }

    Node& neck = spine2.Child("Neck", {0, 0.2f * b.torso, 0});
    neck.parts.push_back(Part("cylinder", {0.14f, 0.1f, 0.14f}, skin, {0, 0.02f, 0}));
    if (j.contains("collar"))
        neck.parts.push_back(Part("torus", {0.24f, 0.06f, 0.24f}, ParseColor(j["collar"]), {0, -0.01f, 0}));
    Node& head = neck.Child("Head", {0, 0.06f, 0});
    head.rotation = {-b.stoop * 0.6f, 0, 0};
    const float hs = b.head;
    // Scales a size or an offset by the head factor. Every facial feature goes through it, so the
    // face keeps its layout at any head size.
    auto H = [&](glm::vec3 v) { return v * hs; };
    head.parts.push_back(Part("sphere", H({0.56f, 0.54f, 0.52f}), skin, H({0, 0.27f, 0})));
    head.parts.push_back(Part("sphere", H({0.09f, 0.13f, 0.05f}), eyes, H({-0.1f, 0.3f, -0.245f})));
    head.parts.push_back(Part("sphere", H({0.09f, 0.13f, 0.05f}), eyes, H({0.1f, 0.3f, -0.245f})));
    // The highlights are both shifted by 0.02 towards +x from their eye rather than mirrored, as
    // if lit from one side, and lie a little in front of it.
    head.parts.push_back(Part("sphere", H({0.035f, 0.035f, 0.02f}), white, H({-0.08f, 0.33f, -0.27f})));
    head.parts.push_back(Part("sphere", H({0.035f, 0.035f, 0.02f}), white, H({0.12f, 0.33f, -0.27f})));
    head.parts.push_back(Part("sphere", H({0.09f, 0.05f, 0.03f}), cheeks, H({-0.18f, 0.2f, -0.22f})));
    head.parts.push_back(Part("sphere", H({0.09f, 0.05f, 0.03f}), cheeks, H({0.18f, 0.2f, -0.22f})));
    // The nose is the skin colour slightly darkened, so it stands out from the face; the last
    // factor of 1 leaves the alpha alone.
    head.parts.push_back(Part("sphere", H({0.055f, 0.05f, 0.05f}), skin * glm::vec4(0.93f, 0.85f, 0.82f, 1),
                              H({0, 0.235f, -0.27f})));
    head.parts.push_back(Part("smile", H({0.15f, 0.09f, 0.04f}), Color(j, "mouth", ParseColor("#9b2f3f")),
                              H({0, 0.19f, -0.245f}), {-12, 0, 0}));
    head.parts.push_back(Part("sphere", H({0.07f, 0.12f, 0.07f}), skin, H({-0.28f, 0.26f, 0})));
    head.parts.push_back(Part("sphere", H({0.07f, 0.12f, 0.07f}), skin, H({0.28f, 0.26f, 0})));
    if (j.contains("brows")) {
        const glm::vec4 bc = ParseColor(j["brows"]);
        head.parts.push_back(Part("box", H({0.1f, 0.025f, 0.02f}), bc, H({-0.1f, 0.4f, -0.25f}), {0, 0, -8}));
        head.parts.push_back(Part("box", H({0.1f, 0.025f, 0.02f}), bc, H({0.1f, 0.4f, -0.25f}), {0, 0, 8}));
    }
    if (j.contains("hair")) {
        const json& hair = j["hair"];
        AddHair(head, hair.value("style", "spiky"), Color(hair, "color", ParseColor("#7a4a2a")), hs);
    }
    // A node with no parts: Make still creates an object for it, giving a point on top of the head
    // that follows the head's size and movement.
    head.Child("HatContainer", H({0, 0.5f, 0.02f}));

    for (int side = 0; side < 2; ++side) {
        // The sign mirrors x offsets and the arms' outward angle, so one body of code makes both
        // sides.
        const float s = side == 0 ? 1.0f : -1.0f;  // left is +x: the character faces the camera
        const std::string suffix = side == 0 ? "_L" : "_R";
        Node& shoulder = spine2.Child("Shoulder" + suffix, {s * 0.2f * w * b.shoulders, 0.17f * b.torso, 0});
        shoulder.parts.push_back(Part("sphere", glm::vec3(0.14f * l), sleeveless ? skin : sleeve));
        Node& arm = shoulder.Child("Arm" + suffix, {s * 0.03f, -0.02f, 0});
        // The 8 degrees change sign with the side, so both arms hang slightly away from the body.
        arm.rotation = {0, 0, s * 8.0f};
        arm.parts.push_back(Part("capsule", {0.12f * l, 0.26f * b.arm, 0.12f * l}, sleeveless ? skin : sleeve,
                                 {0, -0.11f * b.arm, 0}));
        Node& fore = arm.Child("Forearm" + suffix, {0, -0.22f * b.arm, 0});
        fore.parts.push_back(Part("capsule", {0.11f * l, 0.24f * b.arm, 0.11f * l},
                                  longSleeves ? sleeve : skin, {0, -0.1f * b.arm, 0}));
        if (longSleeves && top.contains("cuff"))
            fore.parts.push_back(Part("cylinder", {0.125f * l, 0.04f, 0.125f * l}, ParseColor(top["cuff"]),
                                      {0, -0.19f * b.arm, 0}));
        Node& hand = fore.Child("Hand" + suffix, {0, -0.21f * b.arm, 0});
        hand.parts.push_back(
            Part("sphere", {0.13f * l, 0.13f * l, 0.12f * l}, Color(j, "gloves", skin), {0, -0.04f, 0}));

        Node& up = hips.Child("UpLeg" + suffix, {s * 0.11f * w, -0.02f, 0});
        // A skirt or dress leaves the thigh in the colour of the lower leg. With shorts the thigh
        // keeps the clothing colour and only the shin shows socks or skin.
        const bool shortThigh = bottomStyle == "skirt" || dress;
        up.parts.push_back(Part("capsule", {0.15f * l, thigh + 0.06f, 0.15f * l},
                                shortThigh ? legColor : bottomColor, {0, -thigh * 0.5f, 0}));
        Node& leg = up.Child("Leg" + suffix, {0, -thigh, 0});
        leg.parts.push_back(
            Part("capsule", {0.13f * l, shin + 0.04f, 0.13f * l}, legColor, {0, -shin * 0.5f, 0}));
        Node& footNode = leg.Child("Foot" + suffix, {0, -shin, 0});
        footNode.parts.push_back(
            Part("capsule", {0.16f * l, 0.1f, 0.28f}, shoes, {0, -0.02f, -0.05f}, {90, 0, 0}));
        footNode.parts.push_back(Part("box", {0.15f * l, 0.03f, 0.28f}, sole, {0, -0.055f, -0.05f}));
    }

    // Runs after the skeleton is complete, because a part may name any bone in it, those of the
    // arms and legs included.
    if (j.contains("extras"))
        for (const auto& e : j["extras"]) {
            PartSpec p = ParsePart(e);
            // A part with no bone goes on the rig itself. The search starts at the rig, so the
            // root cannot be named; an unknown bone fails the whole character instead of dropping
            // the part.
            Node* bone = p.bone.empty() ? &rig : rig.Find(p.bone);
            if (!bone) throw std::runtime_error("extra part on unknown bone '" + p.bone + "'");
            bone->parts.push_back(p);
        }
    return root;
}

// ---------------------------------------------------------------- boards

Node BuildBoard(const std::string& name, const json& j) {
    const std::string deck = j.value("deck", "classic");
    const glm::vec4 color = Color(j, "color", ParseColor("#ff7a3d"));
    // Grip is added only when the definition gives it a colour, and only the classic shapes and
    // "hover" have a place for it.
    const bool hasGrip = j.contains("grip");
    const glm::vec4 grip = Color(j, "grip", ParseColor("#33334a"));
    const glm::vec4 wheels = Color(j, "wheels", ParseColor("#fff2a8"));
    const glm::vec4 metal = Color(j, "trucks", ParseColor("#b8bcc8"));
    float length = j.value("length", deck == "cruiser"     ? 1.0f
                                     : deck == "longboard" ? 1.7f
                                     : deck == "surf"      ? 1.8f
                                                           : 1.35f);
    const float width = j.value("width", deck == "surf" ? 0.5f : deck == "longboard" ? 0.4f : 0.36f);
    const float deckY = 0.13f;

    Node root;
    root.name = name;
    // The animated node sits at deck height, so the board turns about its deck and not about the
    // ground.
    Node& skate = root.Child("skate", {0, deckY, 0});
    skate.animator = "board";
    Node& body = skate.Child("Deck");
    // Cancels the lift of the parent, so the part offsets below are measured from the ground.
    // Changing only one of the two would sink or raise the whole board.
    body.position = {0, -deckY, 0};

    auto add = [&](PartSpec p) { body.parts.push_back(std::move(p)); };
    const std::string texture = j.value("texture", "");
    auto deckPart = [&](const std::string& shape, glm::vec3 size, glm::vec3 at,
                        glm::vec3 rot = glm::vec3(0.0f)) {
        PartSpec p = Part(shape, size, color, at, rot);
        if (!texture.empty()) {
            p.texture = texture;
            p.textureScale = glm::vec2(j.value("textureScale", 1.0f));
        }
        add(p);
    };
    bool hover = deck == "hover";
    if (deck == "classic" || deck == "cruiser" || deck == "longboard") {
        const float mid = length * (deck == "cruiser" ? 0.78f : 0.72f);
        // The extra 0.02 makes the ends overlap the middle. For a classic deck 1.35 long the
        // middle is 0.972 and each end 0.209; the end is centred at x = 0.58, so before tilting it
        // starts at about 0.476, just inside the middle's edge at 0.486.
        const float tail = (length - mid) * 0.5f + 0.02f;
        deckPart("box", {mid, 0.04f, width}, {0, deckY, 0});
        // Degrees. The sine in the offsets below raises each end by as much as its slope needs to
        // meet the flat middle: about 0.029 for a classic deck.
        const float tilt = deck == "longboard" ? 6.0f : 16.0f;
        deckPart("box", {tail, 0.04f, width * 0.96f},
                 {mid * 0.5f + tail * 0.45f, deckY + std::sin(glm::radians(tilt)) * tail * 0.5f, 0},
                 {0, 0, tilt});
        deckPart("box", {tail, 0.04f, width * 0.96f},
                 {-mid * 0.5f - tail * 0.45f, deckY + std::sin(glm::radians(tilt)) * tail * 0.5f, 0},
                 {0, 0, -tilt});
        // Discs as wide as the deck round off the square ends, tilted and raised along the same
        // slope. They stay in the plain colour, as they do not go through deckPart.
        add(Part("cylinder", {width, 0.04f, width}, color,
                 {mid * 0.5f + tail * 0.75f, deckY + std::sin(glm::radians(tilt)) * tail * 0.9f, 0},
                 {0, 0, tilt}));
        add(Part("cylinder", {width, 0.04f, width}, color,
                 {-mid * 0.5f - tail * 0.75f, deckY + std::sin(glm::radians(tilt)) * tail * 0.9f, 0},
                 {0, 0, -tilt}));
        if (hasGrip) add(Part("box", {mid * 0.9f, 0.012f, width * 0.8f}, grip, {0, deckY + 0.024f, 0}));
    } else if (deck == "surf") {
        std::vector<glm::vec2> outline;
        // Twenty points around an ellipse, narrowed by the square of x, and more strongly on the
        // +x side. At 36 degrees the width is multiplied by about 0.77, at the mirrored 144
        // degrees by about 0.91, so the board has a slimmer end.
        for (int i = 0; i < 20; ++i) {
            const float a = i / 20.0f * 6.2832f;
            const float x = std::cos(a), z = std::sin(a);
            outline.emplace_back(x * length * 0.5f,
                                 z * width * 0.5f * (1.0f - 0.35f * x * x * (x > 0 ? 1.0f : 0.4f)));
        }
        // The outline is drawn upright and extruded by 0.05; turning it 90 degrees about x lays it
        // flat, with the extrusion as the thickness.
        PartSpec p = Part("extrude", {1, 1, 0.05f}, color, {0, deckY, 0}, {90, 0, 0});
        p.points = outline;
        if (!texture.empty()) p.texture = texture;
        add(p);
        add(Part("box", {length * 0.8f, 0.008f, 0.05f}, Color(j, "stripe", ParseColor("#ffffff")),
                 {0, deckY + 0.028f, 0}));
    } else if (deck == "hover") {
        // The capsule's length runs along its y, hence the quarter turn about z that lays it along
        // the board.
        deckPart("capsule", {0.14f, length, width}, {0, deckY + 0.08f, 0}, {0, 0, 90});
        if (hasGrip) add(Part("box", {length * 0.6f, 0.012f, width * 0.7f}, grip, {0, deckY + 0.15f, 0}));
        for (float x : {-length * 0.3f, length * 0.3f}) {
            PartSpec glow = Part("cylinder", {0.22f, 0.04f, 0.22f}, Color(j, "glow", ParseColor("#6ff7ff")),
                                 {x, deckY + 0.0f, 0});
            glow.emission = 0.9f;
            add(glow);
        }
    } else if (deck == "hotdog") {
        add(Part("capsule", {0.3f, length * 0.95f, 0.36f}, ParseColor("#e8b56a"), {0, deckY + 0.02f, 0},
                 {0, 0, 90}));
        add(Part("capsule", {0.18f, length * 1.05f, 0.18f}, ParseColor("#c2452d"), {0, deckY + 0.1f, 0},
                 {0, 0, 90}));
        // Six short strokes from x = -0.4 to 0.4, with side and angle alternating between odd and
        // even, so together they read as a zigzag.
        for (int i = 0; i < 6; ++i)
            add(Part("box", {0.1f, 0.02f, 0.05f}, ParseColor("#ffd83a"),
                     {-0.4f + i * 0.16f, deckY + 0.19f, (i % 2 ? 0.03f : -0.03f)},
                     {0, (i % 2 ? 30.0f : -30.0f), 0}));
    } else if (deck == "branch") {
        add(Part("capsule", {0.2f, length, 0.24f}, ParseColor("#8a5a36"), {0, deckY, 0}, {0, 0, 90}));
        add(Part("capsule", {0.08f, 0.4f, 0.08f}, ParseColor("#8a5a36"), {0.25f, deckY + 0.12f, 0.1f},
                 {30, 0, -60}));
        add(Part("sphere", {0.22f, 0.14f, 0.18f}, ParseColor("#6cc24a"), {0.42f, deckY + 0.26f, 0.2f}));
        add(Part("sphere", {0.16f, 0.1f, 0.14f}, ParseColor("#6cc24a"), {-0.45f, deckY + 0.12f, -0.14f}));
    } else if (deck == "banana") {
        for (int i = 0; i < 7; ++i) {
            // Runs from -0.5 to 0.5 over the seven spheres. Its square lifts the ends by 0.15 to
            // form the curve, while the thickness falls from 0.22 in the middle to 0.14 at the
            // tips, which are also the two brown ones.
            const float t = i / 6.0f - 0.5f;
            add(Part("sphere", {0.3f, 0.14f + 0.08f * (1 - std::abs(t) * 2), 0.32f},
                     i == 0 || i == 6 ? ParseColor("#7a5a2a") : ParseColor("#ffd93b"),
                     {t * length, deckY + t * t * 0.6f, 0}));
        }
    } else if (deck == "wood") {
        // Each plank is a little narrower than its share of the width: for a board 0.36 wide,
        // planks of 0.1125 every 0.12 leave gaps of 0.0075.
        for (int i = 0; i < 3; ++i)
            add(Part("box", {length, 0.05f, width / 3.2f}, ParseColor(i == 1 ? "#c99563" : "#b5804f"),
                     {0, deckY, (i - 1) * width / 3.0f}));
        // Slightly longer and thicker than the planks, so its faces do not lie in the same plane
        // as theirs, which would flicker.
        PartSpec p = Part("box", {length * 1.01f, 0.052f, width}, color, {0, deckY, 0});
        p.texture = "planks";
        add(p);
        add(Part("box", {0.06f, 0.06f, width * 1.02f}, ParseColor("#8a5a36"),
                 {length * 0.35f, deckY + 0.01f, 0}));
        add(Part("box", {0.06f, 0.06f, width * 1.02f}, ParseColor("#8a5a36"),
                 {-length * 0.35f, deckY + 0.01f, 0}));
    } else {
        throw std::runtime_error(
            "deck '" + deck +
            "' (known: classic, cruiser, longboard, surf, hover, hotdog, branch, banana, wood)");
    }

    if (!hover && j.value("wheelsOn", true)) {
        const float axle = length * (deck == "cruiser" ? 0.3f : 0.3f);
        // A radius: the wheels are centred at this height, so they touch y = 0 at any size. The
        // deck height does not follow it. At 0.055 the truck block spans 0.065 to 0.115 and just
        // reaches into a classic deck, whose underside is at 0.11.
        const float r = j.value("wheelSize", deck == "cruiser" || deck == "longboard" ? 0.07f : 0.055f);
        for (float x : {-axle, axle}) {
            add(Part("box", {0.08f, 0.05f, width * 0.7f}, metal, {x, r + 0.035f, 0}));
            add(Part("cylinder", {0.035f, width * 0.75f, 0.035f}, metal, {x, r, 0}, {90, 0, 0}));
            for (float z : {-width * 0.36f, width * 0.36f})
                add(Part("cylinder", {r * 2, 0.06f, r * 2}, wheels, {x, r, z}, {90, 0, 0}));
        }
    }
    if (j.contains("extras"))
        for (const auto& e : j["extras"]) {
            PartSpec p = ParsePart(e);
            p.offset.y += 0.0f;
            add(p);
        }
    return root;
}

// The scale and the parts go on a child rather than the root, so that placing or scaling the
// created object does not overwrite the hat's own scale.
Node BuildHat(const std::string& name, const json& j) {
    Node root;
    root.name = name;
    Node& hat = root.Child("Hat");
    if (j.contains("scale")) hat.scale = ParseVec3(j["scale"], glm::vec3(1.0f));
    if (j.contains("parts"))
        for (const auto& p : j["parts"]) hat.parts.push_back(ParsePart(p));
    if (j.contains("children"))
        for (const auto& c : j["children"]) hat.children.push_back(ParseNode(c.value("name", "Part"), c));
    return root;
}

// ---------------------------------------------------------------- the library

struct Entry {
    // Picks the builder in Library::Build; anything other than the first three is read as a plain
    // model.
    std::string kind;  // character, board, hat, model
    std::string file;
    json definition;
    // Null until the first request. With `error` empty as well, the entry has not been tried yet.
    std::shared_ptr<Node> built;
    // Set when building failed. The entry is then not tried again until Reload, and each request
    // gets this same text.
    std::string error;
};

struct Library {
    // A plain flag without a lock: it relies on callers going through Lib(), which waits for the
    // read ahead before handing the library out.
    bool loaded = false;
    // Keyed by full path, such as "Hats/" followed by the name. The map's order is what makes
    // Paths() come out sorted.
    std::map<std::string, Entry> entries;
    std::map<std::string, ModelLibrary::WorldLook> worlds;
    // Written when Build fails and not cleared by a later success, so it means something only
    // right after a failure. A missing world does not set it.
    std::string lastError;

    void Load() {
        if (loaded) return;
        // Set before the reading, so a missing folder or a broken file is reported once and not on
        // every lookup.
        loaded = true;
        const auto folder = ContentPath() / "models";
        std::error_code ec;
        std::vector<std::filesystem::path> files;
        for (const auto& f : std::filesystem::directory_iterator(folder, ec))
            if (f.path().extension() == ".json") files.push_back(f.path());
        if (ec || files.empty()) Log::Error("models: no model files in " + folder.string());
        // A directory is listed in no particular order. Sorting makes the outcome the same
        // everywhere when two files define the same path: the later file name replaces the
        // earlier.
        std::sort(files.begin(), files.end());
        for (const auto& file : files) {
            Parsed parsed = Parse(file);
            const std::string fname = file.filename().string();
            // A broken file loses only its own models; the others are still taken in.
            if (!parsed.error.empty())
                Log::Error("models: " + fname + " is not valid JSON: " + parsed.error);
            else
                Add(fname, parsed.doc);
        }
    }

    // A file's JSON, or why it is not.
    struct Parsed {
        json doc;
        std::string error;
    };

    // Does not throw for bad JSON but returns the reason. A file that cannot be opened ends here
    // too, as parsing an empty stream is an error.
    static Parsed Parse(const std::filesystem::path& file) {
        Parsed out;
        std::ifstream in(file);
        try {
            out.doc = json::parse(in);
        } catch (const std::exception& e) {
            out.error = e.what();
        }
        return out;
    }

    // Takes in the models and worlds of one file (its definitions are moved out of `doc`).
    void Add(const std::string& fname, json& doc) {
        auto section = [&](const char* key, const char* prefix, const char* kind) {
            if (!doc.contains(key)) return;
            // Assigning a whole new Entry replaces an earlier definition of the same path. Nothing
            // in it is built or checked yet, so mistakes in a definition show only when it is
            // first requested.
            for (auto& [name, def] : doc[key].items())
                entries[std::string(prefix) + name] = Entry{kind, fname, std::move(def), nullptr, ""};
        };
        section("characters", "Characters/", "character");
        section("boards", "Skates/", "board");
        section("hats", "Hats/", "hat");
        // Has no prefix, so a name here is the full path. As it comes last, it would also replace
        // an entry from the sections above if it spelled out the same path.
        section("models", "", "model");
        if (doc.contains("worlds"))
            for (const auto& [name, w] : doc["worlds"].items()) {
                // Starts from the WorldLook defaults, which stand for every key that is absent.
                ModelLibrary::WorldLook look;
                try {
                    if (w.contains("sky")) look.sky = ParseColor(w["sky"]);
                    // Without a fog colour the distance fades into the sky, so the sky has to be
                    // read first.
                    look.fogColor = w.contains("fog") ? ParseColor(w["fog"]) : look.sky;
                    if (w.contains("ambient")) look.ambient = ParseColor(w["ambient"]);
                    look.fogStart = w.value("fogStart", look.fogStart);
                    look.fogEnd = w.value("fogEnd", look.fogEnd);
                    if (w.contains("sun")) look.sunColor = glm::vec3(ParseColor(w["sun"]));
                    if (w.contains("sunRotation")) look.sunRotation = ParseVec3(w["sunRotation"], look.sunRotation);
                } catch (const std::exception& e) {
                    // The world is stored even so: values read before the bad one are kept and the
                    // rest stay at their defaults.
                    Log::Error("models: " + fname + ", world '" + name + "': " + e.what());
                }
                worlds[name] = look;
            }
    }

    // Returns the finished template for a path, building it on the first request, or null with
    // `lastError` set. The library owns the result, which stays valid until Reload.
    Node* Build(const std::string& path) {
        Load();
        auto it = entries.find(path);
        if (it == entries.end()) {
            lastError = "no model '" + path + "' (the paths are listed by ModelLibrary::Paths())";
            return nullptr;
        }
        Entry& e = it->second;
        if (e.built) return e.built.get();
        if (!e.error.empty()) {
            lastError = e.error;
            return nullptr;
        }
        // The part after the last slash, or the whole path when there is none:
        // "Characters/Someone" gives "Someone".
        const std::string leaf = path.substr(path.rfind('/') == std::string::npos ? 0 : path.rfind('/') + 1);
        try {
            Node node;
            if (e.kind == "character")
                node = BuildCharacter(leaf, e.definition);
            else if (e.kind == "board")
                node = BuildBoard(leaf, e.definition);
            else if (e.kind == "hat")
                node = BuildHat(leaf, e.definition);
            else
                node = ParseNode(leaf, e.definition);
            // Comes before Finalize, which names the separate parts after their node.
            node.name = leaf;
            Finalize(node);
            // Stored only once everything has succeeded, so a failure half way leaves no partial
            // template behind.
            e.built = std::make_shared<Node>(std::move(node));
        } catch (const std::exception& ex) {
            e.error = "model '" + path + "' in " + e.file + ": " + ex.what();
            Log::Error("models: " + e.error);
            lastError = e.error;
            return nullptr;
        }
        return e.built.get();
    }
};

// Kept to the end of the process and never freed: freeing its thousands of small blocks at exit would only
// make quitting slower.
Library& Stored() {
    static Library* library = new Library;
    return *library;
}

Prefetch& Reading() {
    static Prefetch reading;
    return reading;
}

// The library, once a read ahead is done.
Library& Lib() {
    // The lookups use this instead of Stored(), so they never see a table the read ahead is still
    // filling.
    Reading().Wait();
    return Stored();
}

// Creates the object for a node and, recursively, everything under it. Meshes are shared with the
// template while materials are copied, so changing one object's colour does not touch the others.
GameObject* Make(const Node& node, Transform* parent, Scene& scene) {
    GameObject* go = scene.CreateObject(node.name, parent);
    Transform& t = go->transform();
    t.SetLocalPosition(node.position);
    t.SetLocalEulerAngles(node.rotation);
    t.SetLocalScale(node.scale);
    // Children first: an animator binds to the bones below it as soon as it wakes.
    for (const Node& child : node.children) Make(child, &t, scene);
    if (node.mesh) {
        auto* r = go->AddComponent<MeshRenderer>();
        r->mesh = node.mesh;
        r->material = node.material;
    }
    if (!node.text.empty()) {
        auto* text = go->AddComponent<TextMesh>();
        text->text = node.text;
        text->characterSize = node.textSize;
    }
    for (const json& p : node.particles) {
        // Made outside a scene build, a system wakes (and plays on awake) before its settings are known:
        // wake it again once they are, so "playOnAwake": false holds.
        ParticleSystem* ps = go->AddComponent<ParticleSystem>();
        ps->SetEnabled(false);
        ModelLibrary::ApplyParticleSettings(*ps, p);
        ps->SetEnabled(true);
    }
    if (!node.trail.is_null()) {
        auto* tr = go->AddComponent<TrailRenderer>();
        tr->time = node.trail.value("time", tr->time);
        tr->startWidth = node.trail.value("startWidth", tr->startWidth);
        tr->endWidth = node.trail.value("endWidth", tr->endWidth);
        if (node.trail.contains("color")) tr->startColor = ParseColor(node.trail["color"]);
        // Without an end colour the trail fades out in its own colour: the start colour with alpha
        // 0. This has to follow the reading of the start colour.
        tr->endColor = node.trail.contains("endColor") ? ParseColor(node.trail["endColor"])
                                                       : glm::vec4(glm::vec3(tr->startColor), 0.0f);
        tr->additive = node.trail.value("additive", false);
    }
    // Added after the children exist, for the binding described above.
    if (!node.animator.empty()) {
        auto* a = go->AddComponent<Animator>();
        a->controller = AnimatorController::Load(node.animator);
    }
    // Done last, so the object is switched off only once it has all its children and components.
    if (!node.active) go->SetActive(false);
    return go;
}

// Accepts one number or a pair: 2 gives (2, 2), a fixed value, and [1, 3] gives (1, 3). An array
// with fewer than two items makes at() throw.
glm::vec2 Range(const json& j, const char* field, glm::vec2 fallback) {
    if (!j.contains(field)) return fallback;
    const json& v = j[field];
    if (v.is_number()) return glm::vec2(v.get<float>());
    return {v.at(0).get<float>(), v.at(1).get<float>()};
}

}  // namespace

void ModelLibrary::ReadAhead() {
    // Goes to Stored() directly: through Lib() the read would wait for itself. Only the files are
    // read here; meshes are still built on the first request.
    Reading().Start([] { Stored().Load(); });
}

GameObject* ModelLibrary::Instantiate(const std::string& path, Transform* parent) {
    Library& lib = Lib();
    const Node* node = lib.Build(path);
    if (!node) {
        Log::Error("ModelLibrary: " + lib.lastError);
        return nullptr;
    }
    // The new object joins the parent's scene, which need not be the active one; the active scene
    // is used only when there is no parent.
    Scene& scene = parent ? *parent->gameObject()->scene() : Engine::Current().ActiveScene();
    return Make(*node, parent, scene);
}

// Tells whether a definition exists, not whether it builds, so Instantiate can still return null
// for a path that passes.
bool ModelLibrary::Has(const std::string& path) {
    Lib().Load();
    return Lib().entries.count(path) > 0;
}

std::vector<std::string> ModelLibrary::Paths() {
    return Paths("");
}

std::vector<std::string> ModelLibrary::Paths(const std::string& prefix) {
    Lib().Load();
    std::vector<std::string> out;
    // An empty prefix matches every path, and a path shorter than the prefix matches none.
    for (const auto& [path, e] : Lib().entries)
        if (path.compare(0, prefix.size(), prefix) == 0) out.push_back(path);
    return out;
}

const std::string& ModelLibrary::LastError() {
    return Lib().lastError;
}

// Returns a pointer into the library, or null for an unknown name. It must not be kept across
// Reload, which destroys the worlds.
const ModelLibrary::WorldLook* ModelLibrary::World(const std::string& name) {
    Lib().Load();
    auto it = Lib().worlds.find(name);
    return it == Lib().worlds.end() ? nullptr : &it->second;
}

// Changes the scene only once the world is found, so a wrong name leaves it as it was. The camera
// may be null, in which case the background is left alone.
bool ModelLibrary::ApplyWorld(const std::string& name, Scene& scene, Camera* camera) {
    const WorldLook* look = World(name);
    if (!look) {
        Log::Error("ModelLibrary: no world '" + name + "' (City, Park, School, Adventureland)");
        return false;
    }
    RenderSettings& settings = RenderSettings::Of(scene);
    settings.ambientLight = look->ambient;
    settings.fog = true;
    settings.fogColor = look->fogColor;
    settings.fogStartDistance = look->fogStart;
    settings.fogEndDistance = look->fogEnd;
    if (camera) camera->backgroundColor = look->sky;
    Light* sun = nullptr;
    // The list covers the lights of every scene, so they are filtered. The first one in this scene
    // is taken as the sun, and one is created only if there is none, so applying worlds in turn
    // reuses the same light.
    for (Light* l : Light::All())
        if (l->gameObject() && l->gameObject()->scene() == &scene) {
            sun = l;
            break;
        }
    if (!sun) sun = scene.CreateObject("Directional Light")->AddComponent<Light>();
    sun->transform().SetLocalEulerAngles(look->sunRotation);
    sun->color = look->sunColor;
    return true;
}

void ModelLibrary::Reload() {
    // Waits for any read ahead, then drops everything, kept errors included. Nothing is read until
    // the next lookup. Objects already made keep their meshes, as they share ownership of them.
    Lib() = Library{};
}

// Each absent key keeps the value the system already has, so settings can be applied on top of
// others. Lists are the exception: a palette or a set of bursts replaces the old one as a whole.
void ModelLibrary::ApplyParticleSettings(ParticleSystem& ps, const nlohmann::json& j) {
    ps.duration = j.value("duration", ps.duration);
    ps.looping = j.value("loop", ps.looping);
    ps.playOnAwake = j.value("playOnAwake", ps.playOnAwake);
    ps.startDelay = j.value("delay", ps.startDelay);
    ps.startLifetime = Range(j, "lifetime", ps.startLifetime);
    ps.startSpeed = Range(j, "speed", ps.startSpeed);
    ps.startSize = Range(j, "size", ps.startSize);
    ps.startRotation = Range(j, "rotation", ps.startRotation);
    ps.rotationSpeed = Range(j, "spin", ps.rotationSpeed);
    // Sets both ends of the colour range, so "color" alone gives a single colour. "color2" must
    // come after it, or it would be overwritten.
    if (j.contains("color")) ps.startColor = ps.startColor2 = ParseColor(j["color"]);
    if (j.contains("color2")) ps.startColor2 = ParseColor(j["color2"]);
    if (j.contains("palette")) {
        ps.randomPalette = true;
        ps.palette.clear();
        for (const auto& c : j["palette"]) ps.palette.push_back(ParseColor(c));
    }
    if (j.contains("endColor")) ps.endColor = ParseColor(j["endColor"]);
    ps.endSize = j.value("endSize", ps.endSize);
    ps.growIn = j.value("growIn", ps.growIn);
    if (j.contains("gravity")) ps.gravity = ParseVec3(j["gravity"], ps.gravity);
    ps.drag = j.value("drag", ps.drag);
    ps.worldSpace = j.value("worldSpace", ps.worldSpace);
    ps.maxParticles = j.value("max", ps.maxParticles);
    ps.rateOverTime = j.value("rate", ps.rateOverTime);
    ps.rateOverDistance = j.value("ratePerUnit", ps.rateOverDistance);
    if (j.contains("bursts")) {
        ps.bursts.clear();
        // A burst that says nothing emits 10 particles at time 0.
        for (const auto& b : j["bursts"]) ps.bursts.push_back({b.value("time", 0.0f), b.value("count", 10)});
    }
    if (j.contains("shape")) {
        static const std::map<std::string, ParticleSystem::Shape> shapes = {
            {"point", ParticleSystem::Shape::Point},
            {"sphere", ParticleSystem::Shape::Sphere},
            {"hemisphere", ParticleSystem::Shape::Hemisphere},
            {"cone", ParticleSystem::Shape::Cone},
            {"box", ParticleSystem::Shape::Box},
            {"circle", ParticleSystem::Shape::Circle}};
        // An unknown shape name only warns and leaves the current shape in place, but a value that
        // is not a string throws.
        auto it = shapes.find(j["shape"].get<std::string>());
        if (it != shapes.end())
            ps.shape = it->second;
        else
            Log::Warning("particles: unknown shape '" + j["shape"].get<std::string>() + "'");
    }
    ps.radius = j.value("radius", ps.radius);
    ps.angle = j.value("angle", ps.angle);
    if (j.contains("box")) ps.boxSize = ParseVec3(j["box"], ps.boxSize);
    if (j.contains("direction")) ps.shapeDirection = ParseVec3(j["direction"], ps.shapeDirection);
    ps.texture = j.value("texture", ps.texture);
    ps.additive = j.value("additive", ps.additive);
    ps.sortingOrder = j.value("order", ps.sortingOrder);
}

}  // namespace engine
