/*
 * Checks DateTime against the .NET tick scale and ISO text, and DeviceClock against time passed in
 * by frames.
 */
#include <gtest/gtest.h>

#include "engine/core/DateTime.h"
#include "engine/core/Engine.h"
#include "engine/core/Time.h"

using namespace engine;

TEST(DateTimeTest, TicksMatchDotNetAndRoundTripIso) {
    // 2000-01-01T00:00:00 is 630822816000000000 ticks in .NET.
    EXPECT_EQ(DateTime::FromCivil(2000, 1, 1).ticks, 630822816000000000LL);
    auto t = DateTime::Parse("2026-12-22T10:30:05.25");
    ASSERT_TRUE(t);
    // A tick is 100 ns, so the fraction has seven digits: .25 is written as .2500000.
    EXPECT_EQ(t->ToIso(), "2026-12-22T10:30:05.2500000");
    EXPECT_EQ(t->Year(), 2026);
    EXPECT_EQ(t->Month(), 12);
    EXPECT_EQ(t->Day(), 22);
    EXPECT_EQ(DateTime::Parse("2026-02-30T10:00:00x"), std::nullopt);
    EXPECT_EQ(DateTime::Parse("yesterday"), std::nullopt);
    EXPECT_EQ(DateTime::Parse("2026-12-22Z")->kind, DateTime::Kind::Utc);
}

TEST(DateTimeTest, InjectedClockAdvancesWithUnscaledGameTime) {
    Time::Reset();
    Engine engine;
    DeviceClock::SetStart(*DateTime::Parse("2026-12-22T10:00:00"));
    Time::timeScale = 0.0f;  // a paused game still sees the clock move
    // 50 frames of 0.02 s make the one second expected below.
    for (int i = 0; i < 50; ++i) engine.Frame(0.02);
    EXPECT_NEAR(DeviceClock::Now().SecondsSince(*DateTime::Parse("2026-12-22T10:00:00")), 1.0, 1e-6);
    // The clock is shared by the whole program, so later tests must not inherit the injected one.
    DeviceClock::UseSystemClock();
}
