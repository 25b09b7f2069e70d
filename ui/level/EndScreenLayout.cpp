/*
 * Fits the end screen's parts to the window's aspect ratio. ForShape picks one of two sets of x
 * positions, and LayOut writes them into the parts that the scene assigned, skipping empty
 * references. Parts moved through SetX keep their own height and depth. The winner's resting place
 * goes to its slide tween and to EndGameUI as well, so all three agree on where the figure stands.
 */
#include "ui/level/EndScreenLayout.h"

#include <memory>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshBuilder.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Label.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/TweenPosition.h"
#include "engine/ui/UIRoot.h"
#include "ui/level/EndGameUI.h"

using engine::GameObject;
using engine::ui::UIRoot;

namespace {

constexpr glm::vec4 kNight{0.08f, 0.10f, 0.30f, 1.0f};

// Ignores null, so callers can pass the result of Get or Child unchecked.
void SetX(GameObject* go, float x) {
    if (!go) return;
    glm::vec3 p = go->transform().LocalPosition();
    p.x = x;
    go->transform().SetLocalPosition(p);
}
GameObject* Child(GameObject* parent, const std::string& name) {
    engine::Transform* t = parent ? parent->transform().Find(name) : nullptr;
    return t ? t->gameObject() : nullptr;
}
template <class T>
T* On(GameObject* go) {
    return go ? go->GetComponent<T>() : nullptr;
}

// The screen's whole width, with a little to spare at the edges.
glm::vec2 Cover() {
    // The 8 extra units leave 4 on each side of a centred layer.
    return {UIRoot::kVirtualHeight * UIRoot::Aspect() + 8.0f, UIRoot::kVirtualHeight + 8.0f};
}

}  // namespace

EndScreenLayout::Columns EndScreenLayout::ForShape() {
    if (UIRoot::IsNarrow()) return {-348.0f, 24.0f, 440.0f, 400.0f};
    // A panel 500 wide and centred on 25 reaches from -225 to 275.
    return {-420.0f, 25.0f, 500.0f, 470.0f};
}

void EndScreenLayout::LayOut() {
    const Columns c = ForShape();
    for (GameObject* go : {scorePanel.Get(), cupcakesPanel.Get(), heartsPanel.Get()}) SetX(go, c.columnX);
    SetX(modeButton.Get(), c.objectivesX);

    const float w = c.objectivesWidth;
    if (GameObject* panel = objectivesPanel.Get()) {
        SetX(panel, c.objectivesX);
        if (auto* back = On<engine::ui::Sprite>(panel)) back->width = static_cast<int>(w);
        for (int k = 1; k <= 3; ++k) {
            GameObject* row = Child(panel, "Objectif" + std::to_string(k));
            if (!row) continue;
            if (auto* pill = On<engine::ui::Sprite>(row)) pill->width = static_cast<int>(w - kRowInset);
            // The text's box is centred on the space left of the star, so that mirrored (Arabic) it stays in
            // its pill.
            const float textWidth = w - kTextLeft - kTextRight;
            if (GameObject* text = Child(row, "Label")) {
                // For w = 500 the box is 358 wide and centred at -29, so it runs from -208 to 150.
                SetX(text, -w * 0.5f + kTextLeft + textWidth * 0.5f);
                On<engine::ui::Label>(text)->width = static_cast<int>(textWidth);
            }
            // Both spellings are tried, because a name the row lacks gives null and moves nothing.
            for (const char* star : {"StarDisabled", "StarDisabeld", "EasyStar"})
                SetX(Child(row, star), w * 0.5f - kStarIn);
        }
    }

    const glm::vec3 stands{c.winnerX, kWinnerY, kWinnerDepth};
    if (GameObject* figure = winner.Get()) {
        SetX(figure, c.winnerX);
        if (auto* slide = figure->GetComponent<engine::ui::TweenPosition>()) {
            // On wide screens the slide runs from x = 790 to 470.
            slide->from = stands + glm::vec3(kWinnerSlide, 0.0f, 0.0f);
            slide->to = stands;
        }
    }
    if (EndGameUI* screen = ui.Get()) screen->_rufusPlaceArabic = stands;
    SetX(winnerGlow.Get(), c.winnerX);
    SetX(winnerFx.Get(), c.winnerX);

    const glm::vec2 cover = Cover();
    for (const auto& s : covers)
        if (engine::ui::Sprite* sprite = s.Get())
            sprite->SetDimensions(static_cast<int>(cover.x), static_cast<int>(cover.y));
    if (engine::MeshRenderer* mesh = night.Get()) {
        // A new mesh replaces the old one, so repeated layouts don't pile up quads of different
        // sizes.
        mesh->mesh = std::make_shared<engine::Mesh>();
        engine::MeshBuilder::AddQuad(*mesh->mesh, glm::mat4(1.0f), cover, kNight);
    }
}
