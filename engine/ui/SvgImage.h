#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace engine::ui {

// An SVG file drawn at a given size into straight (not premultiplied) RGBA pixels, top row first: the
// window's icon, and the icon files of an install.
struct SvgImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;

    static std::optional<SvgImage> Render(const std::filesystem::path& file, int width, int height,
                                          std::string* error);
    // The same, kept in `cache` (keyed by the SVG's bytes and the size), so that a later start draws it
    // without opening the SVG library at all. A cache that cannot be written is only a slower next start.
    static std::optional<SvgImage> RenderCached(const std::filesystem::path& file, int width, int height,
                                                const std::filesystem::path& cache, std::string* error);
    bool WritePng(const std::filesystem::path& file, std::string* error) const;
};

}  // namespace engine::ui
