#include <algorithm>
#include <random>

#include <btBulletCollisionCommon.h>
#include <glm/gtc/quaternion.hpp>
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
TEST(TriggerVolumes, EnterAndExitOncePerVolumeOnBothSides) {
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
TEST(TriggerVolumes, SensorMeetsStaticRailsButRestingPiecesStayQuiet) {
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
TEST(TriggerVolumes, FastMoverDoesNotSkipThinVolumes) {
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
TEST(TriggerVolumes, LeavingByDestroyOrDisableSendsNoExit) {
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

// Pairs of boxes have a quick test of their own; whatever it decides, a turned box, near or touching,
// crossing at an edge or a corner, meets another exactly when the collision library's pair test says so.
TEST(TriggerVolumes, TurnedBoxesMeetAsTheLibrarySays) {
    const glm::vec3 sizeA{1.8f, 0.6f, 3.6f}, sizeB{2.0f, 1.0f, 0.3f};
    TestLevel level([&](Scene& s) {
        GameObject* a = AddBox(s, "A", {50.0f, 50.0f, 50.0f}, sizeA, true);
        a->GetComponent<BoxCollider>()->isStatic = false;
        a->AddComponent<TriggerLog>();
        AddBox(s, "B", {0.0f, 0.0f, 0.0f}, sizeB);
    });
    GameObject* a = level.Find("A");
    auto* log = a->GetComponent<TriggerLog>();

    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher(&config);
    btDbvtBroadphase broadphase;
    btCollisionWorld world(&dispatcher, &broadphase, &config);
    btBoxShape shapeA(btVector3(sizeA.x, sizeA.y, sizeA.z) * 0.5f), shapeB(btVector3(sizeB.x, sizeB.y, sizeB.z) * 0.5f);
    btCollisionObject objectA, objectB;
    objectA.setCollisionShape(&shapeA);
    objectB.setCollisionShape(&shapeB);
    struct Overlap : btCollisionWorld::ContactResultCallback {
        bool found = false;
        btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper*, int, int,
                                 const btCollisionObjectWrapper*, int, int) override {
            if (cp.getDistance() <= 0.0f) found = true;
            return 0;
        }
    };

    std::mt19937 random(7);
    std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
    int met = 0, apart = 0;
    bool inside = false;
    for (int i = 0; i < 400; ++i) {
        const glm::quat turn = glm::normalize(glm::quat(unit(random), unit(random), unit(random), unit(random)));
        // Every fourth pose turned a quarter only about y, so faces lie flush and edges run parallel.
        const glm::quat rotation = i % 4 == 0 ? glm::angleAxis(glm::half_pi<float>() * (i % 8 == 0), glm::vec3(0, 1, 0)) : turn;
        glm::vec3 position(unit(random) * 2.2f, unit(random) * 1.4f, unit(random) * 2.2f);
        if (i % 4 == 0) position.y = (sizeA.y + sizeB.y) * 0.5f * (i % 3 == 0 ? 1.0f : 0.98f);  // touching or just in
        a->transform().SetPosition(position);
        a->transform().SetRotation(rotation);
        level.Step();
        for (const std::string& e : log->events) inside = e == "enter B" ? true : e == "exit B" ? false : inside;
        log->events.clear();

        objectA.setWorldTransform(btTransform(btQuaternion(rotation.x, rotation.y, rotation.z, rotation.w),
                                              btVector3(position.x, position.y, position.z)));
        Overlap check;
        world.contactPairTest(&objectA, &objectB, check);
        ASSERT_EQ(inside, check.found) << "pose " << i;
        (check.found ? met : apart)++;
    }
    EXPECT_GT(met, 40);
    EXPECT_GT(apart, 40);
}

}  // namespace
}  // namespace physics_test
