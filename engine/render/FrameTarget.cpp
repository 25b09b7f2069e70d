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
    // Each pass over the rectangles is drawn once per rectangle: a merge that costs less than a quarter of
    // the pixels it joins, or any overlap, is worth one pass fewer. A rectangle that grew is checked again
    // against all the others.
    const auto worth = [](const PixelRect& a, const PixelRect& b) {
        const int joined = Area(a) + Area(b);
        return Area(Intersect(a, b)) > 0 || Area(Union(a, b)) <= joined + joined / 4;
    };
    for (bool merged = true; merged;) {
        merged = false;
        for (std::size_t i = 0; i < rects.size(); ++i)
            for (std::size_t j = i + 1; j < rects.size();) {
                if (!worth(rects[i], rects[j])) {
                    ++j;
                    continue;
                }
                rects[i] = Union(rects[i], rects[j]);
                rects.erase(rects.begin() + static_cast<std::ptrdiff_t>(j));
                merged = true;
                j = i + 1;
            }
    }
    // Past `most`, the two whose merge adds the fewest pixels merge, until `most` are left (several things
    // moving apart, as characters side by side, stay apart instead of becoming one box over all of them);
    // scattered all over, they make one box.
    constexpr std::size_t kScattered = 32;
    if (rects.size() > kScattered) {
        PixelRect all = rects.front();
        for (const PixelRect& r : rects) all = Union(all, r);
        rects.assign(1, all);
    }
    while (rects.size() > most) {
        std::size_t bi = 0, bj = 1;
        long best = -1;
        for (std::size_t i = 0; i < rects.size(); ++i)
            for (std::size_t j = i + 1; j < rects.size(); ++j) {
                const long added =
                    static_cast<long>(Area(Union(rects[i], rects[j]))) - Area(rects[i]) - Area(rects[j]);
                if (best < 0 || added < best) {
                    best = added;
                    bi = i;
                    bj = j;
                }
            }
        rects[bi] = Union(rects[bi], rects[bj]);
        rects.erase(rects.begin() + static_cast<std::ptrdiff_t>(bj));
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
