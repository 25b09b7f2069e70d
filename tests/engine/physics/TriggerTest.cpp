#include <algorithm>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/engine/physics/PhysicsTestScene.h"

namespace physics_test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

constexpr float kRest = 1.02f;

// Counts overlaps by tag, as the skater's rail sensor does.
struct TagCounter : Component {
    int rails = 0;
    int most = 0;
    void OnTriggerEnter(Collider& other) override {
        if (other.CompareTag("Rail")) most = std::max(most, ++rails);
    }
    void OnTriggerExit(Collider& other) override {
        if (other.CompareTag("Rail")) --rails;
    }
};

// The capsule rolls through two overlapping trigger volumes of one tag: each is entered and left once, both
// sides hear it, and the overlap counts two.
TEST(Triggers, EnterAndExitOncePerVolumeOnBothSides) {
    TestLevel level([](Scene& s) {
        AddGround(s);
        AddBox(s, "A", {4.0f, 1.0f, 0.0f}, {2.0f, 2.0f, 2.0f}, true, "Rail")->AddComponent<TriggerLog>();
        AddBox(s, "B", {5.5f, 1.0f, 0.0f}, {2.0f, 2.0f, 2.0f}, true, "Rail")->AddComponent<TriggerLog>();
        CharacterMover* m = AddMover(s, {0.0f, kRest, 0.0f});
        m->gameObject()->AddComponent<TriggerLog>();
        m->gameObject()->AddComponent<TagCounter>();
    });
    auto* mover = level.Find("Player")->GetComponent<CharacterMover>();
    auto* counter = level.Find("Player")->GetComponent<TagCounter>();
    Faller fall;
    for (int i = 0; i < 60; ++i) {
        fall.Move(*mover, 10.0f);
        level.Step();
    }
    ASSERT_GT(Pos(mover).x, 10.0f);
    EXPECT_THAT(level.Find("Player")->GetComponent<TriggerLog>()->events,
                ElementsAre("enter A", "enter B", "exit A", "exit B"));
    EXPECT_THAT(level.Find("A")->GetComponent<TriggerLog>()->events,
                ElementsAre("enter Player", "exit Player"));
    EXPECT_THAT(level.Find("B")->GetComponent<TriggerLog>()->events,
                ElementsAre("enter Player", "exit Player"));
    EXPECT_EQ(counter->most, 2);
    EXPECT_EQ(counter->rails, 0);
}

// The pair rule: a trigger sensor carried by the skater meets static non-trigger rails; resting pieces never
// meet each other (marked static or not); a body's own parts never meet.
TEST(Triggers, SensorMeetsStaticRailsButRestingPiecesStayQuiet) {
    TestLevel level([](Scene& s) {
        AddGround(s);
        AddBox(s, "Rail", {10.0f, 0.6f, 0.95f}, {4.0f, 0.2f, 0.1f}, false, "Rail");
        // A crash volume lying on the ground and crossing the rail, not marked static.
        GameObject* crash = AddBox(s, "Crash", {30.0f, 0.5f, 0.95f}, {0.5f, 1.0f, 3.0f}, true);
        crash->GetComponent<BoxCollider>()->isStatic = false;
        crash->AddComponent<TriggerLog>();
        AddBox(s, "RailUnderCrash", {30.0f, 0.6f, 0.95f}, {4.0f, 0.2f, 0.1f}, false, "Rail");
        CharacterMover* m = AddMover(s, {0.0f, kRest, 0.0f});
        m->gameObject()->AddComponent<TriggerLog>();
        GameObject* sensor = s.CreateObject("ColliderGrind", m->gameObject());
        sensor->transform().SetLocalPosition({0.0f, -0.6f, 1.0f});
        auto* box = sensor->AddComponent<BoxCollider>();
        box->size = {1.0f, 0.6f, 2.2f};
        box->isTrigger = true;
        sensor->AddComponent<TriggerLog>();
    });
    auto* mover = level.Find("Player")->GetComponent<CharacterMover>();
    auto* sensorLog = level.Find("Player/ColliderGrind")->GetComponent<TriggerLog>();
    Faller fall;
    for (int i = 0; i < 100; ++i) {
        fall.Move(*mover, 10.0f);
        level.Step();
    }
    EXPECT_GT(Pos(mover).x, 15.0f);
    EXPECT_THAT(sensorLog->events, ElementsAre("enter Rail", "exit Rail"));
    EXPECT_THAT(level.Find("Player")->GetComponent<TriggerLog>()->events, IsEmpty());
    // The resting crash volume has not heard of the ground or the rail it lies across.
    EXPECT_THAT(level.Find("Crash")->GetComponent<TriggerLog>()->events, IsEmpty());
}

