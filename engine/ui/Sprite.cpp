/*
 * Turns one atlas picture into triangles and quads: a share of it for a partial fill, nine parts
 * when it has a border, one plain quad otherwise. Sizes left at 0 are worked out from the atlas
 * entry, and a name the atlas lacks gets the placeholder's entry, so drawing needs no separate
 * path for it. Fill works in the widget's local rectangle with y up, and only its small helpers
 * turn that into world positions and atlas uv.
 */
#include "engine/ui/Sprite.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/DrawList.h"
#include "engine/ui/SpriteAtlas.h"

namespace engine::ui {

glm::vec2 Sprite::Size() const {
    // Has is asked before Get, so that measuring an unknown name does not log Get's warning.
    if (width > 0 && height > 0) return Widget::Size();
    const glm::vec2 natural = SpriteAtlas::Instance().Has(spriteName)
                                  ? SpriteAtlas::Instance().Get(spriteName).size
                                  : SpriteAtlas::Instance().Placeholder().size;
    // A natural size of 200 by 100 with width 50 gives a height of 100 * 50 / 200 = 25.
    if (width > 0) return {static_cast<float>(width), natural.y * width / natural.x};
    if (height > 0) return {natural.x * height / natural.y, static_cast<float>(height)};
    return natural;
}

void Sprite::MakePixelPerfect() {
    // For an unknown name this is the placeholder's size, so the widget becomes 64 by 64.
    const glm::vec2 natural = SpriteAtlas::Instance().Get(spriteName).size;
    width = static_cast<int>(std::lround(natural.x));
    height = static_cast<int>(std::lround(natural.y));
}

bool Sprite::HasSprite() const {
    return SpriteAtlas::Instance().Has(spriteName);
}

void Sprite::Fill(DrawList& out, float finalAlpha, bool rasterize) {
    const SpriteAtlas::Entry& e = SpriteAtlas::Instance().Get(spriteName);
    // An entry without a place has page -1; page 0 is then named instead of a negative index.
    out.currentTexture = {TextureRef::Kind::Sprite, std::max(e.page, 0)};
    const glm::vec4 rgba = Premultiply(glm::vec4(glm::vec3(color * stateTint), finalAlpha * stateTint.a));
    const glm::vec4 r = LocalRect();
    const glm::mat4 m = transform().LocalToWorld();
    auto world = [&](float x, float y) { return glm::vec3(m * glm::vec4(x, y, 0.0f, 1.0f)); };
    // The entry's uv has the picture's top row in y and its bottom row in w, so fy = 0 must give w
    // and fy = 1 must give y.
    auto uvAt = [&](float fx, float fy) {  // fractions of the sprite, y up
        return glm::vec2(e.uv.x + (e.uv.z - e.uv.x) * fx, e.uv.w + (e.uv.y - e.uv.w) * fy);
    };
    auto quad = [&](float x0, float y0, float x1, float y1, float u0, float v0, float u1, float v1) {
        // u/v here are fractions of the sprite (v up); the list wants atlas uv with v0 on top.
        const glm::vec2 a = uvAt(u0, v0), b = uvAt(u1, v1);
        out.Quad(world(x0, y0), world(x0, y1), world(x1, y1), world(x1, y0), {a.x, b.y, b.x, a.y}, rgba,
                 rgba);
    };

    // A full or overfull sprite goes on to the ordinary drawing below, while a partial one is cut
    // from the whole picture without regard to its border.
    if (type == Type::Filled && fillAmount < 1.0f) {
        const float f = std::clamp(fillAmount, 0.0f, 1.0f);
        if (f <= 0.0f) return;
        if (fillDirection == FillDirection::Horizontal) {
            // The uv is cut along with the rectangle, so the picture is revealed and not squeezed:
            // 200 wide at f = 0.25 draws x 0 to 50 with u 0 to 0.25, or inverted 150 to 200 with u
            // 0.75 to 1.
            if (!invert)
                quad(r.x, r.y, r.x + (r.z - r.x) * f, r.w, 0, 0, f, 1);
            else
                quad(r.z - (r.z - r.x) * f, r.y, r.z, r.w, 1 - f, 0, 1, 1);
        } else if (fillDirection == FillDirection::Vertical) {
            if (!invert)
                quad(r.x, r.y, r.z, r.y + (r.w - r.y) * f, 0, 0, 1, f);
            else
                quad(r.x, r.w - (r.w - r.y) * f, r.z, r.w, 0, 1 - f, 1, 1);
        } else {
            // A fan from the centre, clockwise from the top (anticlockwise when inverted).
            const glm::vec2 c((r.x + r.z) * 0.5f, (r.y + r.w) * 0.5f),
                half((r.z - r.x) * 0.5f, (r.w - r.y) * 0.5f);
            auto edge = [&](float angle) {  // point of the rectangle's edge in this direction
                const glm::vec2 d(std::sin(angle), std::cos(angle));
                const float t = std::min(std::abs(d.x) > 1e-6f ? 1.0f / std::abs(d.x) : 1e9f,
                                         std::abs(d.y) > 1e-6f ? 1.0f / std::abs(d.y) : 1e9f);
                return glm::vec2(d.x * t, d.y * t);  // in half-size units, within [-1, 1]
            };
            auto vertex = [&](glm::vec2 unit) {
                const glm::vec2 p = c + unit * half;
                const glm::vec2 uv = uvAt(unit.x * 0.5f + 0.5f, unit.y * 0.5f + 0.5f);
                return UIVertex{world(p.x, p.y), uv, rgba};
            };
            // A full turn would take 48 steps, so no slice is wider than 7.5 degrees; a quarter
            // takes 12.
            const int steps = std::max(2, static_cast<int>(std::ceil(f * 48)));
            const float total = f * 2.0f * 3.14159265f * (invert ? -1.0f : 1.0f);
            const UIVertex centre = vertex({0.0f, 0.0f});
            glm::vec2 prev = edge(0.0f);
            for (int i = 1; i <= steps; ++i) {
                const glm::vec2 next = edge(total * i / steps);
                out.Triangle(centre, vertex(prev), vertex(next));
                prev = next;
            }
        }
        return;
    }

    const glm::vec4 b = e.border;
    const float w = r.z - r.x, h = r.w - r.y;
    // The size test also guards the divisions by e.size below.
    if (b == glm::vec4(0.0f) || e.size.x <= 0.0f || e.size.y <= 0.0f) {
        quad(r.x, r.y, r.z, r.w, 0, 0, 1, 1);
        return;
    }
    // Nine parts: corners keep their size (shrunk together when the sprite is drawn smaller than its border).
    const float sx = std::min(1.0f, w / std::max(1e-3f, b.x + b.z));
    // Borders of 30 and 10 in a height of 20 give 0.5, so the rows are 15 and 5 and the middle is
    // empty. The small floor covers a sprite with no border on this axis.
    const float sy = std::min(1.0f, h / std::max(1e-3f, b.y + b.w));
    const float xs[4] = {r.x, r.x + b.x * sx, r.z - b.z * sx, r.z};
    const float ys[4] = {r.y, r.y + b.y * sy, r.w - b.w * sy, r.w};
    float us[4] = {0, b.x / e.size.x, 1 - b.z / e.size.x, 1};
    float vs[4] = {0, b.y / e.size.y, 1 - b.w / e.size.y, 1};
    // A middle drawn narrower than the picture's shows its centre at full size rather than squeezing it.
    auto narrow = [](float* t, float drawn, float natural) {
        if (natural <= 0.0f || drawn >= natural) return;
        const float c = (t[1] + t[2]) * 0.5f, half = (t[2] - t[1]) * 0.5f * drawn / natural;
        t[1] = c - half;
        t[2] = c + half;
    };
    narrow(us, xs[2] - xs[1], e.size.x - b.x - b.z);
    narrow(vs, ys[2] - ys[1], e.size.y - b.y - b.w);
    // Empty strips are left out: a border on the left and right only gives three quads.
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i)
            if (xs[i + 1] > xs[i] && ys[j + 1] > ys[j])
                quad(xs[i], ys[j], xs[i + 1], ys[j + 1], us[i], vs[j], us[i + 1], vs[j + 1]);
}

}  // namespace engine::ui
