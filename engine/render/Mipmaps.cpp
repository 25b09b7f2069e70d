#include "engine/render/Mipmaps.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

#include <epoxy/gl.h>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace engine {
namespace {

// The software driver's blit filter, which these levels match: texel positions in 1/256ths, rounded, and
// each lerp on 8-bit values rounded to the nearest.
int Lerp(int a, int b, int weight) { return a + (((b - a) * weight + 0x80) >> 8); }

// Where each pixel of a level `to` wide reads the level above, `from` wide: its two texels and the weight
// of the second (of 256), sampled at the pixel's centre with the edges clamped.
struct Taps {
    std::vector<int> first, second, weight;
};

Taps TapsFor(int from, int to) {
    Taps t;
    for (int i = 0; i < to; ++i) {
        const float u = (static_cast<float>(i) + 0.5f) / static_cast<float>(to) * static_cast<float>(from);
        const int fixed = static_cast<int>(std::nearbyint(u * 256.0f)) - 128;
        t.first.push_back(std::clamp(fixed >> 8, 0, from - 1));
        t.second.push_back(std::clamp((fixed >> 8) + 1, 0, from - 1));
        t.weight.push_back(fixed & 255);
    }
    return t;
}

}  // namespace

void HalveRgba(int width, int height, const std::uint8_t* in, std::uint8_t* out) {
    const int w = std::max(1, width / 2), h = std::max(1, height / 2);
    const std::size_t stride = static_cast<std::size_t>(width) * 4;
    if (width == w * 2 && height == h * 2) {
        // Every weight a half: the lerps reduce to rounded averages.
        for (int y = 0; y < h; ++y) {
            const std::uint8_t* a = in + 2 * y * stride;
            const std::uint8_t* b = a + stride;
            std::uint8_t* o = out + static_cast<std::size_t>(y) * w * 4;
            int x = 0;
#ifdef __SSE2__
            // Four pixels at a time: the even and odd texels of each row averaged, then the two rows.
            const auto pairs = [](const std::uint8_t* row) {
                const __m128 lo = _mm_castsi128_ps(_mm_loadu_si128(reinterpret_cast<const __m128i*>(row)));
                const __m128 hi = _mm_castsi128_ps(_mm_loadu_si128(reinterpret_cast<const __m128i*>(row + 16)));
                return _mm_avg_epu8(_mm_castps_si128(_mm_shuffle_ps(lo, hi, _MM_SHUFFLE(2, 0, 2, 0))),
                                    _mm_castps_si128(_mm_shuffle_ps(lo, hi, _MM_SHUFFLE(3, 1, 3, 1))));
            };
            for (; x + 4 <= w; x += 4)
                _mm_storeu_si128(reinterpret_cast<__m128i*>(o + x * 4),
                                 _mm_avg_epu8(pairs(a + x * 8), pairs(b + x * 8)));
#endif
            for (x *= 4; x < w * 4; ++x) {
                const int p = (x >> 2) * 8 + (x & 3);
                const int top = (a[p] + a[p + 4] + 1) >> 1, bottom = (b[p] + b[p + 4] + 1) >> 1;
                o[x] = static_cast<std::uint8_t>((top + bottom + 1) >> 1);
            }
        }
        return;
    }
    const Taps tx = TapsFor(width, w), ty = TapsFor(height, h);
    for (int y = 0; y < h; ++y) {
        const std::uint8_t* r0 = in + ty.first[y] * stride;
        const std::uint8_t* r1 = in + ty.second[y] * stride;
        std::uint8_t* o = out + static_cast<std::size_t>(y) * w * 4;
        for (int x = 0; x < w; ++x) {
            const int x0 = tx.first[x] * 4, x1 = tx.second[x] * 4;
            for (int c = 0; c < 4; ++c) {
                const int top = Lerp(r0[x0 + c], r0[x1 + c], tx.weight[x]);
                const int bottom = Lerp(r1[x0 + c], r1[x1 + c], tx.weight[x]);
                o[x * 4 + c] = static_cast<std::uint8_t>(Lerp(top, bottom, ty.weight[y]));
            }
        }
    }
}

MipLevels MakeMipmaps(int width, int height, const std::uint8_t* rgba) {
    MipLevels levels;
    const std::uint8_t* from = rgba;
    while (width > 1 || height > 1) {
        const int w = std::max(1, width / 2), h = std::max(1, height / 2);
        std::vector<std::uint8_t>& below = levels.emplace_back(static_cast<std::size_t>(w) * h * 4);
        HalveRgba(width, height, from, below.data());
        from = below.data();
        width = w;
        height = h;
    }
    return levels;
}

void UploadWithMipmaps(int width, int height, const std::uint8_t* rgba, const MipLevels* made) {
    MipLevels own;
    if (!made) {
        own = MakeMipmaps(width, height, rgba);
        made = &own;
    }
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    int level = 0;
    for (const std::vector<std::uint8_t>& pixels : *made) {
        width = std::max(1, width / 2);
        height = std::max(1, height / 2);
        glTexImage2D(GL_TEXTURE_2D, ++level, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    }
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_BASE_LEVEL, 0);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, level);
}

}  // namespace engine
