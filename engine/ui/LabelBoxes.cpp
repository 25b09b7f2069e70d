/*
 * Measures the rectangles that printed text covers on screen and reports those that leave it or
 * overlap. Visible walks the objects of each root depth first through Collect, which keeps the
 * labels that Printed can measure. Problems works on the finished list alone and needs no live
 * labels. Printed joins the boxes of all lines into one, so the empty end of a short line counts
 * as covered.
 */
#include "engine/ui/LabelBoxes.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/Label.h"
#include "engine/ui/UIRoot.h"

namespace engine::ui {
namespace {

constexpr float kInvisibleAlpha = 0.05f;

std::string PathOf(const Transform& t) {
    std::string path = t.gameObject()->name;
    for (const Transform* p = t.Parent(); p; p = p->Parent()) path = p->gameObject()->name + "/" + path;
    return path;
}

void Collect(GameObject& go, std::vector<LabelBox>& out) {
    // An inactive or destroyed object ends the walk here, so its children are left out as well.
    if (!go.ActiveInHierarchy() || go.IsDestroyed()) return;
    for (Label* label : go.GetComponents<Label>()) {
        if (!label->Visible() || label->FinalAlpha() < kInvisibleAlpha || label->text.empty()) continue;
        LabelBox box;
        if (!LabelBoxes::Printed(*label, box.rect)) continue;
        const glm::vec2 screen(UIRoot::ScreenSize());
        if (box.rect.z <= 0 || box.rect.w <= 0 || box.rect.x >= screen.x || box.rect.y >= screen.y)
            continue;  // wholly off screen: waiting to slide in
        box.path = PathOf(label->transform());
        box.text = label->text;
        out.push_back(std::move(box));
    }
    for (Transform* child : go.transform().Children()) Collect(*child->gameObject(), out);
}

}  // namespace

bool LabelBoxes::Printed(const Label& label, glm::vec4& rect) {
    UIRoot* root = label.Root();
    const TextLayout& l = label.Layout();
    if (!root || l.lines.empty() || l.glyphs.empty()) return false;
    const float fontHeight = l.size.y - (l.lines.size() - 1) * l.lineHeight;
    const glm::mat4 m = label.transform().LocalToWorld();
    rect = {1e30f, 1e30f, -1e30f, -1e30f};
    for (std::size_t i = 0; i < l.lines.size(); ++i) {
        // Blank lines would otherwise stretch the rectangle by their empty row.
        if (l.lines[i].width <= 0.0f) continue;
        const glm::vec2 origin = label.LineOrigin(static_cast<int>(i));
        const float top = origin.y + l.ascent;
        for (glm::vec2 c :
             {glm::vec2(origin.x, top), glm::vec2(origin.x + l.lines[i].width, top - fontHeight)}) {
            const glm::vec2 p = root->WorldToScreen(glm::vec3(m * glm::vec4(c, 0.0f, 1.0f)));
            rect = {std::min(rect.x, p.x), std::min(rect.y, p.y), std::max(rect.z, p.x),
                    std::max(rect.w, p.y)};
        }
    }
    // Half a pixel or less in either direction counts as nothing printed. If no line had any
    // width, the rectangle is still inverted from its starting values and fails here too.
    return rect.z - rect.x > 0.5f && rect.w - rect.y > 0.5f;
}

std::vector<LabelBox> LabelBoxes::Visible() {
    std::vector<LabelBox> out;
    for (UIRoot* root : UIRoot::All()) Collect(*root->gameObject(), out);
    return out;
}

std::vector<std::string> LabelBoxes::Problems(const std::vector<LabelBox>& boxes, glm::ivec2 screen,
                                              float slack) {
    std::vector<std::string> problems;
    auto show = [](const LabelBox& b) {
        char where[96];
        std::snprintf(where, sizeof where, " [%.0f,%.0f .. %.0f,%.0f]", b.rect.x, b.rect.y, b.rect.z,
                      b.rect.w);
        return b.path + " \"" + b.text + "\"" + where;
    };
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        const glm::vec4& a = boxes[i].rect;
        if (a.x < -slack || a.y < -slack || a.z > screen.x + slack || a.w > screen.y + slack)
            problems.push_back("off screen: " + show(boxes[i]));
        // Starting at i + 1 tests each pair once and never a box against itself.
        for (std::size_t j = i + 1; j < boxes.size(); ++j) {
            const glm::vec4& b = boxes[j].rect;
            // The shared length on an axis: spans 10 to 50 and 45 to 90 share 5, and separate
            // spans give a negative number. Both axes must exceed slack, so boxes that merely
            // touch along an edge pass.
            const float dx = std::min(a.z, b.z) - std::max(a.x, b.x);
            const float dy = std::min(a.w, b.w) - std::max(a.y, b.y);
            if (dx > slack && dy > slack)
                problems.push_back("overlap: " + show(boxes[i]) + " and " + show(boxes[j]));
        }
    }
    return problems;
}

}  // namespace engine::ui
