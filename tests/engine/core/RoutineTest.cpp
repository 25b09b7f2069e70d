/*
 * Checks how a component's routines and invokes advance with the engine's frames, and how an event
 * copes with changes to its list while it is raised. The routines append to a log, mostly with the
 * frame they resumed in, and the fixture steps the engine by a fixed 0.02 s, so a wait in seconds
 * becomes an exact frame number. Those numbers hold only because the clock is reset before each
 * test.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/Event.h"
#include "engine/core/Time.h"

using namespace engine;

namespace {

class Sequencer : public Component {
public:
    std::vector<std::string> log;

    Routine GameTime(float s) {
        co_await WaitForSeconds(s);
        log.push_back("game@" + std::to_string(Time::frameCount));
    }
    Routine RealTime(float s) {
        co_await WaitForSecondsRealtime(s);
        log.push_back("real@" + std::to_string(Time::frameCount));
    }
    Routine Frames() {
        log.push_back("start@" + std::to_string(Time::frameCount));
        co_await NextFrame();
        log.push_back("next@" + std::to_string(Time::frameCount));
        co_await WaitFrames(3);
        log.push_back("plus3@" + std::to_string(Time::frameCount));
    }
    Routine Inner() {
        co_await WaitFrames(2);
        log.push_back("inner done");
    }
    Routine Outer() {
        co_await Inner();
        log.push_back("outer resumed");
    }
    Routine StopsItself() {
        log.push_back("before");
        // Stopping from inside does not cut the body off here: it runs on to the next co_await and
        // is not resumed from there.
        StopAllCoroutines();
        co_await NextFrame();
        log.push_back("never");
    }
};

class RoutineTest : public ::testing::Test {
protected:
    void SetUp() override { Time::Reset(); }
    void Frames(int n, double dt = 0.02) {
        for (int i = 0; i < n; ++i) engine.Frame(dt);
    }
    // Declared before seq, whose initializer already creates an object in this engine's scene.
    Engine engine;
    Sequencer* seq = engine.ActiveScene().CreateObject("Seq")->AddComponent<Sequencer>();
};

TEST_F(RoutineTest, GameTimeWaitsStopUnderTimeScaleZeroRealTimeOnesGoOn) {
    seq->StartCoroutine(seq->GameTime(0.1f));
    seq->StartCoroutine(seq->RealTime(0.1f));
    // With scale 0 game time stands still for frames 1 to 10, while the real wait is over after 5
    // steps of 0.02 s. The game wait then needs 5 frames of its own, 11 to 15.
    Time::timeScale = 0.0f;
    Frames(10);
    EXPECT_EQ(seq->log, (std::vector<std::string>{"real@5"}));
    Time::timeScale = 1.0f;
    Frames(5);
    EXPECT_EQ(seq->log, (std::vector<std::string>{"real@5", "game@15"}));
}

TEST_F(RoutineTest, FrameWaitsCountFrames) {
    Frames(1);
    // The body runs at once up to its first co_await, hence start@1; the last wait begins in frame
    // 2 and ends in 2 + 3 = 5.
    seq->StartCoroutine(seq->Frames());
    Frames(6);
    EXPECT_EQ(seq->log, (std::vector<std::string>{"start@1", "next@2", "plus3@5"}));
}

TEST_F(RoutineTest, NestedRoutineRunsToItsEnd) {
    seq->StartCoroutine(seq->Outer());
    Frames(4);
    EXPECT_EQ(seq->log, (std::vector<std::string>{"inner done", "outer resumed"}));
}

TEST_F(RoutineTest, StoppingOneAllAndBySelf) {
    RoutineHandle a = seq->StartCoroutine(seq->GameTime(0.05f));
    seq->StartCoroutine(seq->RealTime(0.05f));
    seq->StopCoroutine(a);
    Frames(5);
    // Two steps give 0.04 s, the third 0.06 s, so a wait of 0.05 s ends in frame 3.
    EXPECT_EQ(seq->log, (std::vector<std::string>{"real@3"}));
    seq->log.clear();
    seq->StartCoroutine(seq->GameTime(0.05f));
    seq->StartCoroutine(seq->Outer());
    seq->StopAllCoroutines();
    EXPECT_EQ(engine.Routines().Count(), 0u);
    seq->StartCoroutine(seq->StopsItself());
    Frames(5);
    EXPECT_EQ(seq->log, (std::vector<std::string>{"before"}));
}

TEST_F(RoutineTest, DeactivationStopsRoutinesButNotInvokes) {
    int invoked = 0;
    seq->StartCoroutine(seq->GameTime(0.05f));
    seq->Invoke([&] { ++invoked; }, 0.05f, "later");
    EXPECT_TRUE(seq->IsInvoking("later"));
    seq->gameObject()->SetActive(false);
    EXPECT_EQ(seq->StartCoroutine(seq->GameTime(0.01f)), RoutineHandle{}) << "inactive objects start nothing";
    Frames(5);
    EXPECT_TRUE(seq->log.empty());
    EXPECT_EQ(invoked, 1);
}

TEST_F(RoutineTest, InvokeRepeatingWithFirstDelayAndPeriod) {
    std::vector<int> at;
    seq->InvokeRepeating([&] { at.push_back(Time::frameCount); }, 0.1f, 0.2f, "tick");
    Frames(30);
    // The first delay is 0.1 / 0.02 = 5 frames, each period 10 more. The next call would be due at
    // 35, within the 20 frames run after the cancel.
    EXPECT_EQ(at, (std::vector<int>{5, 15, 25}));
    seq->CancelInvoke("tick");
    Frames(20);
    EXPECT_EQ(at.size(), 3u);
}

TEST_F(RoutineTest, DestroyingTheOwnerEndsItsRoutines) {
    seq->StartCoroutine(seq->GameTime(0.05f));
    Destroy(seq->gameObject());
    // The routines are gone as soon as Destroy returns, before another frame runs; seq is not used
    // after it.
    EXPECT_EQ(engine.Routines().Count(), 0u);
    Frames(5);
}

TEST(EventTest, SubscriptionOrderAndRemovalWhileRaising) {
    struct Listener {
        std::vector<int>* out;
        int id;
        void On() { out->push_back(id); }
    };
    std::vector<int> out;
    Event<> ev;
    Listener a{&out, 1}, b{&out, 2};
    ev.Add(&a, &Listener::On);
    Event<>::Id self = 0;
    // The lambda captures self by reference, because the id is known only once Add has returned.
    self = ev.Add([&] {
        out.push_back(9);
        ev.Remove(self);
        ev.Remove(&b, &Listener::On);  // later in the list: skipped this time
    });
    ev.Add(&b, &Listener::On);
    // The first raise gives 1, then 9, whose handler takes out itself and b; the second reaches a
    // alone.
    ev.Invoke();
    ev.Invoke();
    EXPECT_EQ(out, (std::vector<int>{1, 9, 1}));
    ev.Remove(&a, &Listener::On);
    EXPECT_TRUE(ev.Empty());
}

}  // namespace
