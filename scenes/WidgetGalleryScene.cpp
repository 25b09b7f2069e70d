/*
 * Lays out one screen in virtual units, with the origin at the centre and y pointing up.
 * BuildWidgetGallery measures the screen, gives the upper part to the sprite grid and the rest to
 * three equal columns, and passes each column's panel to the builders. These place things relative
 * to their panel: fy is the column's top edge and items step down from it by fixed distances, so
 * moving one item may mean moving those under it. Three builders share the Widgets column and must
 * keep out of each other's rows.
 */
#include "scenes/WidgetGalleryScene.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "engine/ui/Panel.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/SpriteAtlas.h"
#include "engine/ui/TweenScale.h"
#include "engine/ui/UIRoot.h"
#include "engine/ui/WidgetBuilder.h"

namespace game {
namespace {

using namespace engine::ui;
using engine::GameObject;

// Arabic samples, shaped and in display order as the translation tables hold them:
// "Hello! Let's skate together", "Don't forget the cupcakes" and the language's own name.
constexpr const char* kArabicHello =
    "\uFE8E\uFECC\uFEE3 \uFE9E\uFEDF\uFEB0\uFE98\uFEE7 \uFE8E\uFEF4\uFEEB !\uFE8E\uFE92\uFEA3\uFEAE\uFEE3";
constexpr const char* kArabicCupcakes = "\uFEDA\uFECC\uFEDC\uFEDF\uFE8D \uFEB2\uFEE8\uFE97 \uFEFB";
constexpr const char* kArabicName = "\uFE94\uFEF4\uFE91\uFEAE\uFECC\uFEDF\uFE8D";

// A picture fitted into a box, keeping its proportions.
Sprite* Thumbnail(const WidgetBuilder& b, const std::string& sprite, GameObject* parent, glm::vec2 at,
                  glm::vec2 box, int depth) {
    // The smaller of the two ratios fits both sides: a 200 by 100 picture in a 50 by 50 box gets k
    // = min(0.25, 0.5) and becomes 50 by 25. A picture smaller than its box is enlarged the same
    // way.
    const glm::vec2 natural = SpriteAtlas::Instance().Get(sprite).size;
    const float k = std::min(box.x / natural.x, box.y / natural.y);
    return b.SpriteAt(sprite, parent, sprite, at, glm::max(natural * k, glm::vec2(1.0f)), depth);
}

// A titled panel at depth 1, its caption 22 units below the top edge at depth 3. Callers hang
// their content on the returned sprite's object, so their positions count from the panel's centre
// and have to start lower than the caption.
Sprite* Section(const WidgetBuilder& b, const std::string& name, GameObject* parent, glm::vec2 center,
                glm::vec2 size, const std::string& title) {
    Sprite* back = b.SpriteAt(name, parent, "panel", center, size, 1);
    Label* caption = b.LabelAt("Title", back->gameObject(), title, {0.0f, size.y * 0.5f - 22.0f}, 20, 3);
    caption->color = {0.85f, 0.42f, 0.0f, 1.0f};
    return back;
}

// Spreads labels over a row with equal gaps, from their printed widths.
void SpreadRow(std::initializer_list<Label*> labels, float width) {
    float total = 0.0f;
    for (Label* l : labels) total += l->PrintedSize().x;
    if (total > width * 0.92f) {  // narrow screens: smaller letters rather than overlaps
        // With a width of 200 the limit is 184, so labels totalling 230 get k = 0.8 and size 40
        // becomes 32. The cast rounds sizes down, so the labels are measured again: the gaps need
        // the real widths.
        const float k = width * 0.92f / total;
        total = 0.0f;
        for (Label* l : labels) {
            l->fontSize = static_cast<int>(l->fontSize * k);
            total += l->PrintedSize().x;
        }
    }
    // One gap more than there are labels, so both ends get one too. Widths 30, 40 and 50 in a row
    // of 200 leave 80, which is four gaps of 20, and the centres land at -65, -10 and 55.
    const float gap = (width - total) / (labels.size() + 1);
    float x = -width * 0.5f + gap;
    for (Label* l : labels) {
        const float w = l->PrintedSize().x;
        glm::vec3 p = l->transform().LocalPosition();
        // Positions are centres, while x runs along left edges. Only y is kept from the caller, so
        // the x first given to a spread label has no effect.
        l->transform().SetLocalPosition({x + w * 0.5f, p.y, 0.0f});
        x += w + gap;
    }
}

// Every sprite of the atlas by name, in a grid across the top.
void BuildSpriteGrid(const WidgetBuilder& b, GameObject* root, float W, float gridTop, float gridHeight) {
    const auto names = SpriteAtlas::Instance().Names();
    Sprite* grid = Section(b, "Sprites", root, {0, gridTop - gridHeight * 0.5f}, {W - 24, gridHeight},
                           std::to_string(names.size()) + " sprites");
    // Cells are at least 98 units wide unless the minimum of six columns squeezes them: W = 1040
    // gives 980 / 98 = 10 columns.
    const int columns = std::max(6, static_cast<int>((W - 60) / 98));
    // Rounds up, so that a part-filled last row still counts: 25 names in 10 columns make (25 + 9)
    // / 10 = 3 rows.
    const int rows = (static_cast<int>(names.size()) + columns - 1) / columns;
    // Of the 44 units taken from the height, 38 go above the first row for the caption and 6 stay
    // free below the last.
    const float cellW = (W - 60) / columns, cellH = (gridHeight - 44) / rows;
    for (std::size_t i = 0; i < names.size(); ++i) {
        const int c = static_cast<int>(i) % columns, r = static_cast<int>(i) / columns;
        const glm::vec2 cell(-((W - 60) * 0.5f) + cellW * (c + 0.5f),
                             gridHeight * 0.5f - 38 - cellH * (r + 0.5f));
        GameObject* holder = b.Object("Cell" + std::to_string(i), grid->gameObject(), cell);
        // The picture ends 18 units above the cell's bottom edge. That clears the name, which is
        // 14 high and centred 8 above the edge, so it reaches up to 15.
        Thumbnail(b, names[i], holder, {0, 7}, {cellW - 12, cellH - 22}, 4);
        Label* name = b.LabelAt("Name", holder, names[i], {0, -cellH * 0.5f + 8}, 12, 5);
        name->overflowMethod = Label::Overflow::ShrinkContent;
        name->SetDimensions(static_cast<int>(cellW - 4), 14);
    }
}

// Fonts: the three grades on a dark card, the others below.
void BuildFonts(const WidgetBuilder& b, GameObject* f, float colW, float fy) {
    // The card spans fy - 42 to fy - 166, just under the caption. The labels on it are its
    // children, so their y values count from the card's centre.
    Sprite* card = b.SpriteAt("GradeCard", f, "panel_dark", {0, fy - 104}, {colW - 30, 124}, 2);
    GameObject* c = card->gameObject();
    SpreadRow({b.LabelAt("OK", c, "OK", {0, 24}, 40, 4, "GradeOK", glm::vec4(1.0f)),
               b.LabelAt("GOOD", c, "GOOD", {0, 24}, 40, 4, "GradeGood", glm::vec4(1.0f)),
               b.LabelAt("PERFECT", c, "PERFECT", {0, 24}, 36, 4, "GradePerfect", glm::vec4(1.0f))},
              colW - 40);
    SpreadRow({b.LabelAt("BIEN", c, "BIEN", {0, -30}, 30, 4, "GradeGood", glm::vec4(1.0f)),
               b.LabelAt("PARFAIT", c, "PARFAIT!", {0, -30}, 30, 4, "GradePerfect", glm::vec4(1.0f))},
              colW - 40);
    Label* sample = b.LabelAt("Interface", f, "Interface 1:05:50  x1.25", {0, fy - 192}, 24, 4);
    sample->overflowMethod = Label::Overflow::ShrinkContent;
    sample->width = static_cast<int>(colW - 30);
    Sprite* sky = b.SpriteAt("Sky", f, "bar_fill", {0, fy - 238}, {colW - 40, 46}, 2);
    sky->color = {0.55f, 0.8f, 1.0f, 1.0f};
    Label* outline = b.LabelAt("Outline", sky->gameObject(), "InterfaceOutline 12345", {0, 0}, 24, 4,
                               "InterfaceOutline", glm::vec4(1.0f));
    outline->overflowMethod = Label::Overflow::ShrinkContent;
    outline->width = static_cast<int>(colW - 60);
    b.LabelAt("TitleFont", f, "You Win!", {0, fy - 290}, 34, 4, "Title", glm::vec4(1.0f));
}

// Text: French, Arabic right-aligned in a box, and the three alignments.
void BuildTexts(const WidgetBuilder& b, GameObject* t, float colW, float fy) {
    const int boxW = static_cast<int>(colW - 44);
    Label* french =
        b.LabelAt("French", t,
                  "Veux tu acheter le chapeau ?\nSon prix est de 150 cupcakes ! Noël, été, où, ça "
                  "va, Français, fácil, Über.",
                  {0, fy - 42}, 18, 4);
    french->overflowMethod = Label::Overflow::ShrinkContent;
    french->SetDimensions(boxW, 68);
    // Hung by its top edge, the box covers fy - 42 to fy - 110 and stops 6 units short of the
    // Arabic box below.
    french->pivot = Pivot::Top;
    french->alignment = Label::Alignment::Left;
    Sprite* arBox =
        b.SpriteAt("ArabicBox", t, "objective_back", {0, fy - 158}, {static_cast<float>(boxW + 16), 84}, 2);
    // The strings are already in display order, so right alignment is all that is added for
    // Arabic: both lines end at the same edge, 20 units inside the box.
    for (auto [name, text, y, size] : {std::tuple{"ArabicHello", kArabicHello, 16.0f, 26},
                                       std::tuple{"ArabicCupcakes", kArabicCupcakes, -18.0f, 22}}) {
        Label* ar = b.LabelAt(name, arBox->gameObject(), text, {0, y}, size, 4);
        ar->overflowMethod = Label::Overflow::ClampContent;
        ar->SetDimensions(boxW - 24, 36);
        ar->alignment = Label::Alignment::Right;
    }
    Label* langs = b.LabelAt("Languages", t, std::string("English Français Deutsch Español ") + kArabicName,
                             {0, fy - 218}, 19, 4);
    langs->overflowMethod = Label::Overflow::ShrinkContent;
    langs->SetDimensions(boxW, 24);
    Sprite* alignBox =
        b.SpriteAt("AlignBox", t, "objective_back", {0, fy - 276}, {static_cast<float>(boxW + 16), 84}, 2);
    for (auto [name, align, y] : {std::tuple{"Left", Label::Alignment::Left, 22.0f},
                                  std::tuple{"Center", Label::Alignment::Center, 0.0f},
                                  std::tuple{"Right", Label::Alignment::Right, -22.0f}}) {
        Label* l = b.LabelAt(name, alignBox->gameObject(), std::string(name) + " aligned", {0, y}, 17, 4);
        l->overflowMethod = Label::Overflow::ClampContent;
        l->SetDimensions(boxW - 24, 22);
        l->alignment = align;
        l->color = {0.2f, 0.45f, 0.8f, 1.0f};
    }
}

// Button states and a disabled offer.
void BuildButtonStates(const WidgetBuilder& b, GameObject* w, float colW, float fy) {
    const char* states[] = {"Normal", "Hover", "Pressed", "Disabled"};
    // Four equal slots between margins of 18. With colW = 396, bw is 90, the first centre is -198
    // + 18 + 45 = -135, and the 84-wide sprites stand 6 apart.
    const float bw = (colW - 36) / 4;
    for (int i = 0; i < 4; ++i) {
        Sprite* s = b.SpriteAt(states[i], w, "button_green", {-colW * 0.5f + 18 + bw * (i + 0.5f), fy - 70},
                               {bw - 6, 54}, 3);
        auto* button = s->gameObject()->AddComponent<Button>();
        button->hoverSprite = "button_blue";
        button->pressedSprite = "button_orange";
        Label* l = b.LabelAt("Label", s->gameObject(), states[i], {0, 2}, 16, 4, "InterfaceOutline",
                             glm::vec4(1.0f));
        l->overflowMethod = Label::Overflow::ShrinkContent;
        l->SetDimensions(static_cast<int>(bw - 22), 24);
        // Hover and Pressed are set by hand, so that they show with no pointer on the button.
        // Normal stays as created, and Disabled uses the enabled flag rather than a state.
        if (i == 1) button->SetState(Button::State::Hover);
        if (i == 2) button->SetState(Button::State::Pressed);
        if (i == 3) button->isEnabled = false;
    }
    const float rowY = fy - 146;
    // BuildFadesAndFills works out this sprite's right edge again from the same 18 and 132, and
    // uses the same row height; change them together.
    Sprite* offer = b.SpriteAt("Offer", w, "multiplierActive2", {-colW * 0.5f + 18 + 66, rowY}, {132, 66}, 3);
    auto* offerButton = offer->gameObject()->AddComponent<Button>();
    offerButton->disabledSprite = "multiplierInactive2";
    offerButton->isEnabled = false;
    b.LabelAt("LabelTimer", offer->gameObject(), "9:59", {0, -14}, 14, 4, "InterfaceOutline",
              glm::vec4(1.0f));
}

// A faded panel: its alpha fades the star and the label inside it. Then a gauge and a bar, filled in part.
void BuildFadesAndFills(const WidgetBuilder& b, GameObject* w, float colW, float fy) {
    const float rowY = fy - 146;
    // The edges of the two neighbours: the offer's right, and the gauge's left, counted from its
    // 72-wide ring. With colW = 396 they are -48 and 96, so the faded panel is centred at 24.
    const float offerRight = -colW * 0.5f + 18 + 132, gaugeLeft = colW * 0.5f - 66 - 36;
    auto* faded = b.Object("FadedPanel", w, {(offerRight + gaugeLeft) * 0.5f, rowY})->AddComponent<Panel>();
    faded->alpha = 0.35f;
    b.SpriteAt("Star", faded->gameObject(), "star", {0, 8}, {54, 54}, 4);
    b.LabelAt("Label", faded->gameObject(), "alpha 0.35", {0, -30}, 14, 5);

    Sprite* gauge = b.SpriteAt("Gauge", w, "jump_fill", {colW * 0.5f - 66, rowY}, {66, 66}, 4);
    gauge->type = Sprite::Type::Filled;
    gauge->fillAmount = 0.65f;
    b.SpriteAt("Ring", gauge->gameObject(), "jump_ring", {0, 0}, {72, 72}, 5);

    Sprite* bar = b.SpriteAt("Bar", w, "bar_back", {0, fy - 206}, {colW - 36, 30}, 3);
    Sprite* fill = b.SpriteAt("Fill", bar->gameObject(), "bar_fill", {0, 0}, {colW - 46, 22}, 4);
    fill->type = Sprite::Type::Filled;
    fill->fillDirection = Sprite::FillDirection::Horizontal;
    // The percentage printed on the bar is fixed text and has to be changed together with this
    // value.
    fill->fillAmount = 0.6f;
    b.LabelAt("Percent", bar->gameObject(), "60%", {0, 1}, 14, 5);
}

// A scroll view: a row of cupcakes and hearts cut by its window. Then a pulsing tween.
void BuildScrollAndTween(const WidgetBuilder& b, GameObject* w, float colW, float fy) {
    const float viewW = colW - 48;
    // A sibling of the scroll view rather than its child, so the view's clipping does not apply to
    // it. It shows 6 units beyond the window at each side and 2 above and below.
    b.SpriteAt("Frame", w, "bar_back", {0, fy - 258}, {colW - 36, 64}, 2)->color = {0.85f, 0.9f, 1.0f, 1.0f};
    GameObject* scrollGo = b.Object("ScrollView", w, {0, fy - 258});
    auto* scrollPanel = scrollGo->AddComponent<Panel>();
    scrollPanel->clipping = true;
    scrollPanel->SetDimensions(static_cast<int>(viewW), 60);
    scrollPanel->depth = 1;
    scrollGo->AddComponent<ScrollView>();
    // Items are 46 wide with centres 54 apart, the first starting 3 units inside the window. The
    // last ends 26 + 594 + 23 = 643 units from the window's left edge, so a narrower window cuts
    // the row and leaves something to scroll to.
    for (int i = 0; i < 12; ++i)
        b.SpriteAt("Item" + std::to_string(i), scrollGo, i % 2 ? "heart" : "cupcake",
                   {-viewW * 0.5f + 26 + i * 54.0f, 0}, {46, 46}, 3);

    Sprite* pulse = b.SpriteAt("Pulse", w, "gift", {colW * 0.5f - 50, fy - 310}, {48, 48}, 4);
    auto* tween = pulse->gameObject()->AddComponent<TweenScale>();
    tween->from = glm::vec3(0.9f);
    tween->to = glm::vec3(1.1f);
    tween->duration = 0.6f;
    tween->style = Tweener::Style::PingPong;
    tween->ease = engine::Ease::InOutSine;
    // The text box ends 89 units short of the column's right edge. The gift at its largest scale
    // begins about 76 short of it, so the two do not touch.
    Label* hint = b.LabelAt("Hint", w, "a scroll view, fills and a tween", {-34, fy - 310}, 15, 4);
    hint->overflowMethod = Label::Overflow::ShrinkContent;
    hint->width = static_cast<int>(colW - 110);
}

}  // namespace

void BuildWidgetGallery(engine::Scene& scene) {
    WidgetBuilder b{scene};
    scene.CreateObject("Main Camera");
    GameObject* root = UIRoot::Create(scene);
    const float W = UIRoot::kVirtualHeight * UIRoot::Aspect();
    const float H = UIRoot::kVirtualHeight;
    const float left = -W * 0.5f, top = H * 0.5f;

    Sprite* back = b.SpriteAt("Background", root, "white", {0, 0}, {W + 4, H + 4}, -10);
    back->color = {0.93f, 0.95f, 1.0f, 1.0f};
    b.LabelAt("Heading", root, "Cupcake Skate: widget gallery", {0, top - 26}, 30, 5, "Title",
              glm::vec4(1.0f));

    // The heading keeps the top 52 units and the grid takes 45% of the height. The columns get
    // what is left, less a strip of 8 above them and another below.
    const float gridTop = top - 52, gridHeight = H * 0.45f;
    BuildSpriteGrid(b, root, W, gridTop, gridHeight);

    // Three columns below: fonts, texts, widgets.
    const float lowTop = gridTop - gridHeight - 8, lowHeight = lowTop + H * 0.5f - 8;
    // 24 is the two outer margins and 20 the two gaps between columns. W = 1064 gives colW = 340
    // and column centres at -350, 0 and 350.
    const float colW = (W - 24 - 20) / 3;
    auto column = [&](int i) { return left + 12 + colW * (i + 0.5f) + 10 * i; };
    const float lowY = lowTop - lowHeight * 0.5f;
    const float fy = lowHeight * 0.5f;  // top of a column, in its own units
    BuildFonts(b, Section(b, "Fonts", root, {column(0), lowY}, {colW, lowHeight}, "Fonts")->gameObject(),
               colW, fy);
    BuildTexts(
        b, Section(b, "Texts", root, {column(1), lowY}, {colW, lowHeight}, "French and Arabic")->gameObject(),
        colW, fy);
    // Widgets: button states, a disabled offer, a faded panel, fills, a scroll view and a tween.
    GameObject* w =
        Section(b, "Widgets", root, {column(2), lowY}, {colW, lowHeight}, "Widgets")->gameObject();
    BuildButtonStates(b, w, colW, fy);
    BuildFadesAndFills(b, w, colW, fy);
    BuildScrollAndTween(b, w, colW, fy);
}

}  // namespace game
