// Per-frame cost of the component lifecycle with many live components.
#include <benchmark/benchmark.h>

#include "engine/core/Engine.h"
#include "engine/core/Time.h"

namespace {

class Spinner : public engine::Component {
public:
    float angle = 0.0f;
    void FixedUpdate() override { angle += 0.5f; }
    void Update() override { transform().SetLocalEulerAngles({0.0f, angle, 0.0f}); }
};

void BM_FrameWithComponents(benchmark::State& state) {
    engine::Time::Reset();
    engine::Engine engine;
    const int count = static_cast<int>(state.range(0));
    for (int i = 0; i < count; ++i) engine.ActiveScene().CreateObject("Spinner")->AddComponent<Spinner>();
    engine.Frame(0.02);
    for (auto _ : state) engine.Frame(0.02);  // one physics step and one Update each
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_FrameWithComponents)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace
