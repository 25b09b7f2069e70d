/*
 * Draws an engine's scenes and keeps a copy of the pixels for tests to examine. Draw fills
 * pixels_, width_ and height_ together; Pixel, CountUnlike and Save work on that copy, so they
 * need a Draw first and do not see what is drawn after it.
 */
#include "RenderTestSupport.h"

#include <SDL.h>
#include <epoxy/gl.h>
#include <stb_image_write.h>

#include "engine/core/Time.h"
#include "engine/render/ModelLibrary.h"

namespace rendertest {

std::unique_ptr<engine::Window> GLTest::window_;

void GLTest::SetUpTestSuite() {
    // The window is static and shared by the suites derived from this class, so only the first one
    // creates it.
    if (window_) return;
    engine::Window::Options o;
    o.width = 1280;
    o.height = 720;
    o.offscreen = true;
    std::string error;
    window_ = engine::Window::Create(o, &error);
    ASSERT_TRUE(window_) << error;
}

void GLTest::SetUp() {
    // If the window could not be made, the test stops here, before anything needs OpenGL.
    ASSERT_TRUE(window_);
    engine::Time::Reset();
    engine_ = std::make_unique<engine::Engine>();
    renderer_ = engine::Renderer::CreateOpenGL();
}

void GLTest::TearDown() {
    engine_.reset();
    renderer_.reset();
}

void GLTest::Draw(int w, int h) {
    renderer_->Draw(*engine_, w, h);
    width_ = w;
    height_ = h;
    std::vector<unsigned char> raw(static_cast<std::size_t>(w) * h * 3);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, w, h, GL_RGB, GL_UNSIGNED_BYTE, raw.data());
    pixels_.resize(raw.size());
    // OpenGL's first row is the bottom one: with h = 180, row 0 of pixels_ comes from row 179.
    for (int y = 0; y < h; ++y)
        std::copy_n(&raw[static_cast<std::size_t>(h - 1 - y) * w * 3], w * 3,
                    &pixels_[static_cast<std::size_t>(y) * w * 3]);
}

// No bounds check: x must be below width_ and y below height_.
glm::vec3 GLTest::Pixel(int x, int y) const {
    const unsigned char* p = &pixels_[(static_cast<std::size_t>(y) * width_ + x) * 3];
    return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f};
}

int GLTest::CountUnlike(int x0, int y0, int x1, int y1, glm::vec3 color, float tolerance) const {
    int n = 0;
    for (int y = std::max(0, y0); y < std::min(height_, y1); ++y)
        for (int x = std::max(0, x0); x < std::min(width_, x1); ++x)
            if (!Near(Pixel(x, y), color, tolerance)) ++n;
    return n;
}

void GLTest::Save(const std::string& name) const {
    const auto path = std::filesystem::path(CUPCAKE_BUILD_DIR) / "screenshots";
    std::filesystem::create_directories(path);
    stbi_write_png((path / name).string().c_str(), width_, height_, 3, pixels_.data(), width_ * 3);
}

void GLTest::Frames(int count, double dt) {
    for (int i = 0; i < count; ++i) engine_->Frame(dt);
}

bool Near(glm::vec3 a, glm::vec3 b, float tolerance) {
    const glm::vec3 d = glm::abs(a - b);
    return d.r <= tolerance && d.g <= tolerance && d.b <= tolerance;
}

}  // namespace rendertest
