/*
 * Builds the level map scene from code and then runs it. Register ties two scene names to builders
 * and has to run before either is loaded; the start-up scene does nothing but load the map. Build
 * lays out the interface from the save and leaves the references that Start, Update and PlayLevel
 * need in the component's fields. PlayLevel stores the chosen level in PersonalisationInformation,
 * and Build reads it there to preselect that level.
 */
#include "frontend/LevelSelectionStandIn.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/SceneManager.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/HitBox.h"
#include "engine/ui/Label.h"
#include "engine/ui/Panel.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/TweenScale.h"
#include "engine/ui/UIRoot.h"
#include "progress/PersonalisationInformation.h"
#include "progress/SaveData.h"
#include "progress/SaveManager.h"
#include "ui/level/HandAnimation.h"
#include "ui/level/MenuNavigation.h"
#include "ui/level/heartsLabel.h"

namespace {

using engine::GameObject;
using namespace engine::ui;

constexpr const char* kSceneName = "LevelSelection";
constexpr const char* kStartScene = "LogoOnApplicationStart";
constexpr glm::vec4 kInk{0.17f, 0.18f, 0.43f, 1.0f};
constexpr glm::vec4 kWhite{1.0f};
constexpr int kColumns = 7;
constexpr float kSpacing = 170.0f;

// Returns null when there is no engine, no container object or no such component on it, so callers
// have to test the result.
PersonalisationInformation* Info() {
    engine::Engine* engine = engine::Engine::TryCurrent();
    GameObject* container = engine ? engine->Find("InformationContainer") : nullptr;
    return container ? container->GetComponent<PersonalisationInformation>() : nullptr;
}

// The limits are tested in rising order, so each test needs only an upper bound: 20 fails the
// first and gives the park, 21 gives the school.
const char* WorldButton(int number) {
    if (number <= 15) return "button_map_city";
    if (number <= 20) return "button_map_park";
    if (number <= 30) return "button_map_school";
    return "button_map_adventureland";
}

// Opens the level map as soon as the start-up stage is up.
class OpenLevelMap : public engine::Component {
public:
    void Start() override { engine::SceneManager::LoadScene(kSceneName); }
};

// Shortens the layout code in Build. Positions are relative to the parent object, so moving a
// parent carries its children along.
struct Builder {
    engine::Scene& scene;
    GameObject* Object(const std::string& name, GameObject* parent, glm::vec2 at = {0, 0}) {
        GameObject* go = scene.CreateObject(name, parent);
        go->transform().SetLocalPosition({at, 0.0f});
        return go;
    }
    Sprite* SpriteAt(const std::string& name, GameObject* parent, const std::string& sprite, glm::vec2 at,
                     glm::vec2 size, int depth) {
        auto* s = Object(name, parent, at)->AddComponent<Sprite>();
        s->spriteName = sprite;
        s->SetDimensions(static_cast<int>(size.x), static_cast<int>(size.y));
        s->depth = depth;
        return s;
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
};

}  // namespace

// A level keeps its number from the full code list even when others are not installed: if only the
// third code is missing, the numbers run 1, 2, 4. Code that looks up a level must therefore
// compare numbers, as PlayLevel does, and not index this list by them.
std::vector<LevelSelectionStandIn::Entry> LevelSelectionStandIn::InstalledLevels() {
    std::vector<Entry> out;
    const auto& codes = SaveData::LevelCodes();
    for (std::size_t i = 0; i < codes.size(); ++i)
        if (engine::SceneManager::Has(codes[i])) out.push_back({static_cast<int>(i) + 1, codes[i]});
    return out;
}

void LevelSelectionStandIn::Register() {
    engine::SceneManager::Register(kSceneName, Build);
    // EndDemo loads this same scene name, so the end of a demo also leads back to the map.
    engine::SceneManager::Register(kStartScene, [](engine::Scene& scene) {
        scene.CreateObject("Main Camera");
        scene.CreateObject("StartUp")->AddComponent<OpenLevelMap>();
    });
}

void LevelSelectionStandIn::Build(engine::Scene& scene) {
    Builder b{scene};
    scene.CreateObject("Main Camera");
    GameObject* root = UIRoot::Create(scene);
    // The height is fixed and the width follows the screen's shape. Positions are measured from
    // the centre, so offsets from W * 0.5 keep the counters at a constant distance from the side
    // edges.
    const float W = UIRoot::kVirtualHeight * UIRoot::Aspect();
    const float top = UIRoot::kVirtualHeight * 0.5f;
    auto* map = root->AddComponent<LevelSelectionStandIn>();
    map->levels = InstalledLevels();

    const SaveManager* save = SaveManager::singleton;
    const PersonalisationInformation* info = Info();
    // Without a save only level 1 is drawn as unlocked.
    const int maxUnlocked = save ? save->_maxLevelUnlocked : 1;

    b.SpriteAt("Background", root, "BG_map", {0, 0}, {W + 8, UIRoot::kVirtualHeight + 8.0f}, -10);
    b.LabelAt("Title", root, "Cupcake Skate", {0, top - 70}, 64, 5, "Title", kWhite);

    // The bar at the top: cupcakes on the left, hearts on the right.
    GameObject* bar = b.Object("MenuButtons", root);
    GameObject* counters = b.Object("Cupackes", bar);
    b.SpriteAt("Back", counters, "panel", {-W * 0.5f + 150, top - 60}, {240, 80}, 1);
    b.SpriteAt("Cupcake", counters, "cupcake", {-W * 0.5f + 80, top - 60}, {58, 58}, 2);
    Label* cupcakes =
        b.LabelAt("Label", counters, "0", {-W * 0.5f + 120, top - 58}, 36, 3, "InterfaceOutline", kWhite);
    cupcakes->pivot = Pivot::Left;
    map->_labelCupcakes = cupcakes;
    b.SpriteAt("HeartsBack", counters, "panel", {W * 0.5f - 170, top - 60}, {280, 80}, 1);
    b.SpriteAt("Heart", counters, "heart", {W * 0.5f - 265, top - 60}, {62, 62}, 2);
    b.LabelAt("LabelHeartsCount", counters, "", {W * 0.5f - 265, top - 58}, 26, 3, "InterfaceOutline",
              kWhite);
    Label* refill = b.LabelAt("LabelHeartsTime", counters, "", {W * 0.5f - 150, top - 60}, 26, 3);
    refill->overflowMethod = Label::Overflow::ShrinkContent;
    refill->SetDimensions(170, 40);

    // The levels.
    GameObject* list = b.Object("Levels", root, {0, 40});
    std::vector<UICoordinate> entries;
    int selected = 0;
    const int count = static_cast<int>(map->levels.size());
    // Rounds up so that a part-filled row counts: 16 levels give (16 + 6) / 7 = 3 rows.
    const int rows = (count + kColumns - 1) / kColumns;
    for (int i = 0; i < count; ++i) {
        const Entry& e = map->levels[i];
        // The number of buttons in this button's row, needed to centre a short last row. With 16
        // levels, index 14 starts the third row and gets min(7, 16 - 14) = 2.
        const int inRow = std::min(kColumns, count - (i / kColumns) * kColumns);
        const int c = i % kColumns, r = i / kColumns;
        // Centres the grid on the list object. Two buttons in a row sit at x -85 and 85; three
        // rows sit at y 170, 0 and -170, the first row on top.
        const glm::vec2 at{(c - (inRow - 1) * 0.5f) * kSpacing, ((rows - 1) * 0.5f - r) * kSpacing};
        const bool locked = e.number > maxUnlocked;
        GameObject* go = b.Object(e.code, list, at);
        auto* s = go->AddComponent<Sprite>();
        s->spriteName = locked ? "button_map_locked" : WorldButton(e.number);
        s->SetDimensions(128, 128);
        s->depth = 2;
        auto* button = go->AddComponent<Button>();
        button->isEnabled = !locked;
        // The click handler can outlive the map component, so it holds it weakly and does nothing
        // once it is gone. The number is copied because e is a reference into the level list.
        engine::Weak<LevelSelectionStandIn> weak(map);
        const int number = e.number;
        button->onClick.Add([weak, number] {
            if (weak) weak->PlayLevel(number);
        });
        if (locked) {
            b.SpriteAt("Padlock", go, "padlock", {0, 4}, {56, 56}, 4);
        } else {
            b.LabelAt("Number", go, std::to_string(e.number), {0, 6}, 48, 4, "InterfaceOutline", kWhite);
            // Locked levels are left out, so keys and gamepad cannot land on them. The row is
            // flipped because these coordinates count upwards from the bottom: with three rows,
            // the top one becomes 2.
            entries.emplace_back(button, c, rows - 1 - r);
            // This is a position in entries, not a level number. It stays 0, the first playable
            // level, when the last chosen level is not found among them.
            if (info && info->_levelID == e.number) selected = static_cast<int>(entries.size()) - 1;
        }
        // Stays null when there is no save or no record for this level; the three stars are then
        // drawn empty.
        const std::vector<bool>* flags = nullptr;
        if (save)
            if (auto it = save->_levelObjectifs.find(e.code); it != save->_levelObjectifs.end())
                flags = &it->second;
        for (int k = 0; k < 3; ++k) {
            // The stored list may hold fewer than three flags; the stars beyond its end count as
            // not earned.
            const bool earned = flags && k < static_cast<int>(flags->size()) && (*flags)[k];
            // The stars sit at x -36, 0 and 36, the middle one 6 units lower, which makes a
            // shallow arc under the button.
            b.SpriteAt("Star" + std::to_string(k + 1), go, earned ? "star" : "star_empty",
                       {(k - 1) * 36.0f, -76.0f + (k == 1 ? -6.0f : 0.0f)}, {38, 38}, 5);
        }
    }

    // No heart left: the hearts and the time to the next one.
    GameObject* extra = b.Object("ExtraScreen", root);
    extra->AddComponent<Panel>()->depth = 20;
    GameObject* score = b.Object("Score", extra);
    GameObject* hearts = b.Object("Hearts", score, {0, -250});
    b.SpriteAt("Back", hearts, "panel", {0, 0}, {420, 110}, 1);
    b.SpriteAt("Empty", hearts, "heart_empty", {-140, 0}, {76, 76}, 2);
    b.LabelAt("LabelLife", hearts, "", {-140, 2}, 30, 3, "InterfaceOutline", kWhite);
    Label* next = b.LabelAt("LabelTime", hearts, "", {40, 0}, 34, 3);
    next->overflowMethod = Label::Overflow::ShrinkContent;
    next->SetDimensions(240, 60);
    map->_noHeartsLabel = next;
    // Hidden by a zero scale and not by deactivation, because Start and PlayLevel reveal it with
    // nothing more than a scale tween to 1.
    extra->transform().SetLocalScale(glm::vec3(0.0f));

    GameObject* loading = b.Object("LoadingScreen", root);
    loading->AddComponent<Panel>()->depth = 50;
    // The cover is slightly larger than the screen and carries the hit box, inside the panel with
    // the highest depth in this scene.
    Sprite* cover = b.SpriteAt("Back", loading, "white", {0, 0}, {W + 8, UIRoot::kVirtualHeight + 8.0f}, 0);
    cover->color = {1.0f, 0.86f, 0.92f, 1.0f};
    cover->gameObject()->AddComponent<HitBox>();
    b.SpriteAt("Cupcake", loading, "cupcake", {0, 30}, {170, 170}, 1);
    // Switched off only after its children are in place; PlayLevel switches it on through the
    // stored reference.
    loading->SetActive(false);
    map->_loadingScreen = loading;

    // Keys and gamepad move between the playable levels.
    GameObject* hand = b.Object("Hand", root);
    auto* anim = hand->AddComponent<HandAnimation>();
    // The heights step down and back up: -58, -63, -68, -63. The sprites are added in this order,
    // so a change of order changes the motion.
    const float drop[] = {0.0f, 5.0f, 10.0f, 5.0f};
    for (int i = 0; i < 4; ++i) {
        auto* s =
            b.SpriteAt("Hand" + std::to_string(i), hand, "hand", {20.0f, -58.0f - drop[i]}, {68, 80}, 30);
        anim->allHands.push_back(s);
    }
    auto* nav = b.Object("Navigation", root)->AddComponent<MenuNavigation>();
    // The list is moved out here, so entries must not be used below this line. The selected index
    // refers to this exact order.
    nav->UiArray = std::move(entries);
    nav->hand = hand;
    nav->buttonSelected = selected;

    root->AddComponent<heartsLabel>();
}

void LevelSelectionStandIn::Start() {
    SaveManager* save = SaveManager::singleton;
    // Sent back from a level with no heart left: the hearts are shown at once.
    if (save && save->_launchedShopOnceAfterFail) {
        // Cleared first, so a later visit to the map does not open the panel again. The change is
        // made in memory; nothing is written to disk here.
        save->_launchedShopOnceAfterFail = false;
        if (GameObject* extra = engine::Engine::Current().Find("ExtraScreen"))
            engine::Tweens::Scale(extra->transform(), glm::vec3(1.0f), 0.3f).SetEase(engine::Ease::OutBack);
    }
    if (MenuNavigation* nav = engine::Engine::Current().FindObjectOfType<MenuNavigation>()) {
        // The call below runs 0.05 seconds later, when the scene may already have been left, so
        // the navigation is held weakly and tested again inside.
        engine::Weak<MenuNavigation> weak(nav);
        Invoke(
            [weak] {
                if (!weak) return;
                weak->ActivateSelectingHand();
                weak->FollowSelection();
            },
            0.05f);
    }
}

void LevelSelectionStandIn::Update() {
    // Rewritten every frame, so the counter follows a change of the total without being told.
    if (Label* label = _labelCupcakes.Get(); label && SaveManager::singleton)
        label->text = std::to_string(SaveManager::singleton->_totalCupcakes);
}

// Starts a level if the request passes the checks, which run before anything is changed. Clicks
// arrive here through the buttons' handlers.
void LevelSelectionStandIn::PlayLevel(int number) {
    if (_askedForLoadingOnce) return;
    const auto it =
        std::find_if(levels.begin(), levels.end(), [number](const Entry& e) { return e.number == number; });
    SaveManager* save = SaveManager::singleton;
    // Unknown levels, a missing save and locked levels end here without a message. The lock is
    // tested here as well as on the button, so a direct call obeys it too.
    if (it == levels.end() || !save || number > save->_maxLevelUnlocked) return;
    // With no heart left the hearts panel pops up instead. Returning before _askedForLoadingOnce
    // is set keeps the map usable, so the player can try again once a heart is back.
    if (save->_heartsCount <= 0) {
        if (GameObject* extra = engine::Engine::Current().Find("ExtraScreen"))
            engine::Tweens::Scale(extra->transform(), glm::vec3(1.0f), 0.3f).SetEase(engine::Ease::OutBack);
        return;
    }
    if (PersonalisationInformation* info = Info()) {
        info->_levelID = number;
        info->_lastLevelPlayedID = number;
    }
    // Set only when a load is certain to be requested; from then on further choices are ignored,
    // so a double tap cannot start two loads.
    _askedForLoadingOnce = true;
    if (GameObject* loading = _loadingScreen.Get()) loading->SetActive(true);
    // The level's code is also its scene name, which is why InstalledLevels can ask the scene
    // manager for it. The loading screen is switched on first so that it covers the map during the
    // load.
    async = engine::SceneManager::LoadSceneAsync(it->code);
}
