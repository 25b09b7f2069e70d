#pragma once

#include <functional>
#include <vector>

#include <glm/glm.hpp>

namespace engine {

// A rectangle of window pixels: x0, y0 (bottom left, OpenGL's convention), x1, y1 (exclusive).
using PixelRect = glm::ivec4;

// Where a frame goes: the framebuffer standing for the window (the window's own, or a kept picture that a
// partial redraw touches up) and the rectangle a partial redraw keeps every draw inside. The renderers set
// their scissors through here, so that none reaches past that rectangle.
struct FrameTarget {
    inline static unsigned framebuffer = 0;

    // Keeps drawing inside `rect` until Unlimit (the scissor is on from now).
    static void Limit(const PixelRect& rect);
    static void Unlimit();
    static bool Limited() { return limited_; }
    // Whether something covering `rect` would be drawn at all.
    static bool Touches(const PixelRect& rect);
    // The scissor to `rect` within the limit; without one, back to the limit alone (or off).
    static void Scissor(const PixelRect& rect);
    static void NoScissor();

private:
    inline static bool limited_ = false;
    inline static PixelRect limit_{0};
};

// Fewer, larger rectangles covering the same pixels: neighbours merge when that adds little area, and past
// `most` of them those whose merge adds the least area, until `most` are left.
void MergeRects(std::vector<PixelRect>& rects, std::size_t most = 8);
int Area(const PixelRect& r);

// Draws a frame over the last one inside `parts` alone, `draw` once for each with FrameTarget limited to it
// (what lies outside is left as it is). The parts are clamped to the window and merged first; past about
// half the window, `parts` is emptied and the frame drawn whole, which costs less than the parts' repeated
// geometry. Without parts (null), whole.
void DrawInParts(int width, int height, std::vector<PixelRect>* parts, const std::function<void()>& draw);

}  // namespace engine
