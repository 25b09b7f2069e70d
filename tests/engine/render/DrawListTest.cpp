/*
 * Sets up small scenes, draws them with the null renderer and inspects the draw list that is left
 * behind, so what would be drawn can be checked without looking at pixels. Each camera yields a
 * pass with its own opaque and transparent items. The tests check which objects reach a pass, in
 * what order, and where. A change to the scene shows up only after the next Build, and the
 * stepped-motion test also has to advance the engine with Frame first.
 */
#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/render/Interpolated.h"
#include "engine/render/MeshBuilder.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Renderer.h"
#include "engine/render/Screen.h"

namespace {

using engine::GameObject;

class DrawListTest : public ::testing::Test {
protected:
    // Time is static and outlives the fixture, so without the reset a test would start from the
    // clock of the one before.
    void SetUp() override { engine::Time::Reset(); }

    // The camera looks along +z, so from the default position an object at z = 5 is 15 units away,
    // and a larger z means farther.
    engine::Camera* MakeCamera(glm::vec3 at = {0, 0, -10}) {
        GameObject* go = engine_.ActiveScene().CreateObject("Main Camera");
        go->transform().SetPosition(at);
        return go->AddComponent<engine::Camera>();
    }
    // Alpha decides which list the box lands in: 1 makes it opaque, and the 0.5 used below makes
    // it transparent.
    engine::MeshRenderer* Box(const std::string& name, glm::vec3 at, float alpha = 1.0f) {
        GameObject* go = engine_.ActiveScene().CreateObject(name);
        go->transform().SetPosition(at);
        auto* r = go->AddComponent<engine::MeshRenderer>();
        r->mesh = engine::MeshBuilder::Box(glm::vec3(1.0f));
        r->material.color.a = alpha;
        return r;
    }
    // The result refers to the renderer's own list, not a copy, so read what is needed from it
    // before building again.
    const engine::DrawList& Build(int w = 1280, int h = 720) {
        renderer_->Draw(engine_, w, h);
        return renderer_->LastFrame();
    }

