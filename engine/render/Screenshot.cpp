/*
 * Reads the back buffer as RGBA bytes, turns the rows over, makes every pixel opaque and lets
 * stb_image_write encode the file. It needs a current OpenGL context. A failure returns false and
 * fills `error` unless that is null.
 */
#include "engine/render/Screenshot.h"

#include <algorithm>
#include <vector>

#include <epoxy/gl.h>
#include <stb_image_write.h>

namespace engine {

bool SaveScreenshot(const std::filesystem::path& file, int width, int height, std::string* error) {
    if (width <= 0 || height <= 0) {
        if (error) *error = "nothing to capture: the framebuffer is empty";
        return false;
    }
    // Widening before multiplying keeps the byte count out of int arithmetic.
    std::vector<unsigned char> pixels(static_cast<std::size_t>(width) * height * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // After a swap the back buffer's contents are undefined, so the capture has to come first.
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    // OpenGL rows run bottom-up; PNG rows top-down. Alpha is forced opaque so viewers show what the player saw.
    std::vector<unsigned char> flipped(pixels.size());
    const std::size_t row = static_cast<std::size_t>(width) * 4;
    for (int y = 0; y < height; ++y)
        std::copy_n(&pixels[(height - 1 - y) * row], row, &flipped[y * row]);
    for (std::size_t i = 3; i < flipped.size(); i += 4) flipped[i] = 255;
    if (!stbi_write_png(file.string().c_str(), width, height, 4, flipped.data(), static_cast<int>(row))) {
        if (error) *error = "couldn't write " + file.string();
        return false;
    }
    return true;
}

}  // namespace engine
