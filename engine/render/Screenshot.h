#pragma once

#include <filesystem>
#include <string>

namespace engine {

// Writes the current OpenGL framebuffer (the back buffer, after drawing, before the swap) as a PNG.
bool SaveScreenshot(const std::filesystem::path& file, int width, int height, std::string* error);

}  // namespace engine
