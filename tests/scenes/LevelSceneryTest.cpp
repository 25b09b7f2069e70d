#include <string>

#include <gtest/gtest.h>

#include "tests/gameplay/LevelRun.h"

namespace {

// The props of one game mode are built for the mode switch to find: hard-only ones by their tag, easy-only
// ones under "EasyAssets"; the others are in neither.
TEST(LevelScenery, HardPropsTaggedEasyPropsGrouped) {
    LevelRun run("scenery.json");
    ASSERT_EQ(run.problem, "");
    engine::Scene& scene = engine::Engine::Current().ActiveScene();
    std::vector<std::string> hard;
    for (const auto& go : scene.Objects())
        if (go->tag == "HardAsset") hard.push_back(go->name);
    EXPECT_EQ(hard, std::vector<std::string>{"Crate"});

    // In the normal mode the easy group is switched off: look for it among every object.
    engine::GameObject* easy = nullptr;
    for (const auto& go : scene.Objects())
        if (go->name == "EasyAssets") easy = go.get();
    ASSERT_NE(easy, nullptr);
    EXPECT_FALSE(easy->ActiveSelf());
    ASSERT_EQ(easy->transform().ChildCount(), 1);
    engine::GameObject* cone = easy->transform().GetChild(0)->gameObject();
    EXPECT_EQ(cone->name, "TrafficCone");
    EXPECT_EQ(cone->transform().Position(), glm::vec3(30.0f, 0.0f, 5.0f));
}

// A rail that a prop carries (a counter's top, a hung light) is drawn without posts down to the ground.
TEST(LevelScenery, RailsWithoutPostsHaveNone) {
    LevelRun run("scenery.json");
    ASSERT_EQ(run.problem, "");
    int carried = 0, free = 0;
    for (const auto& go : engine::Engine::Current().ActiveScene().Objects()) {
        if (go->name != "RailPost") continue;
        const float x = go->transform().Position().x;
        if (x > 40.0f && x < 50.0f) ++free;
        if (x > 60.0f && x < 70.0f) ++carried;
    }
    EXPECT_GT(free, 1);
    EXPECT_EQ(carried, 0);
}

}  // namespace
