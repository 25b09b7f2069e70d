#include "engine/ui/SpriteAtlas.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>

#include <cairo.h>
#include <librsvg/rsvg.h>
#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/platform/DataFolder.h"

namespace engine::ui {
namespace {

// Sprites are rendered at this many pixels per virtual unit, so they stay sharp up to about 1440p; the
// largest ones are rendered smaller to fit a page.
constexpr float kRasterScale = 1.5f;
constexpr int kMaxRaster = 2040;
constexpr const char* kPlaceholder = "__placeholder";

bool SvgSize(const std::string& file, glm::vec2& size, std::string& error) {
    GError* gerror = nullptr;
    RsvgHandle* handle = rsvg_handle_new_from_file(file.c_str(), &gerror);
    if (!handle) {
        error = gerror ? gerror->message : "unreadable";
        if (gerror) g_error_free(gerror);
        return false;
    }
    gdouble w = 0, h = 0;
    const bool ok = rsvg_handle_get_intrinsic_size_in_pixels(handle, &w, &h);
    g_object_unref(handle);
    if (!ok || w <= 0 || h <= 0) {
        error = "has no width and height";
        return false;
    }
    size = {static_cast<float>(w), static_cast<float>(h)};
    return true;
}

// Copies a cairo ARGB32 surface (premultiplied, native-endian BGRA) into a page as premultiplied RGBA.
void Blit(cairo_surface_t* surface, ImagePage& page, int px, int py) {
    cairo_surface_flush(surface);
    const int w = cairo_image_surface_get_width(surface);
    const int h = cairo_image_surface_get_height(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    for (int y = 0; y < h; ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(data + y * stride);
        for (int x = 0; x < w; ++x) {
            const std::uint32_t v = row[x];
            std::uint8_t* d = &page.rgba[(static_cast<std::size_t>(py + y) * page.width + px + x) * 4];
            d[0] = (v >> 16) & 0xFF;
            d[1] = (v >> 8) & 0xFF;
            d[2] = v & 0xFF;
            d[3] = (v >> 24) & 0xFF;
        }
    }
    ++page.version;
}

// Magenta and white squares with a question mark: impossible to miss, never mistaken for art.
void DrawPlaceholder(cairo_t* cr, int w, int h) {
    const int cells = 4;
    for (int y = 0; y < cells; ++y)
        for (int x = 0; x < cells; ++x) {
            if ((x + y) % 2)
                cairo_set_source_rgb(cr, 1.0, 0.0, 0.85);
            else
                cairo_set_source_rgb(cr, 1.0, 1.0, 1.0);
            cairo_rectangle(cr, x * w / cells, y * h / cells, w / cells + 1, h / cells + 1);
            cairo_fill(cr);
        }
    cairo_set_source_rgb(cr, 0.1, 0.1, 0.1);
    cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
    cairo_set_font_size(cr, h * 0.7);
    cairo_text_extents_t ext;
    cairo_text_extents(cr, "?", &ext);
    cairo_move_to(cr, (w - ext.width) / 2 - ext.x_bearing, (h - ext.height) / 2 - ext.y_bearing);
    cairo_show_text(cr, "?");
}

}  // namespace

SpriteAtlas::SpriteAtlas() {
    Load((ContentPath() / "sprites").string());
}

SpriteAtlas& SpriteAtlas::Instance() {
    static SpriteAtlas atlas;
    return atlas;
}

void SpriteAtlas::Load(const std::string& folder) {
    entries_.clear();
    warned_.clear();
    packer_ = PagePacker(2048);
    rasterized_ = false;
    placeholder_ = Entry{kPlaceholder, "", {64.0f, 64.0f}};

    namespace fs = std::filesystem;
    std::error_code ec;
    if (!fs::is_directory(folder, ec)) {
        Log::Error("UI: no sprite folder at " + folder + "; every sprite is drawn as a placeholder");
        return;
    }
    for (const auto& item : fs::directory_iterator(folder, ec)) {
        if (item.path().extension() != ".svg") continue;
        Entry e;
        e.name = item.path().stem().string();
        e.file = item.path().string();
        std::string error;
        if (!SvgSize(e.file, e.size, error)) {
            Log::Error("UI: sprite " + e.file + " " + error + "; it is drawn as a placeholder");
            continue;
        }
        entries_[e.name] = e;
    }
    const fs::path meta = fs::path(folder) / "atlas.json";
    if (!fs::exists(meta, ec)) {
        Log::Warning("UI: no " + meta.string() + "; sprites are drawn without their borders");
    } else {
        try {
            std::ifstream in(meta);
            const nlohmann::json doc = nlohmann::json::parse(in);
            const nlohmann::json borders =
                doc.contains("borders") ? doc["borders"] : nlohmann::json::object();
            for (const auto& [name, border] : borders.items()) {
                auto it = entries_.find(name);
                if (it == entries_.end()) {
                    Log::Warning("UI: " + meta.string() + ": border for '" + name + "', which has no SVG");
                    continue;
                }
                if (!border.is_array() || border.size() != 4)
                    throw std::runtime_error("borders." + name + ": expected [left, bottom, right, top]");
                it->second.border = {border[0].get<float>(), border[1].get<float>(), border[2].get<float>(),
                                     border[3].get<float>()};
            }
        } catch (const std::exception& e) {
            Log::Error("UI: " + meta.string() + ": " + e.what());
        }
    }
}

const SpriteAtlas::Entry& SpriteAtlas::Get(std::string_view name) {
    if (auto it = entries_.find(name); it != entries_.end()) return it->second;
    if (std::find(warned_.begin(), warned_.end(), name) == warned_.end()) {
        warned_.emplace_back(name);
        Log::Warning("UI: no sprite named '" + std::string(name) + "'; drawing a placeholder");
    }
    return placeholder_;
}

std::vector<std::string> SpriteAtlas::Names() const {
    std::vector<std::string> names;
    for (const auto& [name, e] : entries_) names.push_back(name);
    return names;
}

bool SpriteAtlas::Rasterize() {
    if (rasterized_) return true;
    rasterized_ = true;
    bool allGood = true;
    // Tallest first packs the shelves tightly.
    std::vector<Entry*> order;
    for (auto& [name, e] : entries_) order.push_back(&e);
    order.push_back(&placeholder_);
    std::sort(order.begin(), order.end(), [](Entry* a, Entry* b) { return a->size.y > b->size.y; });
    for (Entry* e : order) {
        float scale = kRasterScale;
        scale = std::min(scale, kMaxRaster / std::max(e->size.x, e->size.y));
        const int w = std::max(1, static_cast<int>(std::ceil(e->size.x * scale)));
        const int h = std::max(1, static_cast<int>(std::ceil(e->size.y * scale)));
        cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
        cairo_t* cr = cairo_create(surface);
        bool ok = true;
        if (e->file.empty()) {
            DrawPlaceholder(cr, w, h);
        } else {
            GError* gerror = nullptr;
            RsvgHandle* handle = rsvg_handle_new_from_file(e->file.c_str(), &gerror);
            RsvgRectangle viewport{0, 0, static_cast<double>(w), static_cast<double>(h)};
            ok = handle && rsvg_handle_render_document(handle, cr, &viewport, &gerror);
            if (!ok) {
                Log::Error("UI: sprite " + e->file +
                           " could not be drawn: " + (gerror ? gerror->message : "unknown error"));
                DrawPlaceholder(cr, w, h);
                allGood = false;
            }
            if (gerror) g_error_free(gerror);
            if (handle) g_object_unref(handle);
        }
        cairo_destroy(cr);
        int px = 0, py = 0;
        const int page = packer_.Place(w, h, px, py);
        if (page >= 0) {
            ImagePage& p = packer_.Pages()[page];
            Blit(surface, p, px, py);
            e->page = page;
            // Half a pixel in from the edges: stretched sprites must not blend with their neighbours.
            e->uv = {(px + 0.5f) / p.width, (py + 0.5f) / p.height, (px + w - 0.5f) / p.width,
                     (py + h - 0.5f) / p.height};
        }
        cairo_surface_destroy(surface);
    }
    return allGood;
}

}  // namespace engine::ui
