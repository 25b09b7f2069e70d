#include "engine/render/FrameTarget.h"

#include <algorithm>

#include <epoxy/gl.h>

namespace engine {
namespace {

PixelRect Intersect(const PixelRect& a, const PixelRect& b) {
    return {std::max(a.x, b.x), std::max(a.y, b.y), std::min(a.z, b.z), std::min(a.w, b.w)};
}

PixelRect Union(const PixelRect& a, const PixelRect& b) {
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.z, b.z), std::max(a.w, b.w)};
}

void Apply(const PixelRect& r) {
    glEnable(GL_SCISSOR_TEST);
    glScissor(r.x, r.y, std::max(0, r.z - r.x), std::max(0, r.w - r.y));
}

}  // namespace

int Area(const PixelRect& r) { return std::max(0, r.z - r.x) * std::max(0, r.w - r.y); }

void FrameTarget::Limit(const PixelRect& rect) {
    limited_ = true;
    limit_ = rect;
    Apply(limit_);
}

void FrameTarget::Unlimit() {
    limited_ = false;
    glDisable(GL_SCISSOR_TEST);
}

bool FrameTarget::Touches(const PixelRect& rect) { return !limited_ || Area(Intersect(rect, limit_)) > 0; }

void FrameTarget::Scissor(const PixelRect& rect) { Apply(limited_ ? Intersect(rect, limit_) : rect); }

void FrameTarget::NoScissor() {
    if (limited_)
        Apply(limit_);
    else
        glDisable(GL_SCISSOR_TEST);
}

void MergeRects(std::vector<PixelRect>& rects, std::size_t most) {
    rects.erase(std::remove_if(rects.begin(), rects.end(), [](const PixelRect& r) { return Area(r) <= 0; }),
                rects.end());
    // Each pass over the rectangles is drawn once per rectangle: a merge that costs less than a quarter of the
    // pixels it joins, or any overlap, is worth one pass fewer.
    for (bool merged = true; merged;) {
        merged = false;
        for (std::size_t i = 0; i < rects.size() && !merged; ++i)
            for (std::size_t j = i + 1; j < rects.size() && !merged; ++j) {
                const PixelRect u = Union(rects[i], rects[j]);
                const int joined = Area(rects[i]) + Area(rects[j]);
                if (Area(Intersect(rects[i], rects[j])) > 0 || Area(u) <= joined + joined / 4) {
                    rects[i] = u;
                    rects.erase(rects.begin() + static_cast<std::ptrdiff_t>(j));
                    merged = true;
                }
            }
    }
    if (rects.size() > most) {
        PixelRect all = rects.front();
        for (const PixelRect& r : rects) all = Union(all, r);
        rects.assign(1, all);
    }
}

void DrawInParts(int width, int height, std::vector<PixelRect>* parts, const std::function<void()>& draw) {
    if (parts) {
        for (PixelRect& r : *parts)
            r = {std::max(r.x, 0), std::max(r.y, 0), std::min(r.z, width), std::min(r.w, height)};
        MergeRects(*parts);
        long covered = 0;
        for (const PixelRect& r : *parts) covered += Area(r);
        if (covered * 2 > static_cast<long>(width) * height) parts->clear();
    }
    if (!parts || parts->empty()) {
        draw();
        return;
    }
    for (const PixelRect& r : *parts) {
        FrameTarget::Limit(r);
        draw();
    }
    FrameTarget::Unlimit();
}

}  // namespace engine
