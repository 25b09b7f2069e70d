// The level map: building its scene, and one frame of it (game code, interface and the draw list made
// on the CPU, no GL). Goals: a build under 100 ms, a frame under 0.5 ms.
#include <filesystem>

#include <benchmark/benchmark.h>
#include <unistd.h>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/platform/DataFolder.h"
#include "engine/render/Renderer.h"
#include "engine/ui/DrawList.h"
#include "engine/ui/UIRenderer.h"
#include "engine/ui/UIRoot.h"
#include "scenes/Game.h"

namespace {

struct MapProgram {
    MapProgram() {
        engine::Time::Reset();
        engine::Log::SetQuiet(true);
        engine::ui::UIRoot::SetScreenSize(1280, 720);
        engine::DataFolder::Set(std::filesystem::temp_directory_path() /
                                ("cupcake-bench-map-" + std::to_string(::getpid())));
        engine = std::make_unique<engine::Engine>();
        game::RegisterScenes();
        game::LaunchOptions options;
        options.scene = "LevelSelection";
        options.headless = true;
        game::Validate(options);
        scene = game::Prepare(options);
    }
    std::unique_ptr<engine::Engine> engine;
    std::string scene;
};

void BM_MapBuild(benchmark::State& state) {
    MapProgram program;
    program.engine->LoadScene(program.scene);  // the model library reads its files once
    for (auto _ : state) {
        program.engine->LoadScene(program.scene);
        program.engine->Frame(1.0 / 60.0);
    }
}
BENCHMARK(BM_MapBuild)->Unit(benchmark::kMillisecond);

void BM_MapFrame(benchmark::State& state) {
    MapProgram program;
    program.engine->LoadScene(program.scene);
    auto renderer = engine::Renderer::CreateNull();
    engine::ui::DrawList interface;
    for (int i = 0; i < 120; ++i) program.engine->Frame(1.0 / 60.0);  // the set-up's slides are over
    for (auto _ : state) {
        program.engine->Frame(1.0 / 60.0);
        renderer->Draw(*program.engine, 1280, 720);
        engine::ui::UIRenderer::Build(interface, false);
    }
}
BENCHMARK(BM_MapFrame)->Unit(benchmark::kMicrosecond);

// The parts of a frame, to see where its time goes.
void BM_MapFramePart(benchmark::State& state) {
    MapProgram program;
    program.engine->LoadScene(program.scene);
    auto renderer = engine::Renderer::CreateNull();
    engine::ui::DrawList interface;
    for (int i = 0; i < 120; ++i) program.engine->Frame(1.0 / 60.0);
    const int part = static_cast<int>(state.range(0));
    for (auto _ : state) {
        if (part == 0) program.engine->Frame(1.0 / 60.0);
        if (part == 1) renderer->Draw(*program.engine, 1280, 720);
        if (part == 2) engine::ui::UIRenderer::Build(interface, false);
    }
    state.SetLabel(part == 0 ? "game code" : part == 1 ? "3D draw list" : "interface");
}
BENCHMARK(BM_MapFramePart)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);

}  // namespace