// Fast through thin volumes: the sweep of the move finds what no end position overlaps.
TEST(Triggers, FastMoverDoesNotSkipThinVolumes) {
    struct Case {
        glm::vec3 velocity;
        glm::vec3 volumeCenter;
        glm::vec3 volumeSize;
    };
    const Case cases[] = {
        {{23.0f, 0.0f, 0.0f}, {6.0f, 1.0f, 0.0f}, {0.5f, 2.0f, 4.0f}},    // the crash volume at top speed
        {{60.0f, 0.0f, 0.0f}, {6.6f, 1.0f, 0.0f}, {0.05f, 2.0f, 4.0f}},   // between two end positions
        {{0.0f, -35.0f, 0.0f}, {0.0f, 5.0f, 0.0f}, {4.0f, 0.05f, 4.0f}},  // a sheet fallen through
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.velocity.x + c.velocity.y);
        TestLevel level([&](Scene& s) {
            AddBox(s, "Volume", c.volumeCenter, c.volumeSize, true)->AddComponent<TriggerLog>();
            AddMover(s, {0.0f, c.velocity.y < 0.0f ? 12.0f : kRest, 0.0f})
                ->gameObject()
                ->AddComponent<TriggerLog>();
        });
        auto* mover = level.Find("Player")->GetComponent<CharacterMover>();
        for (int i = 0; i < 20; ++i) {
            mover->Move(c.velocity * kDt);
            level.Step();
        }
        EXPECT_THAT(level.Find("Volume")->GetComponent<TriggerLog>()->events,
                    ElementsAre("enter Player", "exit Player"));
        EXPECT_THAT(level.Find("Player")->GetComponent<TriggerLog>()->events,
                    ElementsAre("enter Volume", "exit Volume"));
    }
}

// Gone while inside: destroyed (the game removes picked-up items on entry) or disabled (a crash disables the
// skater's capsule), a collider leaves without an exit; enabled again, it enters anew.
TEST(Triggers, LeavingByDestroyOrDisableSendsNoExit) {
    struct PickUp : Component {
        void OnTriggerEnter(Collider& other) override {
            if (other.CompareTag("Character")) Destroy(gameObject());
        }
    };
    TestLevel level([](Scene& s) {
        AddGround(s);
        GameObject* item = AddBox(s, "Item", {2.0f, 1.0f, 0.0f}, {1.0f, 1.0f, 1.0f}, true);
        item->AddComponent<PickUp>();
        AddBox(s, "Zone", {8.0f, 1.0f, 0.0f}, {3.0f, 2.0f, 2.0f}, true)->AddComponent<TriggerLog>();
        AddMover(s, {0.0f, kRest, 0.0f})->gameObject()->AddComponent<TriggerLog>();
    });
    auto* mover = level.Find("Player")->GetComponent<CharacterMover>();
    auto* log = level.Find("Player")->GetComponent<TriggerLog>();
    auto* zoneLog = level.Find("Zone")->GetComponent<TriggerLog>();
    Faller fall;
    while (Pos(mover).x < 2.2f) {
        fall.Move(*mover, 5.0f);
        level.Step();
    }
    EXPECT_EQ(level.Find("Item"), nullptr);
    EXPECT_THAT(log->events, ElementsAre("enter Item"));

    while (Pos(mover).x < 8.0f) {
        fall.Move(*mover, 5.0f);
        level.Step();
    }
    EXPECT_THAT(zoneLog->events, ElementsAre("enter Player"));
    mover->SetEnabled(false);
    level.Step();
    mover->SetEnabled(true);
    level.Step();
    EXPECT_THAT(zoneLog->events, ElementsAre("enter Player", "enter Player"));

    level.engine().Destroy(level.Find("Zone"));  // outside a frame: at once
    for (int i = 0; i < 3; ++i) level.Step();
    EXPECT_THAT(log->events, ElementsAre("enter Item", "enter Zone", "enter Zone"));
}

}  // namespace
}  // namespace physics_test
