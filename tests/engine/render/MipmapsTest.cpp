// Mipmap levels made on the CPU are the ones the driver's glGenerateMipmap makes.
#include <epoxy/gl.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "RenderTestSupport.h"
#include "engine/render/Mipmaps.h"

namespace {

class MipmapsTest : public rendertest::GLTest {};

// Reads one level back as RGBA bytes. The caller must pass that level's own width and height,
// because the buffer is sized from them and GL writes the full level. The texture stays bound
// afterwards.
std::vector<std::uint8_t> Level(GLuint texture, int level, int w, int h) {
    std::vector<std::uint8_t> p(static_cast<std::size_t>(w) * h * 4);
    glBindTexture(GL_TEXTURE_2D, texture);
    // A pixel is four bytes, so rows already end on a multiple of 4 and no padding is added.
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glGetTexImage(GL_TEXTURE_2D, level, GL_RGBA, GL_UNSIGNED_BYTE, p.data());
    return p;
}

TEST_F(MipmapsTest, LevelsAreTheDriversOwn) {
    const std::string renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    // llvmpipe is Mesa's software rasteriser; there the levels must match to the byte.
    const bool software = renderer.find("llvmpipe") != std::string::npos;
    // The fixed seed gives the same pixels on every run.
    std::mt19937 random(7);
    // Even halving (sprite pages), odd sides, one row, and one side reaching 1 before the other.
    for (const auto& [width, height] : {std::pair{256, 256}, {90, 22}, {300, 171}, {64, 1}, {8, 64}}) {
        SCOPED_TRACE(std::to_string(width) + "x" + std::to_string(height));
        std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width) * height * 4);
        for (std::size_t i = 0; i < pixels.size(); i += 4) {
            // Every fifth pixel gets a random alpha and the others are opaque, so both kinds meet
            // within the filtered blocks.
            const int alpha = (i / 4) % 5 ? 255 : static_cast<int>(random() % 256);
            // The colour is scaled by alpha and so never exceeds it: 200 at alpha 128 becomes 100.
            for (int c = 0; c < 3; ++c) pixels[i + c] = static_cast<std::uint8_t>(random() % 256 * alpha / 255);
            pixels[i + 3] = static_cast<std::uint8_t>(alpha);
        }
        GLuint ours = 0, theirs = 0;
        glGenTextures(1, &ours);
        glGenTextures(1, &theirs);
        glBindTexture(GL_TEXTURE_2D, ours);
        engine::UploadWithMipmaps(width, height, pixels.data());
        glBindTexture(GL_TEXTURE_2D, theirs);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        glGenerateMipmap(GL_TEXTURE_2D);
        int w = width, h = height, level = 0;
        // Each side is halved, rounded down and held at 1, as GL defines its levels: 90x22 goes to
        // 45x11, 22x5, 11x2, 5x1, 2x1 and 1x1, six levels below the base.
        while (w > 1 || h > 1) {
            w = std::max(1, w / 2);
            h = std::max(1, h / 2);
            ++level;
            const std::vector<std::uint8_t> a = Level(ours, level, w, h), b = Level(theirs, level, w, h);
            int worst = 0;
            for (std::size_t i = 0; i < a.size(); ++i) worst = std::max(worst, std::abs(a[i] - b[i]));
            // Another driver filters its own way, but never visibly apart.
            EXPECT_LE(worst, software ? 0 : 2) << "level " << level;
        }
        GLint top = -1;
        glBindTexture(GL_TEXTURE_2D, ours);
        glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, &top);
        // GL's default maximum level is 1000, so this holds only if the upload set it to the last
        // level it made.
        EXPECT_EQ(top, level);
        glDeleteTextures(1, &ours);
        glDeleteTextures(1, &theirs);
    }
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

}  // namespace
