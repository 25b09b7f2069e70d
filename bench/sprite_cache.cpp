// The sprite atlas read back from its cache in the data folder, as every start after the first does.
#include <filesystem>

#include <benchmark/benchmark.h>

#include "engine/core/Log.h"
#include "engine/platform/DataFolder.h"
#include "engine/ui/SpriteAtlas.h"

namespace fs = std::filesystem;

namespace {

void BM_SpriteCacheRead(benchmark::State& state) {
    engine::Log::SetQuiet(true);
    const fs::path data = fs::temp_directory_path() / "cupcake-bench-sprites";
    fs::remove_all(data);
    engine::DataFolder::Set(data);
    auto& atlas = engine::ui::SpriteAtlas::Instance();
    const std::string sprites = (engine::ContentPath() / "sprites").string();
    atlas.Load(sprites);
    atlas.Rasterize();  // writes the cache
    for (auto _ : state) {
        atlas.Load(sprites);
        if (!atlas.Rasterize() || !atlas.FromCache()) state.SkipWithError("the cache was not read");
    }
    state.counters["file_MB"] = static_cast<double>(fs::file_size(engine::ui::SpriteAtlas::CachePath())) / 1e6;
    fs::remove_all(data);
}
BENCHMARK(BM_SpriteCacheRead)->Unit(benchmark::kMillisecond);

}  // namespace