    engine::Engine engine_;
    std::unique_ptr<engine::Renderer> renderer_ = engine::Renderer::CreateNull();
};

TEST_F(DrawListTest, CamerasKnowTheirAspectRatioBeforeAndAfterDrawing) {
    engine::Screen::Set(1024, 768);
    engine::Camera* cam = MakeCamera();
    EXPECT_NEAR(cam->aspect, 1024.0f / 768.0f, 1e-5f) << "from the screen size, before any frame";
    Build(1280, 720);
    EXPECT_NEAR(cam->aspect, 16.0f / 9.0f, 1e-5f);
    // The 1.55 limit separates the two shapes tested here: 16:9 is about 1.78 and 4:3 is about
    // 1.33.
    EXPECT_GT(cam->aspect, 1.55f);
    Build(1024, 768);
    EXPECT_LE(cam->aspect, 1.55f) << "a 4:3 screen takes the narrow layouts";
    EXPECT_EQ(engine::Screen::width, 1024);
}

TEST_F(DrawListTest, OnlyWhatIsOnAndInSightIsDrawn) {
    engine::Camera* cam = MakeCamera();
    Box("seen", {0, 0, 0});
    Box("behind", {0, 0, -20});
    // At a depth of 10 units, 100 units sideways is more than 84 degrees off the view axis.
    Box("off to the side", {100, 0, 0});
    // This box and the next are within view, so only their switched-off state can keep them out of
    // the list.
    Box("disabled", {0, 1, 0})->SetEnabled(false);
    Box("inactive", {0, -1, 0})->gameObject()->SetActive(false);
    auto* ui = Box("other layer", {1, 0, 0});
    ui->gameObject()->layer = 5;
    // Clears bit 5 and leaves the others set, so this camera draws every layer except 5.
    cam->cullingMask = ~(1u << 5);
    const auto& list = Build();
    ASSERT_EQ(list.passes.size(), 1u);
    ASSERT_EQ(list.passes[0].opaque.size(), 1u);
    EXPECT_EQ(list.passes[0].opaque[0].mesh,
              engine_.ActiveScene().Find("seen")->GetComponent<engine::MeshRenderer>()->mesh.get());
}

// Blending needs whatever lies behind to be drawn already, so glass goes far to near; drawing
// solid objects near to far lets the depth test reject hidden pixels early. From z = -10 the glass
// is 10 and 15 units away, the walls 11 and 18.
TEST_F(DrawListTest, TransparentObjectsGoFarToNearAndOpaqueNearToFar) {
    MakeCamera();
    auto* nearGlass = Box("near glass", {0, 0, 0}, 0.5f);
    auto* farGlass = Box("far glass", {0, 0, 5}, 0.5f);
    auto* nearWall = Box("near wall", {0, 0, 1});
    auto* farWall = Box("far wall", {0, 0, 8});
    const auto& pass = Build().passes.at(0);
    ASSERT_EQ(pass.transparent.size(), 2u);
    // An item points at the material inside its renderer, so the address tells which object it
    // came from.
    EXPECT_EQ(pass.transparent[0].material, &farGlass->material);
    EXPECT_EQ(pass.transparent[1].material, &nearGlass->material);
    ASSERT_EQ(pass.opaque.size(), 2u);
    EXPECT_EQ(pass.opaque[0].material, &nearWall->material);
    EXPECT_EQ(pass.opaque[1].material, &farWall->material);

    farGlass->sortingOrder = 1;  // an order puts it over the nearer one whatever the distance
    const auto& again = Build().passes.at(0);
    EXPECT_EQ(again.transparent[1].material, &farGlass->material);
}

TEST_F(DrawListTest, CamerasDrawInDepthOrderAndTheMainOneIsFoundByTagOrName) {
    engine::Camera* main = MakeCamera();
    GameObject* uiObject = engine_.ActiveScene().CreateObject("UI Camera");
    auto* ui = uiObject->AddComponent<engine::Camera>();
    ui->depth = 5;
    ui->clearFlags = engine::Camera::ClearFlags::DepthOnly;
    main->depth = 1;
    const auto& list = Build();
    ASSERT_EQ(list.passes.size(), 2u);
    EXPECT_EQ(list.passes[0].camera, main);
    EXPECT_EQ(list.passes[1].camera, ui);
    // With depth-only clearing, the second pass keeps the colours of the first and draws over
    // them.
    EXPECT_FALSE(list.passes[1].clearColor);
    EXPECT_EQ(engine::Camera::Main(), main);
    // Until here the main camera was found by its object's name; a tag on another camera takes
    // precedence over that name.
    uiObject->tag = "MainCamera";
    EXPECT_EQ(engine::Camera::Main(), ui);
}

TEST_F(DrawListTest, ScreenPointsAndRaysAgree) {
    engine::Camera* cam = MakeCamera({2, 1, -10});
    // Drawing comes first because it gives the camera the aspect ratio of an 800 by 600 screen,
    // whose centre is (400, 300).
    Build(800, 600);
    const glm::vec3 target(3, 2, 5);
    const glm::vec3 screen = cam->WorldToScreenPoint(target);
    // The z of a screen point is the depth along the view axis, 5 - (-10) = 15. ScreenToWorldPoint
    // needs it below to find the same point again.
    EXPECT_NEAR(screen.z, 15.0f, 1e-3f);
    EXPECT_GT(screen.x, 400.0f) << "right of the camera is right on the screen";
    EXPECT_GT(screen.y, 300.0f) << "above is up (pixels count from the bottom)";
    const engine::Ray ray = cam->ScreenPointToRay(screen);
    const glm::vec3 toTarget = glm::normalize(target - ray.origin);
    EXPECT_NEAR(glm::dot(ray.direction, toTarget), 1.0f, 1e-4f);
    const glm::vec3 back = cam->ScreenToWorldPoint(screen);
    EXPECT_NEAR(glm::distance(back, target), 0.0f, 1e-3f);
    const engine::Ray centre = cam->ScreenPointToRay({400, 300, 0});
    EXPECT_NEAR(centre.direction.z, 1.0f, 1e-5f) << "the camera looks into the screen, along +z";
}

// Moves its object in physics steps only, as the skater does.
class Stepper : public engine::Component {
public:
    // At 50 steps a second, 10 units a second is 0.2 units for each step.
    glm::vec3 velocity{10, 0, 0};
    void FixedUpdate() override { transform().Translate(velocity * engine::Time::fixedDeltaTime); }
};

TEST_F(DrawListTest, SteppedMotionIsDrawnBetweenTheLastTwoStepsAndTheFollowerMovesWithIt) {
    engine::Camera* cam = MakeCamera();
    GameObject* player = engine_.ActiveScene().CreateObject("Player");
    player->AddComponent<Stepper>();
    player->AddComponent<engine::Interpolated>();
    GameObject* body = engine_.ActiveScene().CreateObject("Body", player);
    auto* r = body->AddComponent<engine::MeshRenderer>();
    r->mesh = engine::MeshBuilder::Box(glm::vec3(1.0f));
    cam->gameObject()->AddComponent<engine::Interpolated>()->follow = player;

    // 60 frames a second over 50 steps a second: most frames fall between steps.
    for (int frame = 0; frame < 30; ++frame) {
        engine_.Frame(1.0 / 60.0);
        // The fraction tells how far the time has moved from the last step towards the next, so it
        // has to be read after Frame and belongs to this frame alone.
        const float fraction = engine_.StepFraction();
        const auto& pass = Build().passes.at(0);
        if (frame < 3) continue;                           // two steps recorded before blending starts
        const float x = player->transform().Position().x;  // the stepped position game code sees
        const float drawn = pass.opaque.at(0).model[3].x;
        // The drawn position trails the stepped one by the rest of a step. With a fraction of 0.25
        // the box is drawn 0.2 * 0.75 = 0.15 behind x, a quarter of the way from the previous step
        // to the last.
        EXPECT_NEAR(drawn, x - 0.2f * (1.0f - fraction), 1e-4f) << "frame " << frame;
        // The pass holds the blended camera position, while the camera's transform keeps its own.
        // Both gaps must match, or the player would jitter on the screen.
        EXPECT_NEAR(pass.position.x - drawn, cam->transform().Position().x - x, 1e-4f)
            << "the camera keeps its distance to the drawn skater";
    }

    // A teleport outside a step is shown at once.
    player->transform().SetPosition({1, 2, 0});
    // No Frame runs after the move, so the new position must show without blending from the old
    // one. Column 3 of the model matrix is the translation.
    EXPECT_EQ(Build().passes.at(0).opaque.at(0).model[3], glm::vec4(1, 2, 0, 1));
}

TEST_F(DrawListTest, ParticlesBecomeCameraFacingQuads) {
    MakeCamera();
    GameObject* go = engine_.ActiveScene().CreateObject("Sparks");
    auto* ps = go->AddComponent<engine::ParticleSystem>();
    // With the steady rate off, the five particles from Emit are the only ones.
    ps->rateOverTime = 0;
    ps->Emit(5);
    const auto& list = Build();
    ASSERT_EQ(list.passes.at(0).transparent.size(), 1u);
    // The whole system is one item: each particle is a quad of two triangles, so 5 * 6 = 30
    // vertices.
    EXPECT_EQ(list.passes[0].transparent[0].count, 5u * 6u);
    for (const auto& v : list.dynamicVertices) EXPECT_NEAR(v.position.z, 0.0f, 0.5f);
}

}  // namespace
