#include "ui/level/HudLayout.h"

#include <algorithm>
#include <optional>

#include "engine/core/GameObject.h"
#include "engine/ui/Label.h"
#include "engine/ui/UIRoot.h"

using engine::ui::UIRoot;

namespace {

// A part's place: from the left or the right edge on wide screens, and where it stands on narrow ones (by
// default as on wide ones).
enum class Edge { Left, Right };
struct Place {
    engine::Weak<engine::GameObject> HudLayout::*part;
    Edge edge;
    glm::vec2 fromEdge;  // wide: x measured in from the edge (positive inwards), y as is
    std::optional<glm::vec2> narrow;
};

const Place kPlaces[] = {
    {&HudLayout::totalScore, Edge::Left, {187.0f, 320.0f}, glm::vec2(-325.0f, 320.0f)},
    {&HudLayout::cupcakes, Edge::Left, {147.0f, 250.0f}, glm::vec2(-365.0f, 253.0f)},
    {&HudLayout::timer, Edge::Right, {40.0f, 222.0f}, std::nullopt},
    {&HudLayout::pauseButton, Edge::Right, {66.0f, 318.0f}, glm::vec2(437.0f, 298.0f)},
    {&HudLayout::pushButton, Edge::Left, {150.0f, -245.0f}, glm::vec2(-387.0f, -276.0f)},
    {&HudLayout::jumpButton, Edge::Right, {150.0f, -245.0f}, glm::vec2(387.0f, -276.0f)},
};

// The score's box ends this far in from the left edge on wide screens, and this far left of the middle on
// narrow ones; the pause button's box starts this far in from the right edge.
constexpr float kScoreBoxEnd = 362.0f;
constexpr float kNarrowScoreBoxEnd = 150.0f;
constexpr float kPauseBoxStart = 124.0f;
constexpr float kBannerMinHalf = 130.0f, kBannerMaxHalf = 330.0f;
// The push and jump buttons' inner edges: this far in from the screen's edges, or from the middle.
constexpr float kButtonsInner = 250.0f;
constexpr float kNarrowButtonsInner = 287.0f;
constexpr float kGap = 24.0f;
constexpr float kBannerTextMargin = 132.0f;  // the tick on the left, the rim on the right
constexpr float kBannerTickIn = 58.0f;

void SetX(engine::GameObject* go, float x) {
    if (!go) return;
    glm::vec3 p = go->transform().LocalPosition();
    p.x = x;
    go->transform().SetLocalPosition(p);
}

}  // namespace

float HudLayout::HalfWidth() {
    return UIRoot::kVirtualHeight * UIRoot::Aspect() * 0.5f;
}

float HudLayout::BannerHalf(float halfW, bool narrow) {
    const float left = narrow ? kNarrowScoreBoxEnd : halfW - kScoreBoxEnd;
    return std::clamp(std::min(left, halfW - kPauseBoxStart), kBannerMinHalf, kBannerMaxHalf);
}

float HudLayout::TricksWidth(float halfW, bool narrow) {
    const float inner = narrow ? kNarrowButtonsInner : halfW - kButtonsInner;
    return 2.0f * inner - kGap;
}

void HudLayout::LayOut() {
    const float halfW = HalfWidth();
    const bool narrow = UIRoot::IsNarrow();
    for (const Place& p : kPlaces) {
        engine::GameObject* go = (this->*p.part).Get();
        if (!go) continue;
        const float wideX = p.edge == Edge::Left ? -halfW + p.fromEdge.x : halfW - p.fromEdge.x;
        const glm::vec2 at = narrow && p.narrow ? *p.narrow : glm::vec2(wideX, p.fromEdge.y);
        go->transform().SetLocalPosition({at, go->transform().LocalPosition().z});
    }
    for (engine::ui::Label* l : {comboText.Get(), combo.Get()}) {
        if (!l) continue;
        SetX(l->gameObject(), ComboX(halfW));
        l->width = static_cast<int>(ComboWidth(halfW));
    }
    SetX(comboEffect.Get(), ComboX(halfW));
    if (engine::ui::Label* t = tricks.Get()) t->width = static_cast<int>(TricksWidth(halfW, narrow));
    const float bannerHalf = BannerHalf(halfW, narrow);
    if (engine::ui::Widget* back = bannerBack.Get()) back->width = static_cast<int>(2.0f * bannerHalf);
    if (engine::ui::Label* t = bannerText.Get())
        t->width = static_cast<int>(2.0f * bannerHalf - kBannerTextMargin);
    SetX(bannerTick.Get(), -bannerHalf + kBannerTickIn);
}
