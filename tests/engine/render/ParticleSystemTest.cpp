/*
 * Checks particle systems and trails by counting, with no window and nothing drawn. Time moves
 * only when a test says so, through Simulate on one system or Frame on the whole engine, and the
 * fixture resets the shared clock before each test. Systems made by Make have a fixed lifetime, so
 * the expected counts can be worked out by hand.
 */
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/TrailRenderer.h"

namespace {

class ParticleSystemTest : public ::testing::Test {
protected:
    void SetUp() override { engine::Time::Reset(); }
    engine::ParticleSystem* Make() {
        auto* ps = engine_.ActiveScene().CreateObject("FX")->AddComponent<engine::ParticleSystem>();
        // Equal ends of the range leave no chance in it: each particle lives exactly half a
        // second.
        ps->startLifetime = {0.5f, 0.5f};
        return ps;
    }
    engine::Engine engine_;
};

TEST_F(ParticleSystemTest, AOneShotBurstPlaysThenEndsOnItsOwn) {
    auto* ps = Make();
    ps->looping = false;
    ps->duration = 0.2f;
    ps->rateOverTime = 0;
    // At 0.05 s only the first burst is out, at 0.15 s both are, 12 + 3 = 15. At 0.75 s even the
    // later ones, born at 0.1 s, are past their half second.
    ps->bursts = {{0.0f, 12}, {0.1f, 3}};
    ps->Play();
    ps->Simulate(0.05f);
    EXPECT_EQ(ps->ParticleCount(), 12);
    ps->Simulate(0.1f);
    EXPECT_EQ(ps->ParticleCount(), 15);
    EXPECT_TRUE(ps->IsPlaying());
    ps->Simulate(0.6f);
    EXPECT_EQ(ps->ParticleCount(), 0);
    EXPECT_FALSE(ps->IsPlaying()) << "over once the last particle died";
}

TEST_F(ParticleSystemTest, PausedFreezesStopLetsParticlesFinishPlayResumes) {
    auto* ps = Make();
    ps->rateOverTime = 20;
    ps->Play();
    // 20 a second for a quarter of a second makes 5.
    ps->Simulate(0.25f);
    const int live = ps->ParticleCount();
    EXPECT_EQ(live, 5);
    ps->Pause();
    EXPECT_TRUE(ps->IsPaused());
    EXPECT_FALSE(ps->IsPlaying());
    // A full second is twice the lifetime, so the count would change if the pause let time
    // through.
    engine_.Frame(1.0);  // Update does nothing while paused
    EXPECT_EQ(ps->ParticleCount(), live);
    ps->Play();
    EXPECT_TRUE(ps->IsPlaying());
    ps->Stop();
    EXPECT_FALSE(ps->IsPlaying());
    // The oldest is at most 0.35 s old here, still within its lifetime; the next 0.5 s outlasts
    // them all.
    ps->Simulate(0.1f);
    EXPECT_EQ(ps->ParticleCount(), live) << "no new ones after Stop, old ones live on";
    ps->Simulate(0.5f);
    EXPECT_EQ(ps->ParticleCount(), 0);
    ps->Play();
    ps->Stop(true, true);
    EXPECT_EQ(ps->ParticleCount(), 0);
}

TEST_F(ParticleSystemTest, PlayingChildrenAndLeavingTheGameRandomAlone) {
    engine::Random::InitState(7);
    const float expected = engine::Random::Range(0.0f, 1.0f);
    // Seeding again makes the next number equal `expected`, unless the effects below take one from
    // the same generator first.
    engine::Random::InitState(7);
    auto* parent = Make();
    parent->playOnAwake = false;
    auto* child = engine_.ActiveScene()
                      .CreateObject("Child", parent->gameObject())
                      ->AddComponent<engine::ParticleSystem>();
    child->playOnAwake = false;
    parent->Play();
    EXPECT_TRUE(child->IsPlaying()) << "Play reaches the systems below";
    child->Emit(50);
    EXPECT_EQ(engine::Random::Range(0.0f, 1.0f), expected) << "effects draw from their own random numbers";
}

TEST_F(ParticleSystemTest, ATrailForgetsPointsOlderThanItsTime) {
    auto* go = engine_.ActiveScene().CreateObject("Board");
    auto* trail = go->AddComponent<engine::TrailRenderer>();
    trail->time = 0.5f;
    for (int i = 0; i < 60; ++i) {
        go->transform().Translate({0.2f, 0, 0});
        engine_.Frame(1.0 / 60.0);
    }
    ASSERT_FALSE(trail->Points().empty());
    // The board covers 12 units in one second. Half a second of trail reaches back 6, to x = 6,
    // with 0.3 to spare; at 60 frames a second that is 30 points, and 32 are allowed.
    EXPECT_GE(trail->Points().front().position.x, 12.0f - 0.5f * 12.0f - 0.3f);
    EXPECT_LE(trail->Points().size(), 32u);
}

}  // namespace

namespace {

TEST_F(ParticleSystemTest, ACopyStartsEmptyWithTheSameSettingsEvenWhenOff) {
    auto* ps = Make();
    ps->rateOverTime = 33;
    // Live particles in the source, so that a copy which took them along would show a count of 4.
    ps->Emit(4);
    ps->SetEnabled(false);
    engine::GameObject* copy = engine::Instantiate(*ps->gameObject());
    auto* other = copy->GetComponent<engine::ParticleSystem>();
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(other->rateOverTime, 33);
    EXPECT_EQ(other->ParticleCount(), 0);
    EXPECT_FALSE(other->IsEnabled());
}

}  // namespace
