/*
 * Checks the easing curves as plain functions, then runs tweens through a real engine in frames of
 * fixed length. A test starts a tween, lets a set number of frames pass and compares the value,
 * the callback counts or the number of live tweens with what the elapsed time predicts. Frames
 * last 0.02 s by default, so durations turn into whole numbers of frames, such as 0.1 s into 5.
 * Time is static state shared between tests, so the fixture resets it before each one.
 */
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/tween/TweenManager.h"

using namespace engine;

namespace {

TEST(EaseTest, KnownPointsForEachFamily) {
    struct Case {
        Ease ease;
        float t;
        float expected;
    };
    const Case cases[] = {
        {Ease::Linear, 0.25f, 0.25f},
        {Ease::InSine, 0.5f, 1.0f - std::cos(3.14159265f / 4.0f)},
        {Ease::OutSine, 0.5f, std::sin(3.14159265f / 4.0f)},
        {Ease::InOutSine, 0.5f, 0.5f},
        {Ease::InQuad, 0.5f, 0.25f},
        {Ease::OutQuad, 0.5f, 0.75f},
        {Ease::Default, 0.5f, 0.75f},  // the documented default curve is out-quad
        {Ease::InOutQuad, 0.25f, 0.125f},
        {Ease::InQuart, 0.5f, 0.0625f},
        {Ease::OutQuart, 0.5f, 0.9375f},
        {Ease::InQuint, 0.5f, 0.03125f},
        {Ease::OutQuint, 0.5f, 0.96875f},
        {Ease::InBack, 0.5f, -0.0876975f},  // dips below the start
        {Ease::OutBack, 0.5f, 1.0876975f},  // overshoots the end
        {Ease::OutElastic, 0.1f, 1.25f},
        {Ease::OutBounce, 0.5f, 0.765625f},
    };
    // The end points are checked for every curve beside its own sample: InBack dips to about
    // -0.088 and OutElastic reaches 1.25, yet both must give 0 at 0 and 1 at 1.
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.ease));
        EXPECT_NEAR(Evaluate(c.ease, c.t), c.expected, 1e-4);
        EXPECT_FLOAT_EQ(Evaluate(c.ease, 0.0f), 0.0f);
        EXPECT_FLOAT_EQ(Evaluate(c.ease, 1.0f), 1.0f);
    }
}

class TweenTest : public ::testing::Test {
protected:
    void SetUp() override { Time::Reset(); }
    void Frames(int n, double dt = 0.02) {
        for (int i = 0; i < n; ++i) engine.Frame(dt);
    }
    Engine engine;
    // Must stay declared after engine: members are initialised in order, and this one needs the
    // engine's scene.
    GameObject* go = engine.ActiveScene().CreateObject("Panel");
};

TEST_F(TweenTest, DelayThenLinearProgressThenCompletion) {
    int completed = 0;
    go->transform().SetLocalScale(0.0f);
    Tweens::Scale(go->transform(), glm::vec3(1.0f), 0.2f).SetEase(Ease::Linear).SetDelay(0.1f).OnComplete([&] {
        ++completed;
    });
    Frames(5);  // 0.1 s: the delay is over, nothing moved yet
    EXPECT_NEAR(go->transform().LocalScale().x, 0.0f, 1e-5);
    Frames(5);  // half way
    EXPECT_NEAR(go->transform().LocalScale().x, 0.5f, 1e-4);
    Frames(5);
    EXPECT_NEAR(go->transform().LocalScale().x, 1.0f, 1e-5);
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(engine.Tweens().Count(), 0u);
}

TEST_F(TweenTest, PingPongGoesThereAndBackAndEndlessNeverCompletes) {
    std::vector<float> values;
    int completed = 0;
    // One leg there and one back, 5 frames each, so values[4] is the far end and values[9] the
    // start again. Completion waits for both legs.
    Tweens::Value(0.0f, 1.0f, 0.1f, [&](float v) { values.push_back(v); }).SetEase(Ease::Linear).SetPingPong(1)
        .OnComplete([&] { ++completed; });
    Frames(10);
    ASSERT_GE(values.size(), 10u);
    EXPECT_NEAR(values[4], 1.0f, 1e-4);
    EXPECT_NEAR(values[9], 0.0f, 1e-4);
    EXPECT_EQ(completed, 1);

    float flash = 0.0f;
    Tweens::Value(0.0f, 0.85f, 0.12f, [&](float v) { flash = v; }).SetEase(Ease::InSine).SetPingPong(-1)
        .SetId("flashFX").OnComplete([&] { ++completed; });
    // 2 s, more than sixteen legs of 0.12 s, so a tween that counted its legs down would have
    // ended by now.
    Frames(100);
    EXPECT_TRUE(Tweens::IsTweening("flashFX"));
    Tweens::Kill("flashFX");
    EXPECT_FALSE(Tweens::IsTweening("flashFX"));
    EXPECT_EQ(completed, 1) << "a killed tween does not complete";
}

