/*
 * Checks that the renderer's two passes share out the cameras: Draw fills the frame from the
 * ordinary camera, then DrawOverInterface adds what the flagged camera sees. The fixture's
 * read-back serves the first check. After the second pass pixels come straight from the back
 * buffer, because only Draw refreshes the fixture's copy.
 */
#include <epoxy/gl.h>

#include "RenderTestSupport.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshBuilder.h"
#include "engine/render/MeshRenderer.h"

namespace {

using engine::GameObject;
using rendertest::Near;

class OverInterfaceTest : public rendertest::GLTest {};

glm::vec3 CentrePixel(int w, int h) {
    unsigned char p[3] = {};
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    glReadPixels(w / 2, h / 2, 1, 1, GL_RGB, GL_UNSIGNED_BYTE, p);
    return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f};
}

// A camera drawn over the interface stays out of the frame's first pass and comes in with the second, over
// what is there, without clearing it.
TEST_F(OverInterfaceTest, ItsCameraDrawsOnlyInTheSecondPass) {
    const glm::vec4 sky{0.2f, 0.4f, 0.9f, 1.0f};
    GameObject* main = engine_->ActiveScene().CreateObject("Main Camera");
    main->transform().SetPosition({0, 0, -5});
    auto* camera = main->AddComponent<engine::Camera>();
    camera->backgroundColor = sky;
    // Every layer but 6, the box's own, while the other camera sees layer 6 alone. The box can
    // therefore reach the screen only through the second camera.
    camera->cullingMask = ~(1u << 6);

    GameObject* top = engine_->ActiveScene().CreateObject("Over");
    top->transform().SetPosition({0, 0, -5});
    auto* over = top->AddComponent<engine::Camera>();
    over->overInterface = true;
    // Clearing colour here would wipe the sky that the corner check looks for.
    over->clearFlags = engine::Camera::ClearFlags::DepthOnly;
    over->cullingMask = 1u << 6;
    over->depth = 10.0f;

    GameObject* box = engine_->ActiveScene().CreateObject("Box");
    box->layer = 6;
    auto* r = box->AddComponent<engine::MeshRenderer>();
    r->mesh = engine::MeshBuilder::Box({2, 2, 2});
    r->material.color = {1.0f, 0.1f, 0.1f, 1.0f};
    r->material.unlit = true;

    Draw(64, 36);
    EXPECT_TRUE(Near(Pixel(32, 18), glm::vec3(sky))) << "the first pass leaves the box out";
    renderer_->DrawOverInterface(64, 36);
    EXPECT_TRUE(Near(CentrePixel(64, 36), {1.0f, 0.1f, 0.1f}, 0.08f)) << "the second pass draws it";
    glm::vec3 corner;
    {
        unsigned char p[3] = {};
        // Uses the pack alignment and read buffer CentrePixel has just set. This pixel lies
        // outside the box's outline.
        glReadPixels(2, 2, 1, 1, GL_RGB, GL_UNSIGNED_BYTE, p);
        corner = {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f};
    }
    EXPECT_TRUE(Near(corner, glm::vec3(sky))) << "and keeps what was there";
}

}  // namespace
