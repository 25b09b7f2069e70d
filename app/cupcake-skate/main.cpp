// cupcake-skate: the game in a window, or headless for tests, replays and benchmarks.
#include <iostream>
#include <random>

#include <malloc.h>

#include "GameRun.h"
#include "Options.h"
#include "engine/core/DateTime.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/StageClock.h"
#include "engine/core/Time.h"
#include "engine/platform/BundleService.h"
#include "engine/platform/DataFolder.h"
#include "engine/ui/UIRoot.h"
#include "frontend/BundleSettings.h"
#include "gameplay/Ghost.h"
#include "i18n/Lang.h"
#include "scenes/InformationContainer.h"

namespace {

int Fail(const std::string& message) {
    std::cerr << "cupcake-skate: " << message << '\n';
    return 2;
}

// --texts: the table alone on stdout, nothing else made.
int PrintTexts(const std::string& language) {
    engine::Log::SetQuiet(true);
    Lang::Init();
    auto table = Lang::TableAsJson(language);
    if (!table) return Fail("--texts: unknown language code '" + language + "' (en, fr, de, es, ar)");
    std::cout << *table << std::endl;
    return 0;
}

GameRun::Failure ReadTimeline(Options& o, std::optional<engine::InputTimeline>& timeline) {
    if (o.inputs.empty()) return std::nullopt;
    std::string error;
    timeline = engine::InputTimeline::Load(o.inputs, &error);
    if (!timeline) return error;
    // A timeline plays at the size it was made at (the layouts decide when a button can be pressed).
    if (timeline->size && !o.sizeGiven) {
        o.width = timeline->size->x;
        o.height = timeline->size->y;
    }
    return std::nullopt;
}

// What the whole process shares: the data folder and its log, the random source and the device clock.
GameRun::Failure SetUpProcess(const Options& o) {
    if (!o.dataDir.empty()) engine::DataFolder::Set(o.dataDir);
    Ghost::enabled = !o.noGhost;
    engine::Log::SetQuiet(o.json);
    engine::Log::OpenFile(engine::DataFolder::Path() / "log.txt");
    engine::Random::InitState(
        o.seed.value_or(o.headless ? 1u : static_cast<unsigned>(std::random_device{}())));
    if (!o.now.empty()) {
        auto start = engine::DateTime::Parse(o.now);
        if (!start)
            return "--now: expected an ISO 8601 date-time such as 2026-12-22T10:00:00, not '" + o.now + "'";
        engine::DeviceClock::SetStart(*start);
    } else if (o.headless) {
        engine::DeviceClock::SetStart(engine::DateTime::FromCivil(2026, 1, 1, 12, 0, 0));
    }
    return std::nullopt;
}

}  // namespace

int main(int argc, char** argv) {
    // Large buffers (sound being made, sprite pages being unpacked, the driver's textures) are mapped on
    // their own and given back when freed, rather than left as holes in the heap that keep their pages.
    mallopt(M_MMAP_THRESHOLD, 256 * 1024);
    engine::StageClock::Mark("main");
    Options o;
    if (auto code = ParseOptions(argc, argv, o)) return *code;
    if (!o.texts.empty()) return PrintTexts(o.texts);

    std::optional<engine::InputTimeline> timeline;
    if (GameRun::Failure f = ReadTimeline(o, timeline)) return Fail(*f);
    const int fps = o.fps.value_or(timeline && timeline->fps ? *timeline->fps : 60);
    if (GameRun::Failure f = SetUpProcess(o)) return Fail(*f);

    // Analytics: a journal in the data folder (sending only when a setting names an address).
    auto analytics = game::MakeAnalyticsClient();
    // Level bundles: the content server a setting names, else the bundles the build packed.
    auto bundles = BundleSettings::MakeService();

    engine::Time::Reset();
    engine::ui::UIRoot::SetScreenSize(o.width, o.height);  // headless layout and taps follow --size
    GameRun run(o, timeline, fps);
    if (GameRun::Failure f = run.Play()) return Fail(*f);
    engine::StageClock::Mark("played");
    return 0;
}
