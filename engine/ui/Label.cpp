/*
 * Lays out text for its overflow mode and turns the placed glyphs into quads. Layout caches its
 * result against the fields it depends on, and Size, LineOrigin and Fill all start from it, so
 * they agree on the same lines. LineOrigin adds rectangle, pivot and alignment; Fill adds the
 * world transform, raster size and colours. The layout lives in mutable members, so const calls
 * can write to the label, and a reference from Layout shows new contents once a field has changed
 * and Layout runs again.
 */
#include "engine/ui/Label.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/DrawList.h"
#include "engine/ui/UIRoot.h"

namespace engine::ui {

const TextLayout& Label::Layout() const {
    // Compared in place, and copied only when it changed: most labels keep their text from frame to frame.
    if (valid_ && key_.text == text && key_.font == font && key_.fontSize == fontSize && key_.width == width &&
        key_.height == height && key_.overflow == overflowMethod && key_.spacingX == spacingX &&
        key_.spacingY == spacingY && key_.scale == textScale)
        return layout_;
    // Each input of the layout has to be in Key, in the comparison above and in this copy; one
    // left out would let a stale layout survive its change.
    key_.text = text;
    key_.font = font;
    key_.fontSize = fontSize;
    key_.width = width;
    key_.height = height;
    key_.overflow = overflowMethod;
    key_.spacingX = spacingX;
    key_.spacingY = spacingY;
    key_.scale = textScale;
    valid_ = true;
    Font* f = Fonts::Get(font);
    // ShrinkContent without a width has nothing to shrink to: the text is then neither wrapped nor
    // shrunk.
    const bool shrinks = overflowMethod == Overflow::ShrinkContent && width > 0;
    // A shrinking label without a height keeps its lines and shrinks to its width.
    const bool wraps = overflowMethod != Overflow::ResizeFreely && width > 0 && !(shrinks && height <= 0);
    const float maxWidth = wraps ? static_cast<float>(width) : 0.0f;
    const float size = static_cast<float>(fontSize) * textScale;
    f->Layout(layout_, text, size, maxWidth, spacingX, spacingY, !shrinks);
    if (shrinks) {
        auto fits = [&](const TextLayout& l) {
            return l.size.x <= width + 0.01f && (height <= 0 || l.size.y <= height + 0.01f);
        };
        if (!fits(layout_)) {
            // The largest size that fits, to a tenth of a unit; the trials' lists are kept for the next time.
            thread_local TextLayout best, trial;
            // Bisection between lo, whose layout is in best, and hi, a size that did not fit. From
            // size 32 the gap of 31 is halved nine times, to about 0.06. When even size 1 is too
            // big, no trial replaces best and the text is shown at size 1, overflowing its box.
            float lo = 1.0f, hi = size;
            f->Layout(best, text, lo, maxWidth, spacingX, spacingY, false);
            while (hi - lo > 0.1f) {
                const float mid = (lo + hi) * 0.5f;
                f->Layout(trial, text, mid, maxWidth, spacingX, spacingY, false);
                if (fits(trial)) {
                    lo = mid;
                    std::swap(best, trial);
                } else {
                    hi = mid;
                }
            }
            std::swap(layout_, best);
        }
    } else if (overflowMethod == Overflow::ClampContent && height > 0) {
        int keep = 0;
        float h = 0.0f;
        for (std::size_t i = 0; i < layout_.lines.size(); ++i) {
            // The part in brackets is the height of one line, and bottom is how far line i reaches
            // below the top of the block. With three lines, size.y 100 and lineHeight 35, a line
            // is 30 high and the bottoms are 30, 65 and 100, so a height of 70 keeps two lines.
            const float bottom = (layout_.size.y - (layout_.lines.size() - 1) * layout_.lineHeight) +
                                 static_cast<float>(i) * layout_.lineHeight;
            if (bottom > height + 0.01f) break;
            h = bottom;
            keep = static_cast<int>(i) + 1;
        }
        if (keep < static_cast<int>(layout_.lines.size())) {
            // The cut relies on glyphs being stored in line order: those past the range of the
            // last kept line go. With no line kept, the layout ends up empty with size zero.
            const int glyphs = keep > 0 ? layout_.lines[keep - 1].first + layout_.lines[keep - 1].count : 0;
            layout_.lines.resize(keep);
            layout_.glyphs.resize(glyphs);
            // The widest line may be among those dropped, so the width is measured again.
            layout_.size.x = 0.0f;
            for (const TextLine& l : layout_.lines) layout_.size.x = std::max(layout_.size.x, l.width);
            layout_.size.y = h;
        }
    }
    return layout_;
}

// A fixed box reports its set width and height even when the text is smaller; a dimension of zero
// falls back to the printed one.
glm::vec2 Label::Size() const {
    const glm::vec2 printed = Layout().size;
    switch (overflowMethod) {
        case Overflow::ResizeFreely:
            return printed;
        case Overflow::ResizeHeight:
            return {width > 0 ? static_cast<float>(width) : printed.x, printed.y};
        default:
            return {width > 0 ? static_cast<float>(width) : printed.x,
                    height > 0 ? static_cast<float>(height) : printed.y};
    }
}

Label::Alignment Label::EffectiveAlignment() const {
    if (alignment != Alignment::Automatic) return alignment;
    const int side = PivotSides(pivot).x;
    return side < 0 ? Alignment::Left : side > 0 ? Alignment::Right : Alignment::Center;
}

// The index must be that of an existing line; it is not checked.
glm::vec2 Label::LineOrigin(int line) const {
    const TextLayout& l = Layout();
    const glm::vec4 r = LocalRect();
    const float boxH = r.w - r.y;
    // The block of lines sits at the top, middle or bottom of the rectangle, as the pivot does.
    const int vside = PivotSides(pivot).y;
    const float slack = boxH - l.size.y;
    // Local y runs upwards, so r.w is the top edge. Centred in a rectangle from -20 to 20, text 30
    // high has slack 10 and top 15, and an ascent of 24 puts the first baseline at -9. Text taller
    // than the box has negative slack and sticks out equally at both ends.
    const float top = vside > 0 ? r.w : vside < 0 ? r.y + l.size.y : r.w - slack * 0.5f;
    const float baseline = top - l.ascent - line * l.lineHeight;
    const float lineWidth = l.lines[line].width;
    float x = r.x;
    switch (EffectiveAlignment()) {
        case Alignment::Center:
            x = (r.x + r.z - lineWidth) * 0.5f;
            break;
        case Alignment::Right:
            x = r.z - lineWidth;
            break;
        default:
            break;
    }
    return {x, baseline};
}

void Label::Fill(DrawList& out, float finalAlpha, bool rasterize) {
    const TextLayout& l = Layout();
    if (l.glyphs.empty()) return;
    Font* font = Fonts::Get(this->font);
    const FontStyle& style = font->Style();
    const glm::mat4 m = transform().LocalToWorld();
    auto world = [&](float x, float y) { return glm::vec3(m * glm::vec4(x, y, 0.0f, 1.0f)); };

    // How many pixels a unit of this label covers on screen picks the raster size.
    float pixelSize = l.fontSize;
    if (UIRoot* root = Root()) {
        const float rootScale = std::abs(root->transform().LossyScale().y);
        // Only the scale relative to the root counts here. A font size of 32 on a label at twice
        // the root's scale, with 1.5 pixels per unit, is rastered at 96.
        const float scale = rootScale > 0 ? std::abs(transform().LossyScale().y) / rootScale : 1.0f;
        pixelSize = l.fontSize * scale * root->PixelsPerUnit();
    }
    const float unitsPerFont = l.fontSize;  // virtual units per em

    const glm::vec3 tint = glm::vec3(color * stateTint);
    const float fontHeight = l.size.y - (l.lines.size() - 1) * l.lineHeight;
    enum Layer { Shadow, Outline, Fill };
    const bool hasOutline = style.outline > 0.0f;
    const bool hasShadow = style.shadowColor.a > 0.0f;
    // Each layer covers the whole text before the next one starts, so the shadow or outline of a
    // letter cannot land on the fill of its neighbour.
    for (Layer layer : {Shadow, Outline, Fill}) {
        if (layer == Shadow && !hasShadow) continue;
        if (layer == Outline && !hasOutline) continue;
        const bool useOutline = layer == Outline || (layer == Shadow && hasOutline);
        glm::vec4 top, bottom;
        if (layer == Shadow) {
            top = bottom = style.shadowColor;
        } else if (layer == Outline && !style.outlineTinted) {
            top = bottom = style.outlineColor;
        } else {
            top = glm::vec4(glm::vec3(style.top) * tint, style.top.a);
            bottom = glm::vec4(glm::vec3(style.bottom) * tint, style.bottom.a);
        }
        // The fade goes into alpha before premultiplying, so that the colour channels are scaled
        // by the faded alpha too.
        top = Premultiply(glm::vec4(glm::vec3(top), top.a * finalAlpha * stateTint.a));
        bottom = Premultiply(glm::vec4(glm::vec3(bottom), bottom.a * finalAlpha * stateTint.a));
        // The shadow offset is a fraction of the font size: 0.05 at size 32 moves it by 1.6 units.
        const glm::vec2 shift = layer == Shadow ? style.shadowOffset * unitsPerFont : glm::vec2(0.0f);

        for (std::size_t li = 0; li < l.lines.size(); ++li) {
            const glm::vec2 origin = LineOrigin(static_cast<int>(li)) + shift;
            const TextLine& line = l.lines[li];
            const float lineTop = origin.y + l.ascent;
            for (int gi = line.first; gi < line.first + line.count; ++gi) {
                const PlacedGlyph& g = l.glyphs[gi];
                if (g.code == U' ' || g.code == U'\t') continue;
                float x0, y1, x1, y0;
                glm::vec4 uv(0.0f);
                if (rasterize) {
                    const GlyphImage* img = font->Raster(g.face, g.code, pixelSize, useOutline);
                    if (!img) continue;
                    // Converts raster pixels to label units by the image's own pixelSize. An image
                    // made at 64 for a font size of 32 gives k 0.5, so 40 pixels cover 20 units.
                    const float k = unitsPerFont / img->pixelSize;
                    x0 = origin.x + g.x + img->offset.x * k;
                    y1 = origin.y + img->offset.y * k;
                    x1 = x0 + img->size.x * k;
                    y0 = y1 - img->size.y * k;
                    uv = img->uv;
                    out.currentTexture = {TextureRef::Kind::Glyph, img->page};
                } else {
                    // Null drawing: one box per letter over its advance and the line's height.
                    x0 = origin.x + g.x;
                    x1 = x0 + g.advance;
                    y1 = lineTop;
                    y0 = lineTop - fontHeight;
                    out.currentTexture = {TextureRef::Kind::Glyph, 0};
                }
                // The gradient runs over the line's height, so all letters of a line share it.
                auto at = [&](float y) {
                    // Runs from 0 at the line's top to 1 one fontHeight below; parts of a glyph
                    // beyond that span keep the end colours.
                    const float t = std::clamp((lineTop - y) / std::max(fontHeight, 1e-3f), 0.0f, 1.0f);
                    return top + (bottom - top) * t;
                };
                out.Quad(world(x0, y0), world(x0, y1), world(x1, y1), world(x1, y0), uv, at(y0), at(y1));
            }
        }
    }
}

}  // namespace engine::ui
