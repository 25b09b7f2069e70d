#include <cstring>

#include <gtest/gtest.h>

#include "tests/engine/physics/PhysicsTestScene.h"

namespace physics_test {
namespace {

constexpr float kRest = 1.0f + 0.02f;  // centre height over the ground: half height plus skin

TEST(CharacterMover, LandsOnFlatGroundAndReportsBelowWhileResting) {
    TestLevel level([](Scene& s) {
        AddGround(s);
        AddMover(s, {0.0f, 6.0f, 0.0f});
    });
    auto* mover = level.Find("Player")->GetComponent<CharacterMover>();
    Faller fall;
    int steps = 0;
    while (!(fall.Move(*mover, 0.0f) & CollisionBelow) && steps < 100) ++steps;
    EXPECT_LT(steps, 100);
    EXPECT_NEAR(Pos(mover).y, kRest, 2e-3f);
    EXPECT_TRUE(mover->IsGrounded());

    for (int i = 0; i < 20; ++i) ASSERT_EQ(fall.Move(*mover, 0.0f), CollisionBelow) << "rest step " << i;
    EXPECT_NEAR(Pos(mover).y, kRest, 2e-3f);

    // The skater's ground ray: 1.5 units down from the capsule's centre, its own capsule not in the way.
    RaycastHit hit;
    ASSERT_TRUE(level.world().Raycast(Pos(mover), {0.0f, -1.0f, 0.0f}, 1.5f, hit));
    EXPECT_EQ(hit.collider->gameObject()->name, "Ground");
    EXPECT_NEAR(hit.distance, kRest, 2e-3f);
    EXPECT_NEAR(hit.normal.y, 1.0f, 1e-5f);
}

// Running into something standing on the ground: walls stop and slide the capsule, low ledges are stepped
// onto.
TEST(CharacterMover, WallsSlideAndLowLedgesAreSteppedOnto) {
    struct Case {
        float height;
        bool crosses;
    };
    for (const Case c : {Case{4.0f, false}, Case{0.6f, false}, Case{0.25f, true}, Case{0.12f, true}}) {
        SCOPED_TRACE("obstacle height " + std::to_string(c.height));
        TestLevel level([&](Scene& s) {
            AddGround(s);
            AddBox(s, "Block", {8.0f, c.height * 0.5f, 0.0f}, {10.0f, c.height, 20.0f});
            AddMover(s, {0.0f, kRest, 0.0f});
        });
        auto* mover = level.Find("Player")->GetComponent<CharacterMover>();
        Faller fall;
        unsigned seen = 0;
        for (int i = 0; i < 40; ++i) seen |= fall.Move(*mover, 10.0f, 5.0f);  // diagonal, into the block
        const glm::vec3 p = Pos(mover);
        EXPECT_NEAR(p.z, 40 * 5.0f * kDt, 0.05f);  // the motion along the face goes on
        if (c.crosses) {
            EXPECT_GT(p.x, 3.5f);
            EXPECT_NEAR(p.y, c.height + kRest, 5e-3f);
            EXPECT_TRUE(mover->IsGrounded());
        } else {
            EXPECT_NEAR(p.x, 3.0f - 0.5f - 0.02f, 5e-3f);  // stopped skin short of the face
            EXPECT_NEAR(p.y, kRest, 2e-3f);
            EXPECT_TRUE(seen & CollisionSides);
            EXPECT_TRUE(mover->Flags() & CollisionSides);
            EXPECT_TRUE(mover->IsGrounded());
        }
    }
}

// Rolling forward onto a wedge: within the slope limit the forward motion turns into climbing, beyond it the
// wedge is a wall. The ground ray on the slope returns the slope's normal.
TEST(CharacterMover, ClimbsRampsWithinTheSlopeLimit) {
    struct Case {
        float angle;
        bool climbs;
    };
    for (const Case c : {Case{15.0f, true}, Case{30.0f, true}, Case{45.0f, true}, Case{60.0f, false}}) {
        SCOPED_TRACE("ramp angle " + std::to_string(c.angle));
        const float rampStart = 3.0f;
        TestLevel level([&](Scene& s) {
            AddGround(s);
            AddRamp(s, "Ramp", rampStart, c.angle, 6.0f);
            AddMover(s, {0.0f, kRest, 0.0f});
        });
        auto* mover = level.Find("Player")->GetComponent<CharacterMover>();
        const float speed = 15.0f;
        Faller fall;
        const glm::vec3 n(-std::sin(glm::radians(c.angle)), std::cos(glm::radians(c.angle)), 0.0f);
        int onSlope = 0;
        for (int i = 0; i < 40; ++i) {
            const glm::vec3 before = Pos(mover);
            const CollisionFlags flags = fall.Move(*mover, speed);
            const glm::vec3 after = Pos(mover);
            if (!c.climbs) continue;
            ASSERT_TRUE(flags & CollisionBelow) << "step " << i;
            EXPECT_NEAR(after.x - before.x, speed * kDt, 1e-3f) << "step " << i;  // forward speed kept
            if (after.y < kRest + 0.5f || after.y > 6.0f) continue;
            ++onSlope;
            // Resting on the slope: the centre stands r/cos(a) + half the cylinder above the surface.
            const float surface = (after.x - rampStart) * std::tan(glm::radians(c.angle));
            const float expected = surface + 0.5f + 0.5f / std::cos(glm::radians(c.angle));
            EXPECT_NEAR(after.y, expected, 0.05f) << "step " << i;
            RaycastHit hit;
            ASSERT_TRUE(level.world().Raycast(after, {0.0f, -1.0f, 0.0f}, 1.5f, hit)) << "step " << i;
            EXPECT_EQ(hit.collider->gameObject()->name, "Ramp");
            EXPECT_NEAR(glm::dot(hit.normal, n), 1.0f, 1e-4f) << "step " << i;
        }
        if (c.climbs) {
            EXPECT_GT(onSlope, 3);
        } else {
            EXPECT_LT(Pos(mover).x, rampStart);
            EXPECT_NEAR(Pos(mover).y, kRest, 0.05f);
            EXPECT_TRUE(mover->Flags() & CollisionSides);
        }
    }
}

TEST(CharacterMover, RollingOffALedgeStopsReportingBelowUntilLanding) {
    TestLevel level([](Scene& s) {
        AddGround(s);
        AddBox(s, "Platform", {0.0f, 1.5f, 0.0f}, {10.0f, 3.0f, 20.0f});  // top at 3, edge at x = 5
        AddMover(s, {0.0f, 3.0f + kRest, 0.0f});
    });
    auto* mover = level.Find("Player")->GetComponent<CharacterMover>();
    Faller fall;
    float leftAt = -1.0f;
    bool landed = false;
    for (int i = 0; i < 100 && !landed; ++i) {
        const bool below = fall.Move(*mover, 8.0f) & CollisionBelow;
        const glm::vec3 p = Pos(mover);
        if (leftAt < 0.0f) {
            if (!below)
                leftAt = p.x;
            else
                EXPECT_NEAR(p.y, 3.0f + kRest, 0.02f);
        } else if (below) {
            landed = true;
            EXPECT_NEAR(p.y, kRest, 2e-3f);
        }
    }
    // Ground until the capsule's foot has rolled over the edge (a slope limit's worth round the corner).
    EXPECT_GT(leftAt, 5.0f);
    EXPECT_LT(leftAt, 5.0f + 0.5f + 0.2f);
    EXPECT_TRUE(landed);
}

// Grinding: the skater is put 2 above the rail's top, in the rail's lane, and falls fast onto a thin rail.
TEST(CharacterMover, LandsOnAThinRailAtTopFallSpeed) {
    for (float drop : {0.02f, 0.3f, 0.69f, 1.0f}) {
        SCOPED_TRACE("drop " + std::to_string(drop));
        const float railTop = 1.5f;
        TestLevel level([&](Scene& s) {
            AddGround(s);
            AddBox(s, "Rail", {10.0f, railTop - 0.1f, 0.95f}, {20.0f, 0.2f, 0.1f}, false, "Rail");
            AddMover(s, {0.5f, railTop + 1.0f + drop, 0.95f});
        });
        auto* mover = level.Find("Player")->GetComponent<CharacterMover>();
        int steps = 0;
        CollisionFlags flags = CollisionNone;
        while (!((flags = mover->Move(glm::vec3(23.0f, -35.0f, 0.0f) * kDt)) & CollisionBelow) && steps < 10)
            ++steps;
        EXPECT_LE(steps, 2);
        EXPECT_NEAR(Pos(mover).y, railTop + kRest, 2e-3f);
        EXPECT_FLOAT_EQ(Pos(mover).z, 0.95f);
        // Sliding along the rail at full fall speed keeps it on top.
        for (int i = 0; i < 20; ++i) {
            ASSERT_TRUE(mover->Move(glm::vec3(23.0f, -35.0f, 0.0f) * kDt) & CollisionBelow) << i;
            ASSERT_NEAR(Pos(mover).y, railTop + kRest, 2e-3f) << i;
        }
    }
}

// Put inside solid geometry (a teleport), the next move ends outside it, whatever the shape.
TEST(CharacterMover, AMoveStartingInsideGeometryEndsOutside) {
    struct Case {
        const char* name;
        std::function<void(Scene&)> floor;
    };
    const Case cases[] = {
        {"box", [](Scene& s) { AddGround(s); }},
        {"mesh",
         [](Scene& s) {
             GameObject* go = s.CreateObject("Floor");
             auto* mesh = go->AddComponent<MeshCollider>();
             mesh->vertices = {{-20, 0, -20}, {20, 0, -20}, {20, 0, 20}, {-20, 0, 20}};
             mesh->indices = {0, 1, 2, 0, 2, 3};
         }},
        {"hull",
         [](Scene& s) {
             GameObject* go = s.CreateObject("Floor");
             auto* hull = go->AddComponent<MeshCollider>();
             hull->convex = true;
             for (float x : {-20.0f, 20.0f})
                 for (float y : {-2.0f, 0.0f})
                     for (float z : {-20.0f, 20.0f}) hull->vertices.push_back({x, y, z});
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestLevel level([&](Scene& s) {
            c.floor(s);
            AddMover(s, {0.0f, 5.0f, 0.0f});
        });
        auto* mover = level.Find("Player")->GetComponent<CharacterMover>();
        mover->transform().SetPosition({0.0f, 0.6f, 0.0f});  // 0.4 deep
        EXPECT_TRUE(mover->Move({0.0f, -0.01f, 0.0f}) & CollisionBelow);
        EXPECT_GE(Pos(mover).y, 1.0f);
        EXPECT_LT(Pos(mover).y, 1.05f);
        const auto touching = level.world().OverlapSphere(Pos(mover) - glm::vec3(0, 0.5f, 0), 0.49f);
        ASSERT_EQ(touching.size(), 1u);  // only the capsule itself
        EXPECT_EQ(touching[0], mover);
    }
}

TEST(CharacterMover, DisabledDoesNotMove) {
    TestLevel level([](Scene& s) {
        AddGround(s);
        AddMover(s, {0.0f, 3.0f, 0.0f});
    });
    auto* mover = level.Find("Player")->GetComponent<CharacterMover>();
    mover->SetEnabled(false);
    EXPECT_EQ(mover->Move({1.0f, -1.0f, 0.0f}), CollisionNone);
    EXPECT_EQ(Pos(mover), glm::vec3(0.0f, 3.0f, 0.0f));
}

// The same moves over the same level give the same path, bit for bit.
TEST(CharacterMover, RepeatsExactly) {
    auto run = [] {
        TestLevel level([](Scene& s) {
            AddGround(s);
            AddRamp(s, "Ramp", 6.0f, 25.0f, 2.0f);
            AddBox(s, "Wall", {30.0f, 2.0f, 3.0f}, {1.0f, 4.0f, 1.0f});
            AddBox(s, "Rail", {20.0f, 1.0f, 0.95f}, {8.0f, 0.2f, 0.1f}, false, "Rail");
            AddBox(s, "Crash", {25.0f, 1.0f, 0.0f}, {0.5f, 2.0f, 4.0f}, true);
            AddMover(s, {0.0f, 2.0f, 0.0f});
        });
        auto* mover = level.Find("Player")->GetComponent<CharacterMover>();
        std::vector<glm::vec3> path;
        Faller fall;
        for (int i = 0; i < 200; ++i) {
            fall.Move(*mover, 12.0f, i % 50 < 25 ? 1.5f : -1.0f);
            level.Step();
            path.push_back(Pos(mover));
        }
        return path;
    };
    const std::vector<glm::vec3> a = run(), b = run();
    ASSERT_EQ(a.size(), b.size());
    EXPECT_EQ(std::memcmp(a.data(), b.data(), a.size() * sizeof(glm::vec3)), 0);
    EXPECT_GT(a.back().x, 20.0f);  // it did go somewhere
}

}  // namespace
// The capsule rolls along a box of a whole level's length at its exact resting height, at the top speed,
// and lands onto a long thin rail where it is, not sunk into it.
TEST(CharacterMover, LongBoxesAreMetExactly) {
    TestLevel level([](Scene& s) {
        AddBox(s, "Ground", {5000.0f, -0.5f, 0.0f}, {10020.0f, 1.0f, 6.0f});
        AddBox(s, "Rail", {9000.0f, 1.45f, 1.9f}, {900.0f, 0.1f, 0.1f});
        AddMover(s, {0.0f, 1.2f, 0.0f});
    });
    CharacterMover* mover = level.Find("Player")->GetComponent<CharacterMover>();
    Faller fall;
    float low = 1e9f, high = -1e9f;
    for (int i = 0; i < 20000 && Pos(mover).x < 8400.0f; ++i) {
        const bool below = (fall.Move(*mover, 23.0f) & CollisionBelow) != 0;
        if (i > 50) {
            ASSERT_TRUE(below) << "step " << i << " x " << Pos(mover).x;
            low = std::min(low, Pos(mover).y);
            high = std::max(high, Pos(mover).y);
        }
    }
    EXPECT_GT(Pos(mover).x, 8400.0f);
    EXPECT_NEAR(low, high, 1e-3f) << "no sinking, no drift";
    EXPECT_NEAR(low, 1.0f + mover->skinWidth, 2e-3f);
    // Onto the back rail from above.
    level.Find("Player")->transform().SetPosition({8800.0f, 4.0f, 1.9f});
    Faller drop;
    for (int i = 0; i < 200; ++i) {
        if (drop.Move(*mover, 0.0f) & CollisionBelow) break;
    }
    EXPECT_NEAR(Pos(mover).y, 1.5f + 1.0f + mover->skinWidth, 2e-3f);
}

}  // namespace physics_test
