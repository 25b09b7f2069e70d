/*
 * Puts together a piece of each world from library models, draws it and checks that it looks
 * roughly right. Each test only lists its ground and scenery; Build places them with Place, adds
 * the parts common to all worlds, applies the world's look, runs some frames and draws. Two pixel
 * checks follow, one for the sky and one for the skater. They are coarse, so a picture per world
 * is saved for the eye.
 */
#include "RenderTestSupport.h"

#include "engine/anim/Animator.h"
#include "engine/render/Camera.h"
#include "engine/render/Interpolated.h"
#include "engine/render/Light.h"
#include "engine/render/ModelLibrary.h"
#include "engine/render/RenderSettings.h"

namespace {

using engine::GameObject;
using engine::ModelLibrary;

// One piece of scenery. `turn` is an angle in degrees about the vertical axis, and most entries
// leave it at 0.
struct Placed {
    const char* path;
    glm::vec3 at;
    float turn = 0.0f;
};

// A stretch of each world as a level would show it: ground along the lane, scenery behind, a rail, a few
// cupcakes, the skater on its board, the camera looking along +z.
class WorldsTest : public rendertest::GLTest {
protected:
    GameObject* Place(const char* path, glm::vec3 at, float turn = 0.0f) {
        GameObject* go = ModelLibrary::Instantiate(path);
        // A model that cannot be made fails the test with the library's reason, but the scenery
        // loop goes on, so one run reports every missing piece.
        EXPECT_NE(go, nullptr) << ModelLibrary::LastError();
        if (!go) return nullptr;
        go->transform().SetPosition(at);
        go->transform().SetLocalEulerAngles({0, turn, 0});
        return go;
    }