TEST_F(TweenTest, GameTimeTweensPauseRealTimeOnesGoOn) {
    float game = 0.0f, real = 0.0f;
    Tweens::Value(0.0f, 1.0f, 0.2f, [&](float v) { game = v; }).SetEase(Ease::Linear);
    Tweens::Value(0.0f, 1.0f, 0.2f, [&](float v) { real = v; }).SetEase(Ease::Linear).SetIgnoreTimeScale();
    Time::timeScale = 0.0f;
    Frames(5);
    EXPECT_FLOAT_EQ(game, 0.0f);
    EXPECT_NEAR(real, 0.5f, 1e-4);
}

TEST_F(TweenTest, DestroyedTargetStopsQuietly) {
    int completed = 0;
    Tweens::MoveLocal(go->transform(), glm::vec3(5, 0, 0), 0.5f).OnComplete([&] { ++completed; });
    Frames(2);
    Destroy(go);
    // The move had 0.46 s left when its target went; these 0.8 s would have completed it if it had
    // lived on.
    Frames(40);
    EXPECT_EQ(completed, 0);
    EXPECT_EQ(engine.Tweens().Count(), 0u);
}

TEST_F(TweenTest, ShakeEndsWhereItBegan) {
    go->transform().SetLocalPosition({1, 2, 3});
    Tweens::ShakePosition(go->transform(), 0.5f, glm::vec3(0.025f), 25, 90.0f, true).SetDelay(0.1f);
    Frames(10);
    EXPECT_GT(glm::length(go->transform().LocalPosition() - glm::vec3(1, 2, 3)), 0.0f);
    // Each axis may stray by 0.025, so the distance is at most 0.025 times the root of 3, about
    // 0.043. The 0.0251 leaves room for rounding.
    EXPECT_LE(glm::length(go->transform().LocalPosition() - glm::vec3(1, 2, 3)), 0.0251f * std::sqrt(3.0f));
    Frames(30);
    EXPECT_EQ(go->transform().LocalPosition(), glm::vec3(1, 2, 3));
}

// Slots are reused, so a tween started each frame must still run after the ones started before it: the
// newest one sets the value last. Callbacks killing tweens (their own and others) mid-tick are safe.
TEST_F(TweenTest, RecycledSlotsKeepStartOrderAndCallbacksMayKill) {
    float value = 0.0f;
    for (int frame = 0; frame < 30; ++frame) {
        // Start and end are equal, so the value written names the tween that wrote it. Each lasts
        // 5 frames, so several write in the same frame and the last writer shows the order.
        Tweens::Value(static_cast<float>(frame), static_cast<float>(frame), 0.1f, [&](float v) { value = v; });
        Frames(1);
        EXPECT_FLOAT_EQ(value, static_cast<float>(frame)) << "frame " << frame;
    }
    EXPECT_LE(engine.Tweens().Count(), 6u);

    int updates = 0, completed = 0;
    Tween victim = Tweens::Value(0.0f, 1.0f, 1.0f, [](float) {}).OnComplete([&] { ++completed; });
    // Declared apart from its assignment so that the callback can capture it by reference; it is
    // filled before the first frame calls back.
    Tween self;
    self = Tweens::Value(0.0f, 1.0f, 1.0f, [](float) {}).OnUpdate([&] {
        ++updates;
        victim.Kill();
        self.Kill(true);
        Tweens::Value(0.0f, 1.0f, 0.1f, [](float) {});  // starts while the killed slots are still in use
    });
    Frames(3);
    EXPECT_EQ(updates, 1);
    EXPECT_EQ(completed, 0);
    EXPECT_FALSE(victim.IsRunning());
    EXPECT_FALSE(self.IsRunning());
}

}  // namespace
