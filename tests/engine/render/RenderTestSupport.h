#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <glm/glm.hpp>

#include "engine/core/Engine.h"
#include "engine/platform/Window.h"
#include "engine/render/Renderer.h"

namespace rendertest {

// One hidden window for the whole program (the offscreen driver), a fresh engine and OpenGL renderer per
// test, and read-back of what was drawn.
class GLTest : public ::testing::Test {
protected:
    static void SetUpTestSuite();
    void SetUp() override;
    void TearDown() override;

    // Draws the engine's scenes at w × h and reads the pixels back (rows top-down, RGB 0..1).
    void Draw(int w = 320, int h = 180);
    glm::vec3 Pixel(int x, int y) const;
    // Pixels of the box [x0, x1) × [y0, y1) that differ from `color` by more than `tolerance`.
    int CountUnlike(int x0, int y0, int x1, int y1, glm::vec3 color, float tolerance = 0.06f) const;
    void Save(const std::string& name) const;  // into the build folder, to look at
    void Frames(int count, double dt = 1.0 / 60.0);

    static std::unique_ptr<engine::Window> window_;
    std::unique_ptr<engine::Engine> engine_;
    std::unique_ptr<engine::Renderer> renderer_;
    std::vector<unsigned char> pixels_;
    int width_ = 0, height_ = 0;
};

bool Near(glm::vec3 a, glm::vec3 b, float tolerance = 0.04f);

}  // namespace rendertest
