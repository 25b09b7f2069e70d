#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include "engine/core/Log.h"
#include "engine/core/Prefetch.h"

namespace {

class PrefetchTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Log::SetQuiet(true);
        engine::Log::SetCapture(true);
        engine::Log::ClearCapture();
    }
    void TearDown() override {
        engine::Log::SetCapture(false);
        engine::Log::SetQuiet(false);
    }
};

// What the work logs appears only once its result is waited for, in its order, and the thread's own
// lines after that go to the log as usual.
TEST_F(PrefetchTest, LinesOfTheWorkAreWrittenByTheWaitInTheirOrder) {
    std::atomic<bool> done{false};
    int result = 0;
    engine::Prefetch prefetch;
    prefetch.Start([&] {
        engine::Log::Error("first");
        engine::Log::Warning("second");
        result = 42;
        done = true;
    });
    while (!done) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_EQ(engine::Log::Captured(), "");
    prefetch.Wait();
    EXPECT_EQ(result, 42);
    EXPECT_EQ(engine::Log::Captured(), "first\nsecond\n");
    prefetch.Wait();  // a second wait writes nothing again
    EXPECT_EQ(engine::Log::Captured(), "first\nsecond\n");
}

TEST_F(PrefetchTest, WaitWithoutWorkReturnsAndAFailingWorkIsLogged) {
    engine::Prefetch idle;
    idle.Wait();
    engine::Prefetch failing;
    failing.Start([] { throw std::runtime_error("no such file"); });
    failing.Wait();
    EXPECT_EQ(engine::Log::Captured(), "reading ahead: no such file\n");
    // Started again once waited for.
    bool ran = false;
    failing.Start([&] { ran = true; });
    failing.Wait();
    EXPECT_TRUE(ran);
}

}  // namespace
