#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

namespace engine {

// An RGBA image kept on the CPU and copied to the GPU on first use. The game's textures are drawn in
// code (Named) so the look stays easy to change and needs no image files.
class Texture {
public:
    Texture(int width, int height);
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;
    ~Texture();

    int Width() const { return width_; }
    int Height() const { return height_; }
    std::vector<std::uint8_t>& Pixels() {
        Paint();
        return pixels_;
    }
    const std::vector<std::uint8_t>& Pixels() const {
        Paint();
        return pixels_;
    }
    void SetPixel(int x, int y, glm::vec4 c);
    glm::vec4 GetPixel(int x, int y) const;
    void Fill(glm::vec4 c);
    void MarkChanged() { ++revision_; }
    // The pixels are drawn by `painter` when first read or written: a run that never draws (headless)
    // never pays for them.
    void PaintLater(std::function<void(Texture&)> painter) { painter_ = std::move(painter); }

    bool repeat = true;  // wrap (true) or clamp
    bool smooth = true;  // linear filtering with mipmaps (false: nearest, for pixel patterns)

    // A pattern by name: "checker", "stripes", "bricks", "windows", "road", "grass", "wood", "tiles", "dots",
    // "rainbow", "flames", "waves", "planks", "soft", "star", "spark", "ring", "heart", "drop", "square".
    // Unknown names give null.
    static std::shared_ptr<Texture> Named(const std::string& name);
    static std::vector<std::string> Names();

    struct Gpu {
        unsigned id = 0;
        std::uint64_t revision = ~0ull;
    };
    Gpu& GpuData() const { return gpu_; }
    std::uint64_t Revision() const { return revision_; }

private:
    void Paint() const;

    int width_, height_;
    std::vector<std::uint8_t> pixels_;
    std::uint64_t revision_ = 0;
    mutable Gpu gpu_;
    mutable std::function<void(Texture&)> painter_;
};

}  // namespace engine
