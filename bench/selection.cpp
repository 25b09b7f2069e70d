// The shop: building the scene "Selection" (every character, hat and board model, and the trick
// carousel's skaters), and the CPU cost of one of its frames with what is drawn prepared but no GL.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/platform/DataFolder.h"
#include "engine/render/ModelLibrary.h"
#include "engine/render/Renderer.h"
#include "engine/ui/DrawList.h"
#include "engine/ui/UIRenderer.h"
#include "engine/ui/UIRoot.h"
#include "scenes/Game.h"
#include "scenes/InformationContainer.h"

namespace {

struct Shop {
    Shop() {
        engine::Time::Reset();
        engine::Log::SetQuiet(true);
        engine::DataFolder::Set(std::filesystem::temp_directory_path() / "cupcake-bench-selection");
        engine::ui::UIRoot::SetScreenSize(1280, 720);
        engine = std::make_unique<engine::Engine>();
        game::RegisterScenes();
        game::MakeInformationContainer(engine->ActiveScene());
    }
    std::unique_ptr<engine::Engine> engine;
};

// The first build of a run reads every model description; later ones copy what was read.
void BM_BuildSelectionScene(benchmark::State& state) {
    Shop shop;
    const bool cold = state.range(0) != 0;
    for (auto _ : state) {
        if (cold) {
            state.PauseTiming();
            engine::ModelLibrary::Reload();
            state.ResumeTiming();
        }
        shop.engine->LoadScene("Selection");
        shop.engine->Frame(1.0 / 60.0);  // the tab opens
    }
}
BENCHMARK(BM_BuildSelectionScene)->Arg(0)->Arg(1)->ArgName("cold")->Unit(benchmark::kMillisecond);

void BM_SelectionFrame(benchmark::State& state) {
    Shop shop;
    shop.engine->LoadScene("Selection");
    auto renderer = engine::Renderer::CreateNull();
    engine::ui::DrawList widgets;
    for (int i = 0; i < 10; ++i) shop.engine->Frame(1.0 / 60.0);
    for (auto _ : state) {
        shop.engine->Frame(1.0 / 60.0);
        renderer->Draw(*shop.engine, 1280, 720);
        widgets = {};
        engine::ui::UIRenderer::Build(widgets, false);
        benchmark::DoNotOptimize(widgets.vertices.size());
    }
    state.counters["items"] = renderer->LastFrame().ItemCount();
}
BENCHMARK(BM_SelectionFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
