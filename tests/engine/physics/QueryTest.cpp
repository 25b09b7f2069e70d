#include <cmath>

#include <gtest/gtest.h>

#include "engine/physics/NearBroadphase.h"
#include "tests/engine/physics/PhysicsTestScene.h"

namespace physics_test {
namespace {

// A level mesh: a flat strip from x -10 to 0, then a strip rising at 30 degrees, over a box floor at y -5.
void BuildMeshLevel(Scene& s) {
    GameObject* go = s.CreateObject("Terrain");
    go->tag = "Ground";
    auto* mesh = go->AddComponent<MeshCollider>();
    mesh->isStatic = true;
    const float rise = 10.0f * std::tan(glm::radians(30.0f));
    mesh->vertices = {{-10, 0, -5}, {0, 0, -5}, {0, 0, 5}, {-10, 0, 5}, {10, rise, -5}, {10, rise, 5}};
    mesh->indices = {0, 1, 2, 0, 2, 3, 1, 4, 5, 1, 5, 2};
    AddBox(s, "Floor", {0.0f, -5.5f, 0.0f}, {40.0f, 1.0f, 20.0f});
    AddBox(s, "Cloud", {-5.0f, 3.0f, 0.0f}, {2.0f, 1.0f, 2.0f}, true);
}

TEST(Queries, RayAndSphereCastsAgainstATriangleMesh) {
    TestLevel level(BuildMeshLevel);
    PhysicsWorld& world = level.world();
    const glm::vec3 down(0.0f, -1.0f, 0.0f);
    const glm::vec3 slope(-0.5f, std::sqrt(3.0f) * 0.5f, 0.0f);

    struct Case {
        const char* what;
        glm::vec3 origin;
        float radius;  // 0: a ray
        bool hits;
        glm::vec3 point;
        glm::vec3 normal;
        float distance;
    };
    const float slopeY = 5.0f * std::tan(glm::radians(30.0f));
    const Case cases[] = {
        {"ray on the flat", {-2, 10, 1}, 0.0f, true, {-2, 0, 1}, {0, 1, 0}, 10.0f},
        {"ray on the slope", {5, 10, 0}, 0.0f, true, {5, slopeY, 0}, slope, 10.0f - slopeY},
        {"ray beyond reach", {-2, 30, 1}, 0.0f, false, {}, {}, 0.0f},
        {"sphere on the flat", {-2, 10, 1}, 0.5f, true, {-2, 0, 1}, {0, 1, 0}, 9.5f},
        // The sphere meets the slope where its normal runs through the sphere's path.
        {"sphere on the slope",
         {5, 10, 0},
         0.5f,
         true,
         glm::vec3(5, 0, 0) + glm::vec3(0, slopeY + 0.5f / slope.y, 0) - slope * 0.5f,
         slope,
         10.0f - slopeY - 0.5f / slope.y},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RaycastHit hit;
        const bool found = c.radius > 0.0f ? world.SphereCast(c.origin, c.radius, down * 3.0f, 20.0f, hit)
                                           : world.Raycast(c.origin, down * 3.0f, 20.0f, hit);
        ASSERT_EQ(found, c.hits);
        if (!found) continue;
        EXPECT_EQ(hit.collider->gameObject()->name, "Terrain");
        EXPECT_TRUE(hit.collider->CompareTag("Ground"));
        EXPECT_NEAR(hit.distance, c.distance, 2e-3f);
        EXPECT_NEAR(glm::length(hit.point - c.point), 0.0f, 2e-3f);
        EXPECT_NEAR(glm::dot(hit.normal, c.normal), 1.0f, 1e-4f);
    }

    // From below, the mesh is hit from its back: the normal faces the ray.
    RaycastHit under;
    ASSERT_TRUE(world.Raycast({-2, -3, 1}, {0, 1, 0}, 5.0f, under));
    EXPECT_NEAR(under.normal.y, -1.0f, 1e-5f);
}

TEST(Queries, TriggersIgnoredUnlessAskedAndAllHitsNearestFirst) {
    TestLevel level(BuildMeshLevel);
    PhysicsWorld& world = level.world();
    const glm::vec3 origin(-5.0f, 10.0f, 0.0f), down(0.0f, -1.0f, 0.0f);
    RaycastHit hit;
    ASSERT_TRUE(world.Raycast(origin, down, 20.0f, hit));
    EXPECT_EQ(hit.collider->gameObject()->name, "Terrain");
    ASSERT_TRUE(world.Raycast(origin, down, 20.0f, hit, TriggerQuery::Collide));
    EXPECT_EQ(hit.collider->gameObject()->name, "Cloud");
    EXPECT_NEAR(hit.distance, 6.5f, 1e-3f);
    ASSERT_TRUE(world.Raycast(origin, down, 20.0f, hit, TriggerQuery::Collide, hit.collider));
    EXPECT_EQ(hit.collider->gameObject()->name, "Terrain");
    ASSERT_TRUE(world.SphereCast(origin, 0.3f, down, 20.0f, hit, TriggerQuery::Collide));
    EXPECT_EQ(hit.collider->gameObject()->name, "Cloud");

    std::vector<std::string> names;
    for (const RaycastHit& h : world.RaycastAll(origin, down, 20.0f, TriggerQuery::Collide))
        names.push_back(h.collider->gameObject()->name);
    EXPECT_EQ(names, (std::vector<std::string>{"Cloud", "Terrain", "Floor"}));
    EXPECT_EQ(world.RaycastAll(origin, down, 20.0f).size(), 2u);

    const auto around = world.OverlapSphere({-5.0f, 3.0f, 0.0f}, 0.2f);
    ASSERT_EQ(around.size(), 1u);
    EXPECT_EQ(around[0]->gameObject()->name, "Cloud");
    EXPECT_TRUE(world.OverlapSphere({-5.0f, 3.0f, 0.0f}, 0.2f, TriggerQuery::Ignore).empty());
}

// Colliders follow their objects: moved ones at the next query, static ones when refreshed; disabled ones are
// gone from the world.
TEST(Queries, CollidersFollowTheirObjects) {
    TestLevel level([](Scene& s) {
        AddBox(s, "Static", {0.0f, 0.0f, 0.0f}, {1.0f, 1.0f, 1.0f});
        GameObject* moving = AddBox(s, "Moving", {5.0f, 0.0f, 0.0f}, {1.0f, 1.0f, 1.0f});
        moving->GetComponent<BoxCollider>()->isStatic = false;
        GameObject* child = s.CreateObject("Child", moving);
        child->transform().SetLocalPosition({0.0f, 0.0f, 4.0f});
        child->transform().SetLocalScale(2.0f);
        auto* ball = child->AddComponent<SphereCollider>();
        ball->center = {0.0f, 1.0f, 0.0f};
    });
    PhysicsWorld& world = level.world();
    EXPECT_EQ(world.ColliderCount(), 3u);
    auto hitAt = [&](const glm::vec3& from) -> std::string {
        RaycastHit hit;
        return world.Raycast(from, {0.0f, -1.0f, 0.0f}, 50.0f, hit) ? hit.collider->gameObject()->name : "";
    };
    EXPECT_EQ(hitAt({5.0f, 10.0f, 0.0f}), "Moving");
    EXPECT_EQ(hitAt({5.0f, 10.0f, 4.0f}), "Child");
    RaycastHit top;
    ASSERT_TRUE(world.Raycast({5.0f, 10.0f, 4.0f}, {0.0f, -1.0f, 0.0f}, 50.0f, top));
    EXPECT_NEAR(top.point.y, 2.0f + 1.0f, 1e-3f);  // centre offset and radius both scaled by 2

    level.Find("Moving")->transform().SetPosition({5.0f, 0.0f, 20.0f});
    EXPECT_EQ(hitAt({5.0f, 10.0f, 0.0f}), "");
    EXPECT_EQ(hitAt({5.0f, 10.0f, 20.0f}), "Moving");
    EXPECT_EQ(hitAt({5.0f, 10.0f, 24.0f}), "Child");
    EXPECT_NEAR(level.Find("Child")->GetComponent<SphereCollider>()->BoundsMax().y, 3.0f, 0.05f);

    GameObject* still = level.Find("Static");
    still->transform().SetPosition({-5.0f, 0.0f, 0.0f});
    EXPECT_EQ(hitAt({-5.0f, 10.0f, 0.0f}), "");  // static: not looked at again...
    auto* box = still->GetComponent<BoxCollider>();
    box->size = {1.0f, 4.0f, 1.0f};
    box->Refresh();  // ...until refreshed
    RaycastHit tall;
    ASSERT_TRUE(world.Raycast({-5.0f, 10.0f, 0.0f}, {0.0f, -1.0f, 0.0f}, 50.0f, tall));
    EXPECT_NEAR(tall.point.y, 2.0f, 1e-3f);

    still->SetActive(false);
    EXPECT_EQ(hitAt({-5.0f, 10.0f, 0.0f}), "");
    EXPECT_EQ(world.ColliderCount(), 2u);
}

// The skater's own capsule does not block its rays: one from inside a shape does not hit that shape.
TEST(Queries, RaysFromInsideAShapeSkipIt) {
    TestLevel level([](Scene& s) {
        AddGround(s);
        AddMover(s, {0.0f, 1.02f, 0.0f});
        AddBox(s, "Crate", {4.0f, 0.5f, 0.0f}, {1.0f, 1.0f, 1.0f});
        GameObject* ball = s.CreateObject("Ball");
        ball->transform().SetPosition({8.0f, 0.5f, 0.0f});
        ball->AddComponent<SphereCollider>();
    });
    for (float x : {0.0f, 4.0f, 8.0f}) {
        SCOPED_TRACE(x);
        RaycastHit hit;
        ASSERT_TRUE(level.world().Raycast({x, 0.3f, 0.0f}, {0.0f, -1.0f, 0.0f}, 1.5f, hit));
        EXPECT_EQ(hit.collider->gameObject()->name, "Ground");
        EXPECT_NEAR(hit.distance, 0.3f, 1e-4f);
    }
}

}  // namespace
// Rays meet boxes exactly whatever their length: a whole level's ground and a long thin rail, from above,
// along their whole length, and the same ray from inside a box sees nothing of it.
TEST(Queries, RaysMeetLongBoxesExactly) {
    TestLevel level([](Scene& s) {
        AddBox(s, "Ground", {5000.0f, -0.5f, 0.0f}, {10020.0f, 1.0f, 6.0f});
        AddBox(s, "Rail", {2000.0f, 1.45f, 0.95f}, {1000.0f, 0.1f, 0.1f});
    });
    PhysicsWorld& world = level.world();
    for (float x = 0.5f; x < 10000.0f; x += 97.3f) {
        RaycastHit hit;
        ASSERT_TRUE(world.Raycast({x, 1.02f, 0.0f}, {0, -1, 0}, 1.5f, hit)) << x;
        EXPECT_EQ(hit.collider->gameObject()->name, "Ground") << x;
        EXPECT_NEAR(hit.point.y, 0.0f, 1e-4f) << x;
        EXPECT_NEAR(hit.distance, 1.02f, 1e-4f) << x;
        EXPECT_NEAR(hit.normal.y, 1.0f, 1e-5f) << x;
        if (x > 1500.0f && x < 2500.0f) {
            ASSERT_TRUE(world.Raycast({x, 3.5f, 0.95f}, {0, -1, 0}, 3.0f, hit)) << x;
            EXPECT_EQ(hit.collider->gameObject()->name, "Rail") << x;
            EXPECT_NEAR(hit.point.y, 1.5f, 1e-4f) << x;
        }
        EXPECT_EQ(world.RaycastAll({x, 1.02f, 0.0f}, {0, -1, 0}, 1.5f).size(), 1u) << x;
    }
    RaycastHit inside;
    EXPECT_FALSE(world.Raycast({10.0f, -0.5f, 0.0f}, {0, -1, 0}, 0.3f, inside));
}

// Casts and box queries near the mover are answered from the world's short list of nearby leaves: with
// checking on, each also walks the whole tree, and the two meet the same leaves in the same order while the
// mover runs through a crowded level, pieces move, turn, join and leave.
TEST(Queries, TheNearbyLeavesMeetWhatAWalkOfTheTreeMeets) {
    std::uint32_t seed = 12345;
    const auto next = [&seed](float lo, float hi) {
        seed = seed * 1664525u + 1013904223u;
        return lo + (hi - lo) * static_cast<float>(seed >> 8) / static_cast<float>(1u << 24);
    };
    std::vector<GameObject*> movers;
    TestLevel level([&](Scene& s) {
        AddGround(s);
        // Triggers anywhere, solid pieces over the mover's head (it must get through).
        for (int i = 0; i < 400; ++i) {
            const bool trigger = i % 3 != 0;
            GameObject* go = AddBox(s, "Piece" + std::to_string(i),
                                    {next(-60, 60), trigger ? next(0, 6) : next(4, 7), next(-4, 4)},
                                    {next(0.1f, 3), next(0.1f, 2), next(0.1f, 3)}, trigger);
            if (i % 7 == 0) go->transform().SetEulerAngles({0.0f, 0.0f, next(0, 90)});
            if (i % 11 == 0) {
                go->GetComponent<BoxCollider>()->isStatic = false;
                movers.push_back(go);
            }
        }
    });
    NearBroadphase::SetChecking(true);
    const std::size_t before = NearBroadphase::Mismatches();
    PhysicsWorld& world = level.world();
    CharacterMover* skater = AddMover(level.scene(), {-55.0f, 2.0f, 0.0f});
    Faller fall;
    for (int step = 0; step < 600; ++step) {
        fall.Move(*skater, 18.0f, next(-2, 2));
        if (step % 5 == 0)
            for (GameObject* m : movers) m->transform().SetPosition(m->transform().Position() + glm::vec3(0.3f, 0, 0));
        if (step == 200) level.engine().Destroy(level.Find("Piece3"));
        if (step == 300) AddBox(level.scene(), "Late", Pos(skater) + glm::vec3(2, 0, 0), {1, 1, 1}, true);
        const glm::vec3 at = Pos(skater) + glm::vec3(next(-3, 3), next(-1, 3), next(-2, 2));
        RaycastHit hit;
        world.Raycast(at, glm::vec3(next(-1, 1), -1.0f, next(-1, 1)), next(0.5f, 6), hit, TriggerQuery::Collide);
        world.SphereCast(at, 0.4f, glm::vec3(1.0f, next(-1, 0), 0.0f), next(0.5f, 4), hit);
        world.RaycastAll(at, glm::vec3(0.0f, -1.0f, 0.0f), 5.0f, TriggerQuery::Collide);
        world.OverlapSphere(at, next(0.2f, 2));
        level.Step();
    }
    NearBroadphase::SetChecking(false);
    EXPECT_EQ(NearBroadphase::Mismatches(), before);
    EXPECT_GT(Pos(skater).x, 0.0f) << "the mover went through the level";
}

}  // namespace physics_test
