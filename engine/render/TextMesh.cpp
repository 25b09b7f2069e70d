/*
 * Renders a line of text twice with SDL_ttf, plain and outlined, blends the two into one texture
 * and puts it on a quad. Prepare() does this work and has to succeed once before QuadMesh() holds
 * a mesh; later calls rebuild only when the text, outline colour or size changed. The two fonts
 * are shared by all labels. Constructors and destructor keep a static list of living objects,
 * which All() returns.
 */
#include "engine/render/TextMesh.h"

#include <algorithm>
#include <filesystem>

#include <SDL.h>

#include "engine/core/Log.h"
#include "engine/platform/DataFolder.h"
#include "engine/render/MeshBuilder.h"
#include "engine/ui/TtfLibrary.h"

namespace engine {
namespace {
std::vector<TextMesh*>& Registry() {
    // Created on first use, so even a TextMesh built during static initialisation finds a working
    // list.
    static std::vector<TextMesh*> all;
    return all;
}

// Glyphs are rasterised at this size whatever characterSize is; characterSize only scales the
// quad.
constexpr int kPixelHeight = 56;
constexpr int kOutline = 4;

// Two handles on the same file, because the outline width is a setting of the font handle itself.
struct Fonts {
    TTF_Font* fill = nullptr;
    TTF_Font* outline = nullptr;
    bool tried = false;
};

Fonts& LoadFonts() {
    static Fonts fonts;
    if (fonts.tried) return fonts;
    // Set before the first attempt, so a failure is remembered and its warning logged once, not on
    // each Prepare().
    fonts.tried = true;
    const ui::TtfLibrary* ttf = ui::TtfLibrary::Get();
    if (!ttf) return fonts;
    if (!ttf->TTF_WasInit() && ttf->TTF_Init() != 0) {
        Log::Warning(std::string("TextMesh: the font library did not start: ") + TTF_GetError());
        return fonts;
    }
    const std::filesystem::path candidates[] = {
        ContentPath() / "fonts" / "label.ttf",
        "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
    };
    for (const auto& path : candidates) {
        // With an error code, exists() reports trouble by returning false instead of throwing.
        std::error_code ec;
        if (!std::filesystem::exists(path, ec)) continue;
        fonts.fill = ttf->TTF_OpenFont(path.string().c_str(), kPixelHeight);
        fonts.outline = ttf->TTF_OpenFont(path.string().c_str(), kPixelHeight);
        if (fonts.fill && fonts.outline) {
            ttf->TTF_SetFontOutline(fonts.outline, kOutline);
            return fonts;
        }
    }
    Log::Warning("TextMesh: no label font found (install fonts-dejavu-core); 3D labels are not drawn");
    return fonts;
}

SDL_Surface* RenderLine(TTF_Font* font, const std::string& text) {
    // Only given a font opened through the library.
    SDL_Surface* s = ui::TtfLibrary::Get()->TTF_RenderUTF8_Blended(font, text.c_str(), SDL_Color{255, 255, 255, 255});
    if (!s) return nullptr;
    // On little-endian machines this format lies in memory as R, G, B, A, which is why Prepare()
    // finds alpha at byte 3. The caller frees the returned surface.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ABGR8888, 0);
    SDL_FreeSurface(s);
    return rgba;
}
}  // namespace

TextMesh::TextMesh() {
    Registry().push_back(this);
}

// The built mesh, texture and their keys are not copied, so the copy builds its own on its first
// Prepare().
TextMesh::TextMesh(const TextMesh& o)
    : Component(o),
      text(o.text),
      color(o.color),
      outlineColor(o.outlineColor),
      characterSize(o.characterSize),
      billboard(o.billboard),
      sortingOrder(o.sortingOrder) {
    Registry().push_back(this);
}

TextMesh::~TextMesh() {
    auto& all = Registry();
    all.erase(std::find(all.begin(), all.end(), this));
}

const std::vector<TextMesh*>& TextMesh::All() {
    return Registry();
}

bool TextMesh::Prepare() {
    if (text.empty()) return false;
    // `color` is not compared because it is not baked in: the fill is painted white.
    if (mesh_ && builtText_ == text && builtOutline_ == outlineColor && builtSize_ == characterSize)
        return true;
    Fonts& fonts = LoadFonts();
    if (!fonts.fill) return false;
    SDL_Surface* fill = RenderLine(fonts.fill, text);
    SDL_Surface* outline = RenderLine(fonts.outline, text);
    if (!fill || !outline) {
        if (fill) SDL_FreeSurface(fill);
        if (outline) SDL_FreeSurface(outline);
        return false;
    }
    // The outline glyphs are bigger by kOutline on every side: lay the fill over their middle.
    const int w = outline->w, h = outline->h;
    auto texture = std::make_shared<Texture>(w, h);
    texture->repeat = false;
    auto& px = texture->Pixels();
    const auto* op = static_cast<const std::uint8_t*>(outline->pixels);
    const auto* fp = static_cast<const std::uint8_t*>(fill->pixels);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Rows are stepped by pitch, since SDL may pad them beyond w * 4 bytes.
            const float oa = op[y * outline->pitch + x * 4 + 3] / 255.0f;
            // Outline pixel (4, 4) meets fill pixel (0, 0); in the border around the fill, fa
            // stays 0.
            const int fx = x - kOutline, fy = y - kOutline;
            float fa = 0.0f;
            if (fx >= 0 && fy >= 0 && fx < fill->w && fy < fill->h)
                fa = fp[fy * fill->pitch + fx * 4 + 3] / 255.0f;
            const glm::vec3 rgb = glm::mix(glm::vec3(outlineColor), glm::vec3(1.0f), fa);
            // Taking the larger alpha keeps the letters solid even when the outline colour is
            // transparent.
            const float a = std::max(oa * outlineColor.a, fa);
            // Rows go bottom-up in textures, top-down in the rendered line.
            std::uint8_t* d = &px[((h - 1 - y) * w + x) * 4];
            d[0] = static_cast<std::uint8_t>(rgb.r * 255), d[1] = static_cast<std::uint8_t>(rgb.g * 255);
            d[2] = static_cast<std::uint8_t>(rgb.b * 255), d[3] = static_cast<std::uint8_t>(a * 255);
        }
    SDL_FreeSurface(fill);
    SDL_FreeSurface(outline);

    // With characterSize 0.3 and a 280 by 70 pixel texture, the quad is 0.3 * 70 / 56 = 0.375 high
    // and 1.5 wide.
    const float height = characterSize * static_cast<float>(h) / kPixelHeight;
    const float width = height * static_cast<float>(w) / h;
    mesh_ = std::make_shared<Mesh>();
    MeshBuilder::AddQuad(*mesh_, glm::mat4(1.0f), {width, height}, glm::vec4(1.0f));
    mesh_->RecalculateBounds();
    material_ = Material{};
    material_.mainTexture = texture;
    material_.unlit = true;
    material_.transparent = true;
    material_.doubleSided = true;
    // The keys are stored only after success, so a failed build is tried again on the next call.
    builtText_ = text;
    builtOutline_ = outlineColor;
    builtSize_ = characterSize;
    return true;
}

}  // namespace engine
