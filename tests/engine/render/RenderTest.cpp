/*
 * Draws small scenes with the real renderer and judges them by their pixels: skies, models,
 * effects, light, fog and blending. A test sets up a camera and objects, calls Draw, then compares
 * single pixels or counts those unlike a known colour. The checks read the copy made by the latest
 * Draw, so each change to a scene needs another one before it can be seen. Frames moves the
 * engine's time on in between. Some tests also save the picture to be looked at.
 */
#include "RenderTestSupport.h"

#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshBuilder.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ModelLibrary.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderSettings.h"
#include "scenes/Game.h"

namespace {

using engine::GameObject;
using engine::ModelLibrary;
using rendertest::Near;

class RenderTest : public rendertest::GLTest {
protected:
    // With no rotation set the camera looks along +z, which is why the tests place it at a
    // negative z.
    engine::Camera* MakeCamera(glm::vec3 at, glm::vec4 sky) {
        GameObject* go = engine_->ActiveScene().CreateObject("Main Camera");
        go->tag = "MainCamera";
        go->transform().SetPosition(at);
        auto* cam = go->AddComponent<engine::Camera>();
        cam->backgroundColor = sky;
        return cam;
    }
    // The material is lit unless the test sets `unlit`, so a pixel of the box need not equal
    // `color`.
    GameObject* Box(glm::vec3 at, glm::vec3 size, glm::vec4 color) {
        GameObject* go = engine_->ActiveScene().CreateObject("Box");
        go->transform().SetPosition(at);
        auto* r = go->AddComponent<engine::MeshRenderer>();
        r->mesh = engine::MeshBuilder::Box(size);
        r->material.color = color;
        return go;
    }
};

TEST_F(RenderTest, AModelIsDrawnWhereTheCameraLooksOnTheWorldsSky) {
    const auto* city = ModelLibrary::World("City");
    ASSERT_NE(city, nullptr);
    MakeCamera({0, 1.0f, -3.0f}, city->sky);
    ASSERT_NE(ModelLibrary::Instantiate("Characters/Rufus"), nullptr);
    Draw();
    Save("rufus.png");
    // Five pixels in from the top left, and below it the same from the bottom right of a 320 by
    // 180 picture.
    EXPECT_TRUE(Near(Pixel(5, 5), glm::vec3(city->sky))) << "the corners show the sky";
    EXPECT_TRUE(Near(Pixel(314, 174), glm::vec3(city->sky)));
    // The box holds 40 by 100 = 4000 pixels; the model must cover more than a third of them.
    EXPECT_GT(CountUnlike(140, 40, 180, 140, glm::vec3(city->sky)), 1500) << "the skater fills the middle";
}

TEST_F(RenderTest, EachWorldHasItsOwnSky) {
    std::vector<glm::vec3> skies;
    for (const char* world : {"City", "Park", "School", "Adventureland"}) {
        const auto* look = ModelLibrary::World(world);
        ASSERT_NE(look, nullptr) << world;
        engine::Camera* cam = MakeCamera({0, 0, -5}, look->sky);
        Draw(64, 36);
        EXPECT_TRUE(Near(Pixel(32, 18), glm::vec3(look->sky))) << world;
        // Near needs all three channels to agree, so two skies count as different once a single
        // channel is more than 0.05 apart.
        for (const auto& other : skies) EXPECT_FALSE(Near(other, glm::vec3(look->sky), 0.05f)) << world;
        skies.push_back(glm::vec3(look->sky));
        // Removed at once, so that the next world is drawn with its own camera alone.
        engine_->DestroyImmediate(cam->gameObject());
    }
}

TEST_F(RenderTest, AnEffectAppearsAndVanishes) {
    const glm::vec4 sky(0.2f, 0.3f, 0.4f, 1.0f);
    MakeCamera({0, 0.5f, -6.0f}, sky);
    GameObject* fx = ModelLibrary::Instantiate("FX/Explosion");
    ASSERT_NE(fx, nullptr);
    Draw();
    EXPECT_EQ(CountUnlike(0, 0, 320, 180, glm::vec3(sky)), 0) << "nothing before the first frame";
    // Six frames are a tenth of a second, enough for the burst to show; the 150 further on are two
    // and a half seconds, enough for it to end.
    Frames(6);
    Draw();
    Save("explosion.png");
    EXPECT_GT(CountUnlike(60, 0, 260, 180, glm::vec3(sky)), 300);
    Frames(150);
    Draw();
    EXPECT_EQ(CountUnlike(0, 0, 320, 180, glm::vec3(sky)), 0) << "the burst is over";
    for (auto* ps : fx->GetComponentsInChildren<engine::ParticleSystem>()) EXPECT_FALSE(ps->IsPlaying());
}

TEST_F(RenderTest, AmbientLightAndFogChangeTheSceneTheyBelongTo) {
    const glm::vec4 sky(0.9f, 0.7f, 0.8f, 1.0f);
    MakeCamera({0, 0, -5}, sky);
    Box({0, 0, 0}, glm::vec3(2.0f), {0.8f, 0.8f, 0.8f, 1});
    Draw(64, 36);
    const glm::vec3 bright = Pixel(32, 18);
    engine::RenderSettings::Active().ambientLight = {0.1f, 0.1f, 0.1f, 1};
    Draw(64, 36);
    const glm::vec3 dim = Pixel(32, 18);
    // The margin of 0.1 asks for a clear drop, not a rounding difference.
    EXPECT_LT(dim.r + 0.1f, bright.r) << "less ambient light, a darker box";

    auto& settings = engine::RenderSettings::Active();
    settings.fog = true;
    settings.fogColor = sky;
    settings.fogStartDistance = 1.0f;
    // The box's near face is at z = -1, 4 units from the camera at z = -5. That is beyond 3, so
    // the fog hides its own colour completely.
    settings.fogEndDistance = 3.0f;
    Draw(64, 36);
    EXPECT_TRUE(Near(Pixel(32, 18), glm::vec3(sky), 0.05f))
        << "past the fog's end, objects take the sky's colour";
}

TEST_F(RenderTest, TransparentObjectsBlendOverWhatIsBehind) {
    MakeCamera({0, 0, -5}, {0, 0, 0, 1});
    auto* lightObject = engine_->ActiveScene().CreateObject("Sun");
    lightObject->AddComponent<engine::Light>();
    GameObject* back = Box({0, 0, 2}, glm::vec3(3.0f), {1, 0, 0, 1});
    back->GetComponent<engine::MeshRenderer>()->material.unlit = true;
    // Half of this blue over the red behind gives (0.5, 0, 0.5). Both boxes are unlit, so the sum
    // holds without any shading.
    GameObject* front = Box({0, 0, 0}, glm::vec3(1.0f), {0, 0, 1, 0.5f});
    front->GetComponent<engine::MeshRenderer>()->material.unlit = true;
    Draw(64, 36);
    const glm::vec3 c = Pixel(32, 18);
    EXPECT_NEAR(c.r, 0.5f, 0.06f);
    EXPECT_NEAR(c.b, 0.5f, 0.06f);
}

TEST_F(RenderTest, TheGalleryShowsEveryModelWithItsName) {
    game::RegisterScenes();
    ASSERT_TRUE(engine_->LoadScene("Gallery"));
    Frames(30);
    Draw(1280, 720);
    Save("gallery.png");
    engine::Camera* cam = engine::Camera::Main();
    ASSERT_NE(cam, nullptr);
    int slots = 0;
    for (const auto& go : engine_->ActiveScene().Objects()) {
        // rfind from position 0 is a test for the prefix. Slot_No_hat is left out of the pixel
        // checks and of the count.
        if (go->name.rfind("Slot_", 0) != 0 || go->name == "Slot_No_hat") continue;
        ++slots;
        // The model stands just above its slot; its name lies just below.
        const glm::vec3 s = cam->WorldToScreenPoint(go->transform().Position());
        // Screen points count y from the bottom and Pixel counts rows from the top: a point at y =
        // 500 is in row 220.
        const int x = static_cast<int>(s.x), y = 720 - static_cast<int>(s.y);
        // The colour beside the model serves as its background. Pixel does not check its
        // arguments, hence the clamping; CountUnlike clips its box by itself.
        const glm::vec3 shelf = Pixel(std::min(1279, x + 30), std::max(0, y - 6));
        EXPECT_GT(CountUnlike(x - 12, y - 30, x + 12, y - 2, shelf, 0.08f), 20)
            << go->name << ": no model drawn";
        EXPECT_GT(CountUnlike(x - 20, y + 2, x + 20, y + 32, shelf, 0.1f), 20) << go->name << ": no name";
    }
    // The loop sees only slots that exist, so this total of 96 is what catches a missing one. It
    // has to follow any change to the gallery's contents.
    EXPECT_EQ(slots, 21 + 33 + 34 + 5 + 3);
}

TEST_F(RenderTest, TrickSheet) {
    // Every character trick next to its board, part-way through, then the other states, for the eye
    // (screenshots/tricks.png), and a coarse check that each draws something where it stands.
    MakeCamera({0, 1.3f, -34.0f}, {0.56f, 0.82f, 0.98f, 1})->fieldOfView = 23.0f;
    auto* sun = engine_->ActiveScene().CreateObject("Sun");
    sun->transform().SetLocalEulerAngles({35, -25, 0});
    sun->AddComponent<engine::Light>();
    // The board's trick for each of the skater's, so trick1 goes with the board's trick5. Tricks
    // count from 1, and entry 0 is never read.
    const int boardFor[23] = {0, 5, 7, 6, 5, 6, 6, 5, 6, 5, 6, 5, 1, 6, 6, 5, 6, 5, 5, 6, 6, 5, 6};
    for (int n = 1; n <= 22; ++n) {
        // Two rows of eleven: n = 1 stands at x = -9.5, n = 6 at 0, n = 11 at 9.5, and n = 12
        // starts the lower row at -9.5 again.
        const float x = ((n - 1) % 11 - 5) * 1.9f;
        const float y = (n <= 11) ? 4.4f : 0.6f;
        GameObject* c = ModelLibrary::Instantiate("Characters/Rufus");
        c->transform().SetPosition({x, y, 0});
        c->GetComponentInChildren<engine::Animator>()->Play("trick" + std::to_string(n), 0, 0.4f);
        GameObject* b = ModelLibrary::Instantiate("Skates/skate");
        b->transform().SetPosition({x, y, 0});
        b->GetComponentInChildren<engine::Animator>()->Play("trick" + std::to_string(boardFor[n]), 0, 0.4f);
    }
    const char* states[] = {"skate", "push",       "prejump",   "land",      "air",
                            "grind", "rufus_idle", "rufus_win", "rufus_lose"};
    for (int i = 0; i < 9; ++i) {
        const float x = (i - 4) * 2.3f;
        GameObject* c = ModelLibrary::Instantiate("Characters/Rufus");
        c->transform().SetPosition({x, -3.4f, 0});
        c->GetComponentInChildren<engine::Animator>()->Play(states[i], 0, 0.4f);
        // Only the first six states, "skate" to "grind", get a board; the idle, win and lose poses
        // stand without one.
        if (i < 6) ModelLibrary::Instantiate("Skates/skate")->transform().SetPosition({x, -3.4f, 0});
    }
    Draw(1280, 720);
    Save("tricks.png");
    // One count over the whole picture, a little over 4 percent of its 921,600 pixels.
    EXPECT_GT(CountUnlike(0, 0, 1280, 720, {0.56f, 0.82f, 0.98f}), 40000);
}

}  // namespace
