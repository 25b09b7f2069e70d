/*
 * Fills one fixed orthographic view with rows of models from the model library, so the number of
 * models in a row decides how large they can be. A row is cut into equal cells; a model is
 * instantiated under a holder in its cell, measured there, then scaled and shifted to stand on the
 * row's line with its name beneath. The row heights in BuildGalleryScene are matched to the four
 * shelves behind them, so the two sets of numbers have to change together. One index runs through
 * all the rows to spread the animations' starting points.
 */
#include "scenes/GalleryScene.h"

#include <algorithm>
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/core/Scene.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshBuilder.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ModelCorners.h"
#include "engine/render/ModelLibrary.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/TextMesh.h"

namespace game {
namespace {

using engine::GameObject;
using engine::ModelLibrary;
using engine::Transform;

// The view is 18 units tall (an orthographic camera), 32 wide at 16:9.
constexpr float kHalfHeight = 9.0f;
// 9 * 16 / 9 = 16. The camera fixes the height, so in a window narrower than 16:9 the ends of the
// rows fall outside the view.
constexpr float kHalfWidth = 16.0f;

// Without a slash rfind gives npos, and npos + 1 wraps to 0, so the whole string comes back:
// "UI/StarUnlocker" gives "StarUnlocker" and "Tears" stays "Tears".
std::string Leaf(const std::string& path) {
    return path.substr(path.rfind('/') + 1);
}

// Extent of everything a model draws, in its parent's space.
void Bounds(GameObject* root, glm::vec3& lo, glm::vec3& hi) {
    // The box starts inside out, so the first corner replaces both ends.
    lo = glm::vec3(1e9f);
    hi = glm::vec3(-1e9f);
    // Measured in the parent's space, the box takes in the model's own turn, scale and position.
    // Lay relies on this: it sets the turn before measuring.
    Transform* space = root->transform().Parent();
    const glm::mat4 toRoot = space ? space->WorldToLocal() : glm::mat4(1.0f);
    engine::ForEachDrawnCorner(root, toRoot, [&](glm::vec3 p) {
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    });
    // A model that draws nothing leaves the box inside out; it becomes an empty box at the origin
    // instead of a huge negative size.
    if (lo.x > hi.x) lo = hi = glm::vec3(0.0f);
}

void Label(engine::Scene& scene, Transform* parent, const std::string& text, glm::vec3 at, float size) {
    GameObject* go = scene.CreateObject("Label_" + text, parent);
    go->transform().SetLocalPosition(at);
    auto* label = go->AddComponent<engine::TextMesh>();
    label->text = text;
    label->characterSize = size;
}

// A soft-coloured shelf behind one band of models.
void Shelf(engine::Scene& scene, Transform* parent, float y, float height, glm::vec4 color) {
    GameObject* go = scene.CreateObject("Shelf", parent);
    // The camera looks from z -20 towards positive z, so at 6 the shelf is behind the models at 0
    // and well within the far plane.
    go->transform().SetLocalPosition({0, y, 6.0f});
    auto* r = go->AddComponent<engine::MeshRenderer>();
    r->mesh = engine::MeshBuilder::Box({kHalfWidth * 2.0f - 0.4f, height, 0.2f});
    r->material.color = color;
    r->material.emission = 0.35f;
}

// Lays models out in rows across the view, each scaled to fit its cell, names staggered on two lines
// under them so that long names get two cells of room.
struct Row {
    std::vector<std::string> paths;
    float y;           // where the models stand (their lowest point)
    float cellHeight;  // the tallest a model may be
    float labelSize;
    glm::vec3 turn{0.0f};
    float maxScale = 3.0f;
    bool sameScale = false;  // one scale for the whole row, so that sizes compare
    float fill = 0.92f;      // of a cell's width a model may take (above 1, neighbours overlap a little)
};

void Lay(engine::Scene& scene, Transform* parent, const Row& row, int& index) {
    const int n = static_cast<int>(row.paths.size());
    // The 0.6 leaves a margin of 0.3 at either end. With ten paths a cell is 31.4 / 10 = 3.14 wide
    // and the first centre is at -16 + 0.3 + 1.57 = -14.13. An empty list runs no pass of the
    // loop.
    const float cell = (kHalfWidth * 2.0f - 0.6f) / n;
    std::vector<GameObject*> models;
    float common = row.maxScale;
    for (int i = 0; i < n; ++i) {
        const std::string& path = row.paths[i];
        const float x = -kHalfWidth + 0.3f + cell * (i + 0.5f);
        GameObject* holder = scene.CreateObject("Slot_" + Leaf(path), parent);
        holder->transform().SetLocalPosition({x, row.y, 0});
        GameObject* model = ModelLibrary::Instantiate(path, &holder->transform());
        // A path that gives no model leaves its cell empty; the others keep their places, and
        // index does not advance.
        if (!model) continue;
        model->transform().SetLocalEulerAngles(row.turn);
        glm::vec3 lo, hi;
        Bounds(model, lo, hi);
        // The floor of 0.01 keeps the divisions below from dividing by zero for a flat or empty
        // model.
        const glm::vec3 size = glm::max(hi - lo, glm::vec3(0.01f));
        // The tightest of three limits wins. In a cell 3.14 wide and 1 high, a model 2 wide and
        // 0.5 high gets min(3, 3.14 * 0.92 / 2, 1 / 0.5) = 1.44.
        const float scale = std::min({row.maxScale, cell * row.fill / size.x, row.cellHeight / size.y});
        common = std::min(common, scale);
        models.push_back(model);
        model->transform().SetLocalScale(scale);
        // The offsets are multiplied by the scale because the model grows about its own origin. A
        // lowest point of -0.5 at scale 2 lifts the model by 1, onto the holder's line.
        model->transform().SetLocalPosition({-(lo.x + hi.x) * 0.5f * scale, -lo.y * scale, 0});
        const float labelY = (i % 2 == 0) ? -0.28f : -0.28f - row.labelSize * 1.05f;
        // The label hangs on the holder, not the model, so the model's scale does not change the
        // text size. Its z of -1 brings it nearer the camera.
        Label(scene, &holder->transform(), Leaf(path), {0, labelY, -1.0f}, row.labelSize);

        if (auto* animator = model->GetComponentInChildren<engine::Animator>()) {
            // Idle in step would look stiff: each model starts at its own point of the loop.
            const float phase = static_cast<float>((index * 37) % 100) / 100.0f;
            if (animator->HasState(0, "rufus_idle"))
                animator->Play("rufus_idle", 0, phase);
            else
                animator->Play("skate", 0, phase);
        }
        for (auto* ps : model->GetComponentsInChildren<engine::ParticleSystem>(true)) {
            ps->looping = true;
            ps->playOnAwake = true;
        }
        ++index;
    }
    if (!row.sameScale) return;
    // The common scale is known only once the whole row has been measured, hence a second pass.
    // Fitting scales of 1.2, 0.8 and 1.0 give 0.8 for all three.
    for (GameObject* model : models) {
        // Bounds includes the model's own scale and position, so the first pass's values are
        // cleared before measuring again; the turn stays.
        model->transform().SetLocalScale(1.0f);
        model->transform().SetLocalPosition(glm::vec3(0.0f));
        glm::vec3 lo, hi;
        Bounds(model, lo, hi);
        model->transform().SetLocalScale(common);
        model->transform().SetLocalPosition({-(lo.x + hi.x) * 0.5f * common, -lo.y * common, 0});
    }
}

}  // namespace

void BuildGalleryScene(engine::Scene& scene) {
    auto& look = engine::RenderSettings::Of(scene);
    look.ambientLight = {0.62f, 0.62f, 0.68f, 1.0f};

    GameObject* cameraObject = scene.CreateObject("Main Camera");
    cameraObject->tag = "MainCamera";
    cameraObject->transform().SetPosition({0, 0, -20});
    auto* camera = cameraObject->AddComponent<engine::Camera>();
    camera->orthographic = true;
    camera->orthographicSize = kHalfHeight;
    camera->nearClipPlane = 0.1f;
    camera->farClipPlane = 60.0f;
    camera->backgroundColor = {0.56f, 0.82f, 0.98f, 1.0f};

    GameObject* sun = scene.CreateObject("Sun");
    sun->transform().SetLocalEulerAngles({35, -25, 0});
    sun->AddComponent<engine::Light>()->intensity = 1.05f;

    GameObject* root = scene.CreateObject("Gallery");
    Transform* parent = &root->transform();

    // The shelf spans 5.9 - 3 = 2.9 to 8.9. The characters stand at 3.75 and reach at most 3.75 +
    // 4.6 = 8.35, and their lower line of names is at 3.05.
    Shelf(scene, parent, 5.9f, 6.0f, {1.0f, 0.93f, 0.72f, 1});
    Shelf(scene, parent, 0.9f, 3.8f, {0.82f, 0.95f, 0.78f, 1});
    Shelf(scene, parent, -3.6f, 4.9f, {0.98f, 0.84f, 0.92f, 1});
    Shelf(scene, parent, -7.6f, 2.6f, {0.86f, 0.86f, 1.0f, 1});

    std::vector<std::string> characters = ModelLibrary::Paths("Characters/");
    std::vector<std::string> boards = ModelLibrary::Paths("Skates/");
    std::vector<std::string> hats = ModelLibrary::Paths("Hats/");
    std::vector<std::string> others = ModelLibrary::Paths("ObjectivesAssets/");
    for (const char* p : {"UI/StarUnlocker", "UI/StarExplosion", "Tears"})
        if (ModelLibrary::Has(p)) others.emplace_back(p);

    auto half = [](const std::vector<std::string>& v, bool first) {
        // Rounding up gives the first half the odd one: seven paths split into four and three, and
        // a single path leaves the second half empty.
        const std::size_t mid = (v.size() + 1) / 2;
        return first ? std::vector<std::string>(v.begin(), v.begin() + mid)
                     : std::vector<std::string>(v.begin() + mid, v.end());
    };
    int index = 0;
    Lay(scene, parent, {characters, 3.75f, 4.6f, 0.4f, glm::vec3(0), 3.0f, true, 1.35f}, index);
    const glm::vec3 boardTurn{-38, 0, 0};  // deck towards the camera
    Lay(scene, parent, {half(boards, true), 1.65f, 1.0f, 0.3f, boardTurn}, index);
    Lay(scene, parent, {half(boards, false), -0.55f, 1.0f, 0.3f, boardTurn}, index);
    const glm::vec3 hatTurn{-20, 0, 0};
    Lay(scene, parent, {half(hats, true), -2.45f, 0.95f, 0.3f, hatTurn, 2.2f}, index);
    Lay(scene, parent, {half(hats, false), -5.05f, 0.95f, 0.3f, hatTurn, 2.2f}, index);
    Lay(scene, parent, {others, -8.0f, 1.3f, 0.34f, glm::vec3(0), 2.5f}, index);
}

}  // namespace game
