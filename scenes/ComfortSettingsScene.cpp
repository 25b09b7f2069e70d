// Builds "ComfortSettings" from the top down: the title and home button, the music and effects volume
// rows, the three switches (reduced motion, larger text, landing helper), the helper's note, and the key
// and gamepad grid over every button.
#include "scenes/ComfortSettingsScene.h"

#include <functional>

#include "engine/ui/WidgetBuilder.h"
#include "frontend/ComfortPanel.h"
#include "i18n/Lang.h"
#include "progress/ComfortSettings.h"
#include "scenes/MenuHand.h"
#include "scenes/MenuScreen.h"
#include "scenes/Palette.h"

namespace {

using engine::GameObject;
using namespace engine::ui;

using palette::kWhite;
constexpr glm::vec4 kNote{0.85f, 0.88f, 1.0f, 1.0f};
constexpr float kRowY[] = {190.0f, 95.0f, 0.0f, -95.0f, -190.0f};

// What the screen's regions share while they are built.
struct Parts {
    const WidgetBuilder& b;
    GameObject* root;
    float side;  // names on the reading side, controls on the other
    ComfortPanel* panel;
    std::vector<UICoordinate> entries;  // the key and gamepad grid, in the order the buttons are made

    glm::vec2 At(float x, float y) const { return {x * side, y}; }
    // A click handler that reaches the panel while it lives.
    std::function<void()> Call(std::function<void(ComfortPanel&)> fn) const {
        return [weak = engine::Weak<ComfortPanel>(panel), fn] {
            if (weak) fn(*weak);
        };
    }
};

// A row's name (and a short note under it), on the reading side.
void BuildRowName(const Parts& p, GameObject* row, const std::string& key, bool note) {
    WidgetBuilder::Fit(p.b.LabelAt("Name", row, ComfortPanel::Text(key), p.At(-250, note ? 14 : 0), 32, 3,
                                   "InterfaceOutline"),
                       400, 42)
        ->color = kWhite;
    if (note)
        WidgetBuilder::Fit(p.b.LabelAt("Note", row, ComfortPanel::Text(key + "Note"), p.At(-250, -24), 20, 3),
                           400, 30)
            ->color = kNote;
}

// A small blue button with a sign on it.
Button* BuildSignButton(const Parts& p, const std::string& name, GameObject* row, glm::vec2 at,
                        const std::string& sign, std::function<void()> onClick) {
    GameObject* go = p.b.PictureButton(name, row, "button_blue", at, {64, 64}, 4, std::move(onClick));
    p.b.LabelAt("Label", go, sign, {0, 2}, 40, 5, "InterfaceOutline")->color = kWhite;
    return go->GetComponent<Button>();
}

// A volume's row: minus, a bar of cells growing to the right (each sets its step), plus, the percentage.
void BuildVolumeRow(Parts& p, int r) {
    const ComfortPanel::Volume which = r == 0 ? ComfortPanel::Volume::Music : ComfortPanel::Volume::Effects;
    GameObject* row = p.b.Object(r == 0 ? "Music" : "Effects", p.root, {0, kRowY[r]});
    BuildRowName(p, row, r == 0 ? "music" : "effects", false);
    Button* minus = BuildSignButton(p, "Minus", row, p.At(10, 0), "-",
                                    p.Call([which](ComfortPanel& c) { c.Step(which, -1); }));
    Button* plus = BuildSignButton(p, "Plus", row, p.At(320, 0), "+",
                                   p.Call([which](ComfortPanel& c) { c.Step(which, 1); }));
    ComfortPanel::Bar& bar = r == 0 ? p.panel->music : p.panel->effects;
    for (int i = 0; i < ComfortSettings::kVolumeSteps; ++i) {
        GameObject* cell = p.b.PictureButton("Cell" + std::to_string(i + 1), row, "white",
                                             p.At(60 + 24.0f * i, 0), {20, 20 + 3.0f * i}, 3,
                                             p.Call([which, i](ComfortPanel& c) { c.Set(which, i + 1); }));
        bar.cells.push_back(cell->GetComponent<Sprite>());
    }
    bar.value =
        WidgetBuilder::Fit(p.b.LabelAt("Value", row, "", p.At(402, 0), 26, 3, "InterfaceOutline"), 74, 34);
    bar.value->color = kWhite;
    p.entries.push_back(UICoordinate(minus, 0, 4 - r));
    p.entries.push_back(UICoordinate(plus, 1, 4 - r));
}

// The switches' rows under the volumes: a box that shows a tick while the setting is on.
void BuildSwitchRows(Parts& p) {
    struct Row {
        ComfortPanel::Switch which;
        const char* key;
        const char* name;
        engine::Weak<Sprite>* tick;
    };
    const Row rows[] = {{ComfortPanel::Switch::Motion, "motion", "ReducedMotion", &p.panel->motionTick},
                        {ComfortPanel::Switch::Text, "text", "LargerText", &p.panel->textTick},
                        {ComfortPanel::Switch::Assist, "assist", "LandingAssist", &p.panel->assistTick}};
    for (int r = 0; r < 3; ++r) {
        const ComfortPanel::Switch which = rows[r].which;
        GameObject* row = p.b.Object(rows[r].name, p.root, {0, kRowY[2 + r]});
        BuildRowName(p, row, rows[r].key, r < 2);
        GameObject* box = p.b.PictureButton("Switch", row, "case", p.At(40, 0), {61, 61}, 3,
                                            p.Call([which](ComfortPanel& c) { c.Toggle(which); }));
        *rows[r].tick = p.b.SpriteAt("Tick", box, "tick", {0, 0}, {56, 56}, 4);
        p.entries.push_back(UICoordinate(box->GetComponent<Button>(), 0, 2 - r));
    }
}

}  // namespace

void BuildComfortSettingsScene(engine::Scene& scene) {
    WidgetBuilder b{scene};
    scene.CreateObject("Main Camera");
    GameObject* root = UIRoot::Create(scene);
    const bool rtl = Lang::currentLang == "ar";

    AddMenuBackdrop(b, root, 0.55f);
    b.SpriteAt("Panel", root, "panel_dark", {0, -20}, {920, 560}, -5)->alpha = 0.6f;
    AddMenuTitle(b, root, ComfortPanel::Text("title"), 52, 76);
    Parts p{b, root, rtl ? -1.0f : 1.0f, root->AddComponent<ComfortPanel>(), {}};
    GameObject* home = AddHomeButton(b, root, rtl, engine::WeakCall(p.panel, &ComfortPanel::GoToMenuLevels));
    p.entries.push_back(UICoordinate(home->GetComponent<Button>(), 0, 5));

    BuildVolumeRow(p, 0);
    BuildVolumeRow(p, 1);
    BuildSwitchRows(p);
    // What the helper does to scores, said where it is switched on.
    WidgetBuilder::Fit(b.LabelAt("AssistNote", root, ComfortPanel::Text("assistNote"), {0, -262}, 22, 3), 840,
                       64)
        ->color = kNote;

    BuildMenuHand(b, root, std::move(p.entries), 2, 6, 12);
}
