#include <string>

#include <gtest/gtest.h>

#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "tests/gameplay/LevelRun.h"
#include "ui/level/CrashTumble.h"

namespace {

engine::GameObject* Find(const std::string& path) {
    return engine::Engine::Current().ActiveScene().Find(path, true);
}

// The x span and the top of a piece of scenery, in world units.
struct Span {
    float from, to, top;
};
Span SpanOf(engine::GameObject& go) {
    auto* r = go.GetComponent<engine::MeshRenderer>();
    const glm::vec3 p = go.transform().Position();
    return {p.x + r->mesh->BoundsMin().x, p.x + r->mesh->BoundsMax().x, p.y + r->mesh->BoundsMax().y};
}

// A pit (no ground between x 20 and 32) has water at its bottom and a far wall, below the ground's top;
// the ground on either side has none.
TEST(LevelLook, PitsHaveWaterAndAWallBelowTheBanks) {
    LevelRun run("../../gameplay/gap.json");
    ASSERT_EQ(run.problem, "");
    int water = 0, wall = 0;
    for (engine::Transform* t : Find("Scenery")->transform().Children()) {
        engine::GameObject& go = *t->gameObject();
        if (go.name != "PitWater" && go.name != "PitWall") continue;
        const Span s = SpanOf(go);
        EXPECT_LE(s.from, 20.0f) << go.name;
        EXPECT_GE(s.to, 32.0f) << go.name;
        EXPECT_LT(s.to - s.from, 13.0f) << go.name;  // the pit only
        EXPECT_LT(s.top, 0.0f) << go.name;
        ++(go.name == "PitWater" ? water : wall);
    }
    EXPECT_EQ(water, 1);
    EXPECT_EQ(wall, 1);
}

// A crash is seen: the skater is hidden, but a copy of its figure is thrown off and tumbles, turning over
// and falling, and goes after a while.
TEST(LevelLook, CrashedSkaterTumblesAway) {
    LevelRun run("../../gameplay/gap.json", true);
    run.StartRun();
    ASSERT_TRUE(run.RunUntil([&] { return run.player().hasCrashed; }));
    run.Frame();
    auto* tumble = Find("CrashTumble")->GetComponent<CrashTumble>();
    engine::GameObject* copy = tumble->Copy();
    ASSERT_TRUE(copy);
    EXPECT_FALSE(Find("Player/Perso")->ActiveInHierarchy());
    EXPECT_TRUE(copy->ActiveInHierarchy());
    EXPECT_FALSE(copy->GetComponentsInChildren<engine::MeshRenderer>().empty());
    const glm::vec3 at = copy->transform().Position();
    const glm::quat turn = copy->transform().Rotation();
    run.Frames(25);
    ASSERT_EQ(tumble->Copy(), copy);
    EXPECT_GT(copy->transform().Position().x, at.x);
    EXPECT_LT(copy->transform().Position().y, at.y);
    EXPECT_LT(std::abs(glm::dot(copy->transform().Rotation(), turn)), 0.9f);  // turned well over
    run.Frames(150);
    EXPECT_EQ(tumble->Copy(), nullptr);
}

}  // namespace
