#include "scenes/ComfortSettingsScene.h"

#include <functional>

#include "engine/ui/WidgetBuilder.h"
#include "frontend/ComfortPanel.h"
#include "i18n/Lang.h"
#include "progress/ComfortSettings.h"
#include "scenes/MenuHand.h"

namespace {

using engine::GameObject;
using namespace engine::ui;

constexpr glm::vec4 kWhite{1.0f};
constexpr glm::vec4 kNote{0.85f, 0.88f, 1.0f, 1.0f};
constexpr float kRowY[] = {190.0f, 95.0f, 0.0f, -95.0f, -190.0f};

}  // namespace

void BuildComfortSettingsScene(engine::Scene& scene) {
    WidgetBuilder b{scene};
    scene.CreateObject("Main Camera");
    GameObject* root = UIRoot::Create(scene);
    const float W = UIRoot::kVirtualHeight * UIRoot::Aspect();
    const float top = UIRoot::kVirtualHeight * 0.5f;
    const bool rtl = Lang::currentLang == "ar";
    // Names on the reading side, controls on the other.
    const float side = rtl ? -1.0f : 1.0f;
    auto at = [side](float x, float y) { return glm::vec2(x * side, y); };

    b.SpriteAt("Background", root, "BG_map", {0, 0}, {W + 8, UIRoot::kVirtualHeight + 8.0f}, -10);
    b.Cover("Dim", root, {0.10f, 0.12f, 0.35f, 1.0f}, 0.55f, -9);
    b.SpriteAt("Panel", root, "panel_dark", {0, -20}, {920, 560}, -5)->alpha = 0.6f;
    WidgetBuilder::Fit(b.LabelAt("Title", root, ComfortPanel::Text("title"), {0, top - 70}, 52, 5, "Title"),
                       static_cast<int>(W - 320), 76)->color = kWhite;

    auto* panel = root->AddComponent<ComfortPanel>();
    engine::Weak<ComfortPanel> weak(panel);
    auto call = [weak](std::function<void(ComfortPanel&)> fn) {
        return [weak, fn] {
            if (weak) fn(*weak);
        };
    };
    GameObject* home = b.PictureButton("Home", root, "button_home", {rtl ? W * 0.5f - 80 : -W * 0.5f + 80, top - 80},
                                       {110, 110}, 10, call([](ComfortPanel& p) { p.GoToMenuLevels(); }));

    // A row's name (and a short note under it), on the reading side.
    auto name = [&](GameObject* row, const std::string& key, bool note) {
        Label* l = WidgetBuilder::Fit(b.LabelAt("Name", row, ComfortPanel::Text(key), at(-250, note ? 14 : 0), 32, 3,
                                                "InterfaceOutline"),
                                      400, 42);
        l->color = kWhite;
        if (note)
            WidgetBuilder::Fit(b.LabelAt("Note", row, ComfortPanel::Text(key + "Note"), at(-250, -24), 20, 3), 400, 30)
                ->color = kNote;
    };
    auto textButton = [&](const std::string& n, GameObject* parent, glm::vec2 where, const std::string& text,
                          std::function<void()> onClick) {
        GameObject* go = b.PictureButton(n, parent, "button_blue", where, {64, 64}, 4, std::move(onClick));
        b.LabelAt("Label", go, text, {0, 2}, 40, 5, "InterfaceOutline")->color = kWhite;
        return go->GetComponent<Button>();
    };

    std::vector<UICoordinate> entries = {UICoordinate(home->GetComponent<Button>(), 0, 5)};
    const ComfortPanel::Volume volumes[] = {ComfortPanel::Volume::Music, ComfortPanel::Volume::Effects};
    const char* volumeKeys[] = {"music", "effects"};
    for (int r = 0; r < 2; ++r) {
        const ComfortPanel::Volume which = volumes[r];
        GameObject* row = b.Object(r == 0 ? "Music" : "Effects", root, {0, kRowY[r]});
        name(row, volumeKeys[r], false);
        Button* minus = textButton("Minus", row, at(10, 0), "-", call([which](ComfortPanel& p) { p.Step(which, -1); }));
        Button* plus = textButton("Plus", row, at(320, 0), "+", call([which](ComfortPanel& p) { p.Step(which, 1); }));
        ComfortPanel::Bar& bar = r == 0 ? panel->music : panel->effects;
        for (int i = 0; i < ComfortSettings::kVolumeSteps; ++i) {
            GameObject* cell = b.PictureButton("Cell" + std::to_string(i + 1), row, "white", at(60 + 24.0f * i, 0),
                                               {20, 20 + 3.0f * i}, 3,
                                               call([which, i](ComfortPanel& p) { p.Set(which, i + 1); }));
            bar.cells.push_back(cell->GetComponent<Sprite>());
        }
        bar.value = WidgetBuilder::Fit(b.LabelAt("Value", row, "", at(402, 0), 26, 3, "InterfaceOutline"), 74, 34);
        bar.value->color = kWhite;
        entries.push_back(UICoordinate(minus, 0, 4 - r));
        entries.push_back(UICoordinate(plus, 1, 4 - r));
    }

    const ComfortPanel::Switch switches[] = {ComfortPanel::Switch::Motion, ComfortPanel::Switch::Text,
                                             ComfortPanel::Switch::Assist};
    const char* switchKeys[] = {"motion", "text", "assist"};
    const char* switchNames[] = {"ReducedMotion", "LargerText", "LandingAssist"};
    engine::Weak<Sprite>* ticks[] = {&panel->motionTick, &panel->textTick, &panel->assistTick};
    for (int r = 0; r < 3; ++r) {
        const ComfortPanel::Switch which = switches[r];
        GameObject* row = b.Object(switchNames[r], root, {0, kRowY[2 + r]});
        name(row, switchKeys[r], r < 2);
        GameObject* box = b.PictureButton("Switch", row, "case", at(40, 0), {61, 61}, 3,
                                          call([which](ComfortPanel& p) { p.Toggle(which); }));
        *ticks[r] = b.SpriteAt("Tick", box, "tick", {0, 0}, {56, 56}, 4);
        entries.push_back(UICoordinate(box->GetComponent<Button>(), 0, 2 - r));
    }
    // What the helper does to scores, said where it is switched on.
    Label* note = b.LabelAt("AssistNote", root, ComfortPanel::Text("assistNote"), {0, -262}, 22, 3);
    note->overflowMethod = Label::Overflow::ShrinkContent;
    note->SetDimensions(840, 64);
    note->color = kNote;

    BuildMenuHand(b, root, std::move(entries), 2, 6, 12);
}
