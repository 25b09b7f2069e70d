#pragma once

namespace engine {

// The size of the drawable area in pixels. The program sets it when the window opens (or from --size when
// headless) and the renderer keeps it current, so cameras know their aspect ratio before the first draw.
struct Screen {
    inline static int width = 1280;
    inline static int height = 720;
    // Where that area's bottom left corner sits in the window (OpenGL's convention): not 0 when the window's
    // shape is beyond what the game lays out and bars fill the rest.
    inline static int originX = 0;
    inline static int originY = 0;
    static void Set(int w, int h) {
        if (w > 0 && h > 0) width = w, height = h;
    }
    static float Aspect() { return height > 0 ? static_cast<float>(width) / height : 1.0f; }
};

}  // namespace engine
