// A headless frame of a real level: M1N5 played by its proof replay through the input path, 50 seconds of
// play at one physics step per frame, as `cupcake-skate --headless --level M1N5 --inputs ...` plays it.
// Counters: heap allocations per frame over the whole 50 s; in the frames of steady rolling (the run on, no
// input that frame and the one before), with the share of those that allocate nothing (the others pick up a
// cupcake, spawn or end an effect); and in the end screen's frames after the win.
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <new>

#include <benchmark/benchmark.h>

#include "engine/audio/Audio.h"
#include "engine/core/DateTime.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/input/InputSystem.h"
#include "engine/input/InputTimeline.h"
#include "engine/platform/DataFolder.h"
#include "engine/render/Screen.h"
#include "engine/ui/UIRoot.h"
#include "progress/SaveManager.h"
#include "scenes/Game.h"

namespace {
std::atomic<long> allocations{0};
}

void* operator new(std::size_t size) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return operator new(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace {

constexpr int kFrames = 2500;  // 50 s at 50 frames a second

// The persistent objects and the level, as the game's headless start makes them.
class HeadlessLevel {
public:
    explicit HeadlessLevel(const std::string& code) {
        folder_ = std::filesystem::temp_directory_path() / ("cupcake-bench-" + std::to_string(::getpid()));
        std::filesystem::remove_all(folder_);
        engine::DataFolder::Set(folder_);
        engine::Log::SetQuiet(true);
        engine::Random::InitState(1);
        engine::DeviceClock::SetStart(engine::DateTime::FromCivil(2026, 1, 1, 12, 0, 0));
        engine::Time::Reset();
        engine::ui::UIRoot::SetScreenSize(1280, 720);
        engine::Screen::Set(1280, 720);
        engine_ = std::make_unique<engine::Engine>();
        input_ = std::make_unique<engine::InputSystem>();
        engine::Audio::Open(engine::Audio::Mode::Null);
        game::RegisterScenes();
        game::LaunchOptions launch;
        launch.level = code;
        launch.headless = true;
        const std::string scene = game::Prepare(launch);
        SaveManager::singleton->_gameMode = "hard";
        engine_->LoadScene(scene);
        std::string error;
        timeline_ = engine::InputTimeline::Load(
            engine::ContentPath() / "levels" / "replays" / (code + ".hard.json"), &error);
    }
    ~HeadlessLevel() {
        engine_.reset();
        input_.reset();
        engine::Audio::Close();
        std::error_code ec;
        std::filesystem::remove_all(folder_, ec);
    }
    bool Ready() const { return timeline_.has_value(); }
    // One frame; answers whether the timeline fed anything this frame or the last.
    bool Frame() {
        input_->BeginFrame();
        bool fed = false;
        while (next_ < timeline_->events.size() && timeline_->events[next_].frame < frame_ - 1) ++next_;
        fed = next_ < timeline_->events.size() && timeline_->events[next_].frame <= frame_;
        std::string error;
        timeline_->Apply(frame_, &error);
        engine_->Frame(0.02);
        ++frame_;
        return fed;
    }

private:
    std::filesystem::path folder_;
    std::unique_ptr<engine::Engine> engine_;
    std::unique_ptr<engine::InputSystem> input_;
    std::optional<engine::InputTimeline> timeline_;
    int frame_ = 0;
    std::size_t next_ = 0;
};

void BM_LevelFrame(benchmark::State& state) {
    HeadlessLevel level("M1N5");
    if (!level.Ready()) {
        state.SkipWithError("no proof replay of M1N5");
        return;
    }
    long total = 0, steady = 0, steadyFrames = 0, quiet = 0, after = 0, afterFrames = 0;
    for (auto _ : state) {
        const long before = allocations.load(std::memory_order_relaxed);
        const bool fed = level.Frame();
        const long made = allocations.load(std::memory_order_relaxed) - before;
        total += made;
        state.PauseTiming();
        const std::string outcome = game::Outcome();
        state.ResumeTiming();
        if (outcome != "running") {
            after += made;
            ++afterFrames;
        } else if (!fed) {
            steady += made;
            ++steadyFrames;
            if (made == 0) ++quiet;
        }
    }
    const auto per = [](long n, long frames) { return frames ? static_cast<double>(n) / frames : 0.0; };
    state.counters["allocs/frame"] = per(total, kFrames);
    state.counters["allocs/steady frame"] = per(steady, steadyFrames);
    state.counters["steady frames allocating none %"] = 100.0 * per(quiet, steadyFrames);
    state.counters["allocs/end screen frame"] = per(after, afterFrames);
}
BENCHMARK(BM_LevelFrame)->Iterations(kFrames)->Repetitions(3)->Unit(benchmark::kMicrosecond);

}  // namespace
