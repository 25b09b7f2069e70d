/*
 * Builds the popup's widgets once and hands the changing ones (title, question, digits, focus
 * frames, hold bar, hint) to the `ParentalGate` component, which drives them. The buttons hold no
 * logic: they call back into the gate.
 */
#include "scenes/ParentalGateBuilder.h"

#include "engine/ui/EventTrigger.h"
#include "engine/ui/HitBox.h"
#include "engine/ui/Panel.h"
#include "engine/ui/WidgetBuilder.h"
#include "frontend/ParentalGate.h"
#include "scenes/Palette.h"

namespace {

using engine::GameObject;
using namespace engine::ui;

// Over every other popup of a screen.
constexpr int kBack = 0, kCard = 2, kInside = 4, kText = 6;
using palette::kNight;
using palette::kWhite;

}  // namespace

ParentalGate* BuildParentalGate(engine::Scene& scene, GameObject* uiRoot) {
    WidgetBuilder b{scene};
    // The gate gets an object of its own beside the panel, because the panel is switched off at
    // the end and must not take the gate's object with it.
    GameObject* holder = b.Object("ParentalGateLogic", uiRoot);
    auto* gate = holder->AddComponent<ParentalGate>();

    GameObject* panel = b.Object("ParentalGate", uiRoot);
    panel->AddComponent<Panel>()->depth = 200;
    b.Cover("DarkScreen", panel, kNight, 0.75f, kBack)->gameObject()->AddComponent<HitBox>();
    b.SpriteAt("Card", panel, "panel", {0, 0}, {760, 600}, kCard);
    gate->_title = b.LabelAt("Title", panel, "", {0, 240}, 44, kText, "InterfaceOutline");
    gate->_title->color = kWhite;
    gate->_question = WidgetBuilder::Fit(b.LabelAt("Question", panel, "", {0, 160}, 40, kText), 680, 56);

    for (int i = 0; i < 2; ++i) {
        // The wheels stand 150 apart and 90 left of centre, leaving room for the tick at x 190:
        // the tens land at -165, the units at -15.
        const float x = (i == 0 ? -75.0f : 75.0f) - 90.0f;
        GameObject* wheel = b.Object(i == 0 ? "Tens" : "Units", panel, {x, 0});
        gate->_focus[i] = b.SpriteAt("Focus", wheel, "selector", {0, 0}, {128, 150}, kInside);
        b.SpriteAt("Back", wheel, "white", {0, 0}, {110, 130}, kInside + 1)->color = {1, 1, 1, 0.9f};
        gate->_digits[i] = b.LabelAt("Digit", wheel, "0", {0, 0}, 84, kText, "InterfaceOutline");
        // `i` is captured by value, so each arrow keeps its own wheel's index after the loop ends.
        GameObject* up = b.PictureButton("Up", wheel, "button_blue", {0, 115}, {96, 72}, kInside,
                                         [gate, i] { gate->Turn(i, 1); });
        b.AddLabel(up, "\u25B2", 40, kText)->color = kWhite;
        GameObject* down = b.PictureButton("Down", wheel, "button_blue", {0, -115}, {96, 72}, kInside,
                                           [gate, i] { gate->Turn(i, -1); });
        b.AddLabel(down, "\u25BC", 40, kText)->color = kWhite;
    }

    // The tick confirms only while it is held; a tap does nothing.
    GameObject* tick = b.Object("Tick", panel, {190, 0});
    b.AddSprite(tick, "button_green", {150, 150}, kInside);
    b.SpriteAt("Mark", tick, "tick", {0, 0}, {90, 90}, kText);
    tick->AddComponent<Button>();
    auto* hold = tick->AddComponent<EventTrigger>();
    hold->onPress.Add([gate] { gate->PressTick(); });
    hold->onRelease.Add([gate] { gate->ReleaseTick(); });
    b.SpriteAt("HoldBack", panel, "bar_back", {190, -110}, {160, 24}, kInside);
    // With its pivot on the left, the fill is placed at the back's left end, 190 - 160 / 2 = 110,
    // and grows rightwards. `holdFillWidth` repeats the 160 of the bar, so change them together.
    Sprite* fill = b.SpriteAt("HoldFill", panel, "bar_fill", {110, -110}, {160, 24}, kInside + 1);
    fill->pivot = Pivot::Left;
    gate->_holdFill = fill;
    gate->holdFillWidth = 160;

    gate->_hint = WidgetBuilder::Fit(b.LabelAt("Hint", panel, "", {0, -220}, 30, kText), 680, 70);
    b.PictureButton("Back", panel, "button_close", {330, 250}, {90, 90}, kText, [gate] { gate->Close(); });

    gate->_panel = panel;
    panel->SetActive(false);
    return gate;
}
