/*
 * Keeps RGBA images in CPU memory and draws a set of named patterns from formulas. Named() finds a
 * maker, which returns a texture holding a stored painter; the first access to the pixels runs
 * that painter through Texture::Paint(). Named textures are cached and shared, so editing one
 * changes it for every holder. Writing pixels does not raise the revision: that takes a call to
 * MarkChanged().
 */
#include "engine/render/Texture.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>

#include "engine/render/Mesh.h"

namespace engine {
namespace {
constexpr float kPi = 3.14159265358979f;

// A repeatable pseudo-random value from 0 to 1: the same coordinates give the same result in every
// run. The arithmetic is unsigned because its overflow is meant to wrap, which signed integers
// don't allow.
float Hash(int x, int y) {
    unsigned h = static_cast<unsigned>(x) * 374761393u + static_cast<unsigned>(y) * 668265263u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return static_cast<float>(h & 0xffff) / 65535.0f;
}

// Splits 0xRRGGBB into channels: 0xff8a2b gives 255, 138 and 43, so about 1.0, 0.54 and 0.17.
glm::vec4 Hex(unsigned rgb, float a = 1.0f) {
    return {((rgb >> 16) & 255) / 255.0f, ((rgb >> 8) & 255) / 255.0f, (rgb & 255) / 255.0f, a};
}

using Painter = std::function<glm::vec4(float u, float v, int x, int y)>;

std::shared_ptr<Texture> Paint(int size, Painter painter, bool repeat = true) {
    auto t = std::make_shared<Texture>(size, size);
    t->repeat = repeat;
    // The lambda owns copies of size and painter, as it runs long after this function has
    // returned.
    t->PaintLater([size, painter = std::move(painter)](Texture& texture) {
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x)
                texture.SetPixel(x, y, painter((x + 0.5f) / size, (y + 0.5f) / size, x, y));
    });
    return t;
}

// Sprites for particles: white shapes with soft alpha edges, tinted by the particle colour.
glm::vec4 Alpha(float a) {
    // The clamp lets painters hand over values below 0 or above 1, which several of the shapes
    // below do.
    return {1, 1, 1, std::clamp(a, 0.0f, 1.0f)};
}

const std::map<std::string, std::function<std::shared_ptr<Texture>()>>& Makers() {
    // Built once, on the first call. Each maker returns a new texture; the sharing happens in
    // Named().
    static const std::map<std::string, std::function<std::shared_ptr<Texture>()>> makers = {
        {"checker",
         [] {
             return Paint(64, [](float u, float v, int, int) {
                 // The comparison acts as an exclusive or: quarters where just one coordinate is
                 // below 0.5 are white.
                 return ((u < 0.5f) != (v < 0.5f)) ? glm::vec4(1) : glm::vec4(0.82f, 0.82f, 0.86f, 1);
             });
         }},
        {"stripes",
         [] {
             return Paint(64, [](float u, float, int, int) {
                 return std::fmod(u * 4.0f, 1.0f) < 0.5f ? glm::vec4(1) : glm::vec4(0.75f, 0.75f, 0.8f, 1);
             });
         }},
        {"bricks",
         [] {
             return Paint(128, [](float u, float v, int x, int y) {
                 const float row = std::floor(v * 8.0f);
                 // Four bricks to a row, eight rows; odd rows move half a brick so the upright
                 // joints alternate.
                 const float uu = u * 4.0f + (static_cast<int>(row) % 2) * 0.5f;
                 const bool mortar = std::fmod(v * 8.0f, 1.0f) < 0.12f || std::fmod(uu, 1.0f) < 0.06f;
                 // Hashing the brick's column and row, not the pixel, gives each brick one even
                 // shade between 0.9 and 1.
                 const float n = 0.9f + 0.1f * Hash(static_cast<int>(uu), static_cast<int>(row));
                 return mortar ? glm::vec4(0.95f, 0.93f, 0.9f, 1) : glm::vec4(n, n * 0.97f, n * 0.95f, 1);
             });
         }},
        {"windows",
         [] {
             return Paint(128, [](float u, float v, int, int) {
                 // Two by two windows, with fu and fv running from 0 to 1 inside each.
                 const float fu = std::fmod(u * 2.0f, 1.0f), fv = std::fmod(v * 2.0f, 1.0f);
                 const bool glass = fu > 0.18f && fu < 0.82f && fv > 0.2f && fv < 0.8f;
                 if (!glass) return glm::vec4(1);
                 const bool frame = std::abs(fu - 0.5f) < 0.03f || std::abs(fv - 0.5f) < 0.03f;
                 if (frame) return glm::vec4(0.95f, 0.95f, 0.95f, 1);
                 const float shine = (fu + fv < 0.9f) ? 0.15f : 0.0f;
                 // Blue is already 1 here, so the shine takes it to 1.15; SetPixel() clamps it.
                 // Alpha gets 0 added and stays 1.
                 return Hex(0x6ec6ff) + glm::vec4(shine, shine, shine, 0);
             });
         }},
        {"road",
         [] {
             return Paint(128, [](float u, float v, int x, int y) {
                 // Integer division gives each 3 by 3 pixel block the same hash, making the grain
                 // coarser than a pixel.
                 const float n = 0.35f + 0.04f * Hash(x / 3, y / 3);
                 // The centre line runs along u, with two dashes per texture, each filling 55% of
                 // its half.
                 const bool dash = std::abs(v - 0.5f) < 0.035f && std::fmod(u * 2.0f, 1.0f) < 0.55f;
                 const bool edge = v < 0.06f || v > 0.94f;
                 if (dash) return Hex(0xfff4a8);
                 if (edge) return glm::vec4(0.92f, 0.92f, 0.9f, 1);
                 return glm::vec4(n, n, n * 1.08f, 1);
             });
         }},
        {"grass",
         [] {
             return Paint(128, [](float u, float v, int x, int y) {
                 const float n = Hash(x / 2, y / 2);
                 // Four pairs of lighter and darker strips across u, added on top of the blotches
                 // from the hash.
                 const float stripe = std::fmod(u * 4.0f, 1.0f) < 0.5f ? 0.04f : 0.0f;
                 return glm::vec4(0.42f + stripe + 0.08f * n, 0.78f + stripe + 0.1f * n, 0.32f + 0.05f * n,
                                  1);
             });
         }},
        {"wood",
         [] {
             return Paint(128, [](float u, float v, int x, int y) {
                 // Nine bands along v, bent by a sine of u. The outer 0.5 + 0.5 * sin brings the
                 // ring to 0..1, so n stays between 0.85 and 1.
                 const float ring =
                     0.5f + 0.5f * std::sin((v * 9.0f + std::sin(u * 6.0f) * 0.6f) * 2.0f * kPi);
                 const float n = 0.85f + 0.15f * ring;
                 return glm::vec4(0.78f * n, 0.55f * n, 0.32f * n, 1);
             });
         }},
        {"planks",
         [] {
             return Paint(128, [](float u, float v, int x, int y) {
                 const float row = std::floor(v * 4.0f);
                 const bool gap = std::fmod(v * 4.0f, 1.0f) < 0.06f;
                 // The fixed second argument gives a whole plank one shade; adding row to the sine
                 // shifts the grain from plank to plank.
                 const float n =
                     0.85f + 0.12f * Hash(static_cast<int>(row), 7) + 0.05f * std::sin(u * 40.0f + row);
                 return gap ? glm::vec4(0.45f, 0.3f, 0.2f, 1) : glm::vec4(0.86f * n, 0.64f * n, 0.42f * n, 1);
             });
         }},
        {"tiles",
         [] {
             return Paint(64, [](float u, float v, int, int) {
                 const bool grout = std::fmod(u * 4.0f, 1.0f) < 0.06f || std::fmod(v * 4.0f, 1.0f) < 0.06f;
                 // Column plus row is even on every other tile, as on a chessboard.
                 const bool alt = (static_cast<int>(u * 4) + static_cast<int>(v * 4)) % 2 == 0;
                 return grout ? glm::vec4(0.8f, 0.8f, 0.82f, 1)
                              : (alt ? glm::vec4(1) : glm::vec4(0.9f, 0.94f, 1, 1));
             });
         }},
        {"dots",
         [] {
             return Paint(64, [](float u, float v, int, int) {
                 // Coordinates are measured from the centre of each of the 4 by 4 cells. Comparing
                 // squares with 0.07 makes the dot's radius about 0.26 of a cell.
                 const float fu = std::fmod(u * 4.0f, 1.0f) - 0.5f, fv = std::fmod(v * 4.0f, 1.0f) - 0.5f;
                 return fu * fu + fv * fv < 0.07f ? glm::vec4(1) : glm::vec4(0.78f, 0.78f, 0.84f, 1);
             });
         }},
        {"rainbow",
         [] {
             return Paint(64, [](float u, float v, int, int) {
                 static const unsigned bands[] = {0xff5a5a, 0xffa64d, 0xffe74d, 0x6cdc5a, 0x4db8ff, 0x9a6bff};
                 // v = 0.55 gives 3.3, so index 3, the fourth band; min() keeps the index in the
                 // array even if v reached 1.
                 return Hex(bands[std::min(5, static_cast<int>(v * 6.0f))]);
             });
         }},
        {"flames",
         [] {
             return Paint(128, [](float u, float v, int, int) {
                 // The two sines keep the flame's edge between 0.29 and 0.81 of the height. Below
                 // it lies an orange strip 0.18 thick, then yellow; above it is red.
                 const float wave =
                     0.55f + 0.18f * std::sin(u * 6.0f * 2.0f * kPi) + 0.08f * std::sin(u * 17.0f);
                 if (v < wave - 0.18f) return Hex(0xffe14d);
                 if (v < wave) return Hex(0xff8a2b);
                 return Hex(0xd92b2b);
             });
         }},
        {"waves",
         [] {
             return Paint(64, [](float u, float v, int, int) {
                 // The offset swings between 0.38 and 0.62, twice across u, which bends the two
                 // pairs of bands along v.
                 const float w = 0.5f + 0.12f * std::sin(u * 2.0f * kPi * 2.0f);
                 return std::fmod(v + w, 0.5f) < 0.25f ? glm::vec4(1) : glm::vec4(0.8f, 0.9f, 1, 1);
             });
         }},
        {"soft",
         [] {
             return Paint(
                 64,
                 [](float u, float v, int, int) {
                     const float d = glm::length(glm::vec2(u, v) - 0.5f) * 2.0f;
                     // d is 0 at the centre and 1 at the middle of each side, but about 1.4 in the
                     // corners. Without max() a negative base with exponent 1.5 would give NaN
                     // there.
                     return Alpha(std::pow(std::max(0.0f, 1.0f - d), 1.5f));
                 },
                 false);
         }},
        {"ring",
         [] {
             return Paint(
                 64,
                 [](float u, float v, int, int) {
                     const float d = glm::length(glm::vec2(u, v) - 0.5f) * 2.0f;
                     // Full at d = 0.78 and fading to nothing at 0.62 and 0.94.
                     return Alpha(1.0f - std::abs(d - 0.78f) / 0.16f);
                 },
                 false);
         }},
        {"square",
         [] {
             return Paint(
                 16,
                 [](float u, float v, int, int) {
                     // At 16 pixels these limits leave a clear border one pixel wide: pixels 1 to
                     // 14 are filled.
                     return Alpha((u > 0.08f && u < 0.92f && v > 0.08f && v < 0.92f) ? 1.0f : 0.0f);
                 },
                 false);
         }},
        {"star",
         [] {
             return Paint(
                 64,
                 [](float u, float v, int, int) {
                     const glm::vec2 p = glm::vec2(u, v) - 0.5f;
                     const float a = std::atan2(p.y, p.x), r = glm::length(p) * 2.0f;
                     // The absolute cosine of 2.5 times the angle peaks every 72 degrees, giving
                     // five points. The edge lies at 0.55 between them and 0.95 at the tips.
                     const float edge = 0.55f + 0.4f * std::pow(std::abs(std::cos(a * 2.5f)), 3.0f);
                     // The factor sets the softness: alpha climbs from 0 to 1 over a twelfth of
                     // the radius.
                     return Alpha((edge - r) * 12.0f);
                 },
                 false);
         }},
        {"spark",
         [] {
             return Paint(
                 64,
                 [](float u, float v, int, int) {
                     const glm::vec2 p = (glm::vec2(u, v) - 0.5f) * 2.0f;
                     // Two thin bars, upright and level, each fading to nothing an eighth away
                     // from its axis and towards its ends.
                     const float cross =
                         std::max(0.0f, 1.0f - std::abs(p.x) * 8.0f) * (1.0f - std::abs(p.y)) +
                         std::max(0.0f, 1.0f - std::abs(p.y) * 8.0f) * (1.0f - std::abs(p.x));
                     // The round glow ends at radius 1 / 1.6 = 0.625; squaring it makes the
                     // falloff steeper near the middle.
                     const float glow = std::max(0.0f, 1.0f - glm::length(p) * 1.6f);
                     return Alpha(cross + glow * glow);
                 },
                 false);
         }},
        {"heart",
         [] {
             return Paint(
                 64,
                 [](float u, float v, int, int) {
                     const float x = (u - 0.5f) * 2.6f, y = (v - 0.42f) * 2.6f;
                     // The implicit heart curve: f is negative inside (-1 at the origin) and
                     // positive outside, where alpha fades out by f = 0.05.
                     const float f = std::pow(x * x + y * y - 1.0f, 3.0f) - x * x * y * y * y;
                     return Alpha(f <= 0.0f ? 1.0f : std::max(0.0f, 1.0f - f * 20.0f));
                 },
                 false);
         }},
        {"drop",
         [] {
             return Paint(
                 64,
                 [](float u, float v, int, int) {
                     const glm::vec2 p(u - 0.5f, v - 0.4f);
                     // Below the centre this is a plain circle of radius 0.26. Above it the radius
                     // shrinks while height counts only 0.3, so the sides close to a tip near p.y
                     // = 0.36.
                     const float r = 0.26f * (1.0f - std::max(0.0f, p.y) * 1.6f);
                     return Alpha(
                         (r - glm::length(glm::vec2(p.x, std::min(p.y, 0.0f) + std::max(p.y, 0.0f) * 0.3f))) *
                         30.0f);
                 },
                 false);
         }},
    };
    return makers;
}

}  // namespace

