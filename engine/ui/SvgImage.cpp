/*
 * Draws an SVG into straight RGBA pixels and can keep the result in a cache file. RenderCached
 * hashes the SVG's bytes, builds the header that a matching cache must begin with, and returns the
 * kept pixels when header and file size both agree; otherwise it calls Render and stores what that
 * gives. Render draws through librsvg onto a cairo surface, then converts the pixels.
 */
#include "engine/ui/SvgImage.h"

#include <algorithm>
#include <cstring>

#include <stb_image_write.h>

#include "engine/platform/DataFile.h"
#include "engine/ui/SvgLibrary.h"

namespace engine::ui {
namespace {

// Nothing else in the header tells the pixel layout, so a change of layout needs a new magic for
// old caches to be passed over.
constexpr char kCacheMagic[8] = {'C', 'S', 'I', 'C', 'O', 'N', '1', '\n'};

// The cache file's header: magic, width, height, and a hash (FNV-1a) of the SVG's bytes; the pixels follow.
struct CacheHeader {
    char magic[8];
    std::int32_t width;
    std::int32_t height;
    // The fields take 8 + 4 + 4 + 8 = 24 bytes with no padding, so memcmp compares only bytes that
    // were set.
    std::uint64_t key;
};

std::uint64_t Fnv1a(const std::vector<std::uint8_t>& bytes) {
    std::uint64_t h = 1469598103934665603ull;
    for (std::uint8_t b : bytes) h = (h ^ b) * 1099511628211ull;
    return h;
}

}  // namespace

std::optional<SvgImage> SvgImage::RenderCached(const std::filesystem::path& file, int width, int height,
                                               const std::filesystem::path& cache, std::string* error) {
    constexpr std::size_t kMostSvgBytes = 4 << 20;
    const DataFile svg = DataFile::Read(file, kMostSvgBytes);
    // An SVG that cannot be read here has no key, so it goes straight to Render, which reports the
    // error, and nothing is cached.
    if (!svg) return Render(file, width, height, error);
    CacheHeader header{};
    std::memcpy(header.magic, kCacheMagic, sizeof kCacheMagic);
    header.width = width;
    header.height = height;
    header.key = Fnv1a(*svg.bytes);
    // A negative size counts as 0 here, so it cannot wrap to a huge number; Render then refuses
    // it. A 64x64 picture makes 16384 bytes of pixels, so its cache must be exactly 16408 bytes
    // long.
    const std::size_t pixels = static_cast<std::size_t>(std::max(width, 0)) * std::max(height, 0) * 4;
    if (const DataFile kept = DataFile::Read(cache, sizeof header + pixels);
        kept && kept.bytes->size() == sizeof header + pixels &&
        std::memcmp(kept.bytes->data(), &header, sizeof header) == 0) {
        SvgImage image;
        image.width = width;
        image.height = height;
        image.rgba.assign(kept.bytes->begin() + sizeof header, kept.bytes->end());
        return image;
    }
    std::optional<SvgImage> image = Render(file, width, height, error);
    if (image) {
        std::string bytes(reinterpret_cast<const char*>(&header), sizeof header);
        bytes.append(reinterpret_cast<const char*>(image->rgba.data()), image->rgba.size());
        std::string ignored;
        DataFile::Write(cache, bytes, &ignored);
    }
    return image;
}

std::optional<SvgImage> SvgImage::Render(const std::filesystem::path& file, int width, int height,
                                         std::string* error) {
    if (width <= 0 || height <= 0 || width > 4096 || height > 4096) {
        if (error) *error = "unsupported size " + std::to_string(width) + "x" + std::to_string(height);
        return std::nullopt;
    }
    const SvgLibrary* lib = SvgLibrary::Get();
    if (!lib) {
        if (error) *error = file.string() + ": the SVG library could not be opened";
        return std::nullopt;
    }
    GError* gerror = nullptr;
    RsvgHandle* handle = lib->rsvg_handle_new_from_file(file.c_str(), &gerror);
    cairo_surface_t* surface = lib->cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    cairo_t* cr = lib->cairo_create(surface);
    const RsvgRectangle viewport{0, 0, static_cast<double>(width), static_cast<double>(height)};
    const bool ok = handle && lib->rsvg_handle_render_document(handle, cr, &viewport, &gerror);
    if (!ok && error) *error = file.string() + ": " + (gerror ? gerror->message : "could not be drawn");
    // The message belongs to gerror, so it is copied into the caller's string before this frees
    // it.
    if (gerror) lib->g_error_free(gerror);
    if (handle) lib->g_object_unref(handle);
    lib->cairo_destroy(cr);
    std::optional<SvgImage> image;
    if (ok) {
        // Cairo may still hold drawing back; the flush must come before the pixels are read
        // directly.
        lib->cairo_surface_flush(surface);
        image.emplace();
        image->width = width;
        image->height = height;
        image->rgba.resize(static_cast<std::size_t>(width) * height * 4);
        const int stride = lib->cairo_image_surface_get_stride(surface);
        const unsigned char* data = lib->cairo_image_surface_get_data(surface);
        // Cairo keeps premultiplied native-endian ARGB.
        for (int y = 0; y < height; ++y) {
            const auto* row = reinterpret_cast<const std::uint32_t*>(data + y * stride);
            for (int x = 0; x < width; ++x) {
                const std::uint32_t v = row[x];
                const std::uint32_t a = v >> 24;
                std::uint8_t* d = &image->rgba[(static_cast<std::size_t>(y) * width + x) * 4];
                for (int c = 0; c < 3; ++c) {
                    // The shift is 16, 8 and 0 for c = 0, 1 and 2, which picks red, green and
                    // blue.
                    const std::uint32_t premultiplied = (v >> (16 - 8 * c)) & 0xFF;
                    // Divides the alpha back out, rounding to nearest: 64 at alpha 128 gives (64 *
                    // 255 + 64) / 128 = 128. Alpha 0 gives black, which also avoids dividing by
                    // zero.
                    d[c] = static_cast<std::uint8_t>(a ? (premultiplied * 255 + a / 2) / a : 0);
                }
                d[3] = static_cast<std::uint8_t>(a);
            }
        }
    }
    lib->cairo_surface_destroy(surface);
    return image;
}

bool SvgImage::WritePng(const std::filesystem::path& file, std::string* error) const {
    if (!stbi_write_png(file.c_str(), width, height, 4, rgba.data(), width * 4)) {
        if (error) *error = "cannot write " + file.string();
        return false;
    }
    return true;
}

}  // namespace engine::ui