    void Build(const std::string& world, const char* ground, const std::vector<Placed>& scenery) {
        const auto* look = ModelLibrary::World(world);
        // A failed ASSERT leaves only Build; the tests do nothing after calling it.
        ASSERT_NE(look, nullptr);
        // Seven pieces, ten units apart, from x = -20 to 40.
        for (float x = -20; x <= 40; x += 10) Place(ground, {x, 0, 0});
        for (const auto& p : scenery) Place(p.path, p.at, p.turn);
        if (world != "School") Place("Props/Clouds", {4, 13, 45});
        GameObject* rail = Place("Props/Rail", {6, 1.3f, 0.95f});
        rail->transform().SetLocalScale({6, 1, 1});
        // At x = -4, -2.8, -1.6 and -0.4, so they end just before the skater at 0.
        for (int i = 0; i < 4; ++i)
            Place("Props/Cupcake", {-4.0f + i * 1.2f, 1.1f, 0})->transform().SetLocalScale(0.7f);

        // The skater is a chain of objects: Player holds Perso, which holds `root` with the
        // character and `rootSkate` with the board. Player stands at y = 1, so the offsets put the
        // board at y = 0 and the character at -0.016, both shifted by -0.1 along x.
        GameObject* player = engine_->ActiveScene().CreateObject("Player");
        player->transform().SetPosition({0, 1.0f, 0});
        player->AddComponent<engine::Interpolated>();
        GameObject* perso = engine_->ActiveScene().CreateObject("Perso", player);
        GameObject* root = engine_->ActiveScene().CreateObject("root", perso);
        root->transform().SetLocalPosition({-0.1f, -1.016f, 0});
        GameObject* skin = ModelLibrary::Instantiate("Characters/Rufus", &root->transform());
        skin->name = "Rufus_rig";
        GameObject* rootSkate = engine_->ActiveScene().CreateObject("rootSkate", perso);
        rootSkate->transform().SetLocalPosition({-0.1f, -1.0f, 0});
        ModelLibrary::Instantiate("Skates/skate", &rootSkate->transform());

        GameObject* cam = engine_->ActiveScene().CreateObject("Main Camera");
        cam->tag = "MainCamera";
        // Three units to the right of the skater, which puts him left of the middle of the
        // picture.
        cam->transform().SetPosition({3.0f, 2.8f, -9.5f});
        cam->transform().SetLocalEulerAngles({6, 0, 0});
        ASSERT_TRUE(
            ModelLibrary::ApplyWorld(world, engine_->ActiveScene(), cam->AddComponent<engine::Camera>()));
        // A third of a second at the default step, so the picture shows the scene running and not
        // its first instant.
        Frames(20);
        Draw(640, 360);
        Save("world_" + world + ".png");
        // The strip has 640 by 30 = 19,200 pixels. Taking away those unlike the sky leaves those
        // like it, which must exceed 1920, a tenth of the strip.
        EXPECT_GT(640 * 30 - CountUnlike(0, 0, 640, 30, glm::vec3(look->sky), 0.06f), 640 * 3)
            << world << ": the sky shows at the top";
        // The skater stands a little left of the middle of the view.
        const glm::vec3 s = engine::Camera::Main()->WorldToScreenPoint({0, 1.0f, 0});
        // Turned from counting upwards to counting rows from the top, as Pixel does.
        const int x = static_cast<int>(s.x), y = 360 - static_cast<int>(s.y);
        // The background colour is taken 60 pixels to the right and 40 above. That point must stay
        // inside the picture, as Pixel has no bounds check, so moving the camera can upset this
        // test. Of the 16 by 40 = 640 pixels round the skater, more than 60 must differ from it.
        EXPECT_GT(CountUnlike(x - 8, y - 20, x + 8, y + 20, Pixel(x + 60, y - 40), 0.1f), 60)
            << world << ": no skater";
    }
};

// The sidewalk pieces follow the ground's step of ten units and lie 0.1 above it. Only the car is
// turned, by 90 degrees.
TEST_F(WorldsTest, City) {
    Build("City", "City/Street",
          {{"City/Sidewalk", {-15, 0.1f, 4}},
           {"City/Sidewalk", {-5, 0.1f, 4}},
           {"City/Sidewalk", {5, 0.1f, 4}},
           {"City/Sidewalk", {15, 0.1f, 4}},
           {"City/Building", {-12, 0, 9}},
           {"City/Building_Blue", {-5, 0, 9}},
           {"City/TVBuilding", {4, 0, 10}},
           {"City/Building_Yellow", {13, 0, 9}},
           {"City/Shop", {22, 0, 9}},
           {"City/Building_Brick", {-20, 0, 9}},
           {"City/Tree", {-8, 0, 5}},
           {"City/StreetLamp", {-2, 0, 4.5f}},
           {"City/Tree", {9, 0, 5}},
           {"City/Hydrant", {1, 0, 4}},
           {"City/Car_Red", {-14, 0, 2.5f}, 90},
           {"City/TrafficLight", {15, 0, 4.5f}},
           {"City/Bench", {6, 0.2f, 4.8f}}});
}

// The path is raised by 0.01 because the grass is placed at y = 0; at the same height the two
// surfaces could compete for the same depth.
TEST_F(WorldsTest, Park) {
    Build("Park", "Park/Grass",
          {{"Park/Path", {-10, 0.01f, 0}},
           {"Park/Path", {0, 0.01f, 0}},
           {"Park/Path", {10, 0.01f, 0}},
           {"Park/Tree", {-9, 0, 6}},
           {"Park/PineTree", {-4, 0, 8}},
           {"Park/FootballGoal", {4, 0, 7}},
           {"Park/RugbyPosts", {14, 0, 12}},
           {"Park/Sandbox", {-2, 0, 4.5f}},
           {"Park/Bush", {8, 0, 4}},
           {"Park/Flowers", {2, 0, 3.6f}},
           {"Park/Fence", {-14, 0, 4}},
           {"Park/Tree", {18, 0, 7}},
           {"Park/Balloon", {10, 0, 6}},
           {"Park/Bench", {11, 0, 4.5f}}});
}

// The one world that Build gives no clouds. The sky check still applies, so the classrooms and
// lights must leave some of the top strip free.
TEST_F(WorldsTest, School) {
    Build("School", "School/Floor",
          {{"School/Classroom", {-8, 0, 6}},
           {"School/Classroom", {4, 0, 6}},
           {"School/Classroom", {16, 0, 6}},
           {"School/Desk", {-3, 0, 3.5f}},
           {"School/Desk", {1, 0, 3.5f}},
           {"School/Lockers", {10, 0, 5}},
           {"School/Light", {-2, 5.5f, 1}},
           {"School/Light", {8, 5.5f, 1}},
           {"School/CafeteriaCounter", {-12, 0, 3.5f}},
           {"School/Globe", {5, 1.05f, 3.5f}}});
}

// The coaster car shares the track's x and z and is lifted to 3.1 to ride on it. The wheel stands
// furthest back, at z = 16.
TEST_F(WorldsTest, Adventureland) {
    Build("Adventureland", "Adventureland/Ground",
          {{"Adventureland/FerrisWheel", {8, 0, 16}},
           {"Adventureland/Carousel", {-6, 0, 10}},
           {"Adventureland/Tent", {-14, 0, 8}},
           {"Adventureland/CoasterTrack", {4, 0, 5}},
           {"Adventureland/CoasterCar", {4, 3.1f, 5}},
           {"Adventureland/CandyStand", {-1, 0, 4}},
           {"Adventureland/Bunting", {-4, 4.5f, 5}},
           {"Adventureland/Balloons", {14, 0, 5}},
           {"Adventureland/Tent", {20, 0, 9}}});
}

}  // namespace