// Every byte starts at 255, so a texture without a painter is opaque white.
Texture::Texture(int width, int height)
    : width_(width), height_(height), pixels_(static_cast<std::size_t>(width) * height * 4, 255) {}

Texture::~Texture() {
    gpu::ReleaseTexture(gpu_.id);
}

void Texture::Paint() const {
    if (!painter_) return;
    // Textures are never made const; only the drawing of their pixels is put off.
    std::function<void(Texture&)> painter = std::move(painter_);
    // Cleared before the call, because the painter writes through SetPixel(), which calls Paint()
    // again; with painter_ still set that would recurse without end.
    painter_ = nullptr;
    painter(const_cast<Texture&>(*this));
}

void Texture::SetPixel(int x, int y, glm::vec4 c) {
    // A pending painter has to run first, or it would later draw over this pixel.
    Paint();
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    std::uint8_t* p = &pixels_[(static_cast<std::size_t>(y) * width_ + x) * 4];
    // Adding 0.5 rounds to the nearest byte: 0.5 becomes 128, not 127.
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<std::uint8_t>(std::clamp(c[i], 0.0f, 1.0f) * 255.0f + 0.5f);
}

glm::vec4 Texture::GetPixel(int x, int y) const {
    Paint();
    // Coordinates outside the image read the nearest edge pixel, whereas SetPixel() ignores them.
    x = std::clamp(x, 0, width_ - 1);
    y = std::clamp(y, 0, height_ - 1);
    const std::uint8_t* p = &pixels_[(static_cast<std::size_t>(y) * width_ + x) * 4];
    return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
}

void Texture::Fill(glm::vec4 c) {
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x) SetPixel(x, y, c);
}

std::shared_ptr<Texture> Texture::Named(const std::string& name) {
    static std::map<std::string, std::shared_ptr<Texture>> cache;
    // Asking for an unknown name leaves a null entry in the cache; it reads as missing, so the
    // makers are searched again next time.
    if (auto t = cache[name]) return t;
    auto it = Makers().find(name);
    if (it == Makers().end()) return nullptr;
    auto t = it->second();
    cache[name] = t;
    return t;
}

std::vector<std::string> Texture::Names() {
    std::vector<std::string> names;
    // The makers sit in a std::map, so the names come out in alphabetical order.
    for (const auto& [name, maker] : Makers()) names.push_back(name);
    return names;
}

}  // namespace engine
