// The level bundles: checking and installing a bundle of 20 levels, and what a download adds to a frame.
#include <atomic>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include <benchmark/benchmark.h>
#include <httplib.h>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/platform/BundleArchive.h"
#include "engine/platform/BundleService.h"
#include "engine/platform/CurlBundleTransport.h"
#include "engine/platform/DataFolder.h"
#include "engine/platform/MemoryBundleTransport.h"
#include "scenes/Game.h"

namespace fs = std::filesystem;

namespace {

// Binary mode keeps the bytes exactly as they are on disk, since they are hashed and measured
// later. A file that cannot be opened gives an empty string, not an error.
std::string Read(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// The City levels and their proof replays under 20 bundle codes: a bundle as large as real ones.
std::string TwentyLevelBundle() {
    const fs::path levels = engine::ContentPath() / "levels";
    std::vector<engine::BundleArchive::File> files;
    for (int i = 0; i < 20; ++i) {
        // There are 15 source levels for 20 codes, so they repeat: i = 14 reads M1N15, i = 15
        // reads M1N1 again as M3N16, and i = 19 reads M1N5 as M3N20.
        const std::string city = "M1N" + std::to_string(i % 15 + 1);
        const std::string code = "M3N" + std::to_string(i + 1);
        std::string text = Read(levels / (city + ".json"));
        // Searching with the quotes stops M1N1 from matching inside "M1N10", and the + 2 replaces
        // those quotes too. Only the first occurrence changes. If the code is not found, as in an
        // empty text, replace throws std::out_of_range.
        text.replace(text.find("\"" + city + "\""), city.size() + 2, "\"" + code + "\"");
        files.push_back({code + ".json", text});
        for (const char* mode : {"easy", "hard"})
            files.push_back({"replays/" + code + "." + mode + ".json",
                             Read(levels / "replays" / (city + "." + mode + ".json"))});
    }
    return *engine::BundleArchive::Pack(files, nullptr);
}

// The process id keeps benchmark runs started side by side out of each other's folders. Both
// benchmarks here share the path, so each deletes it when done.
fs::path Scratch() { return fs::temp_directory_path() / ("bench-bundles-" + std::to_string(::getpid())); }

void BM_VerifyAndInstallTwentyLevels(benchmark::State& state) {
    engine::Log::SetQuiet(true);
    const fs::path scratch = Scratch();
    fs::create_directories(scratch);
    const std::string bytes = TwentyLevelBundle();
    const fs::path file = scratch / "scenesm2m3.download";
    // The stream is a temporary, closed at the end of this statement, so the whole file is written
    // before Install opens it.
    std::ofstream(file, std::ios::binary) << bytes;
    const std::string sha = engine::BundleArchive::Sha256(bytes);
    // Size and hash are taken from the same bytes that went into the file, so the entry describes
    // it exactly.
    const engine::BundleManifest::Entry entry{"scenesm2m3", bytes.size(), sha, sha.substr(0, 32)};
    engine::BundleService::Options options;
    options.cacheFolder = scratch / "cache";
    engine::BundleService service(std::make_unique<engine::MemoryBundleTransport>(), options);
    for (auto _ : state) {
        std::string error;
        if (!service.Install(file, entry, &error)) state.SkipWithError(error.c_str());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(bytes.size()));
    state.counters["bundle_bytes"] = static_cast<double>(bytes.size());
    fs::remove_all(scratch);
}
BENCHMARK(BM_VerifyAndInstallTwentyLevels)->Unit(benchmark::kMillisecond);

// A server that trickles an endless bundle, so that a download is under way for the whole measurement.
class TrickleServer {
public:
    // Routes are registered before listening starts. Binding happens on this thread, so port_ is
    // set before Address() can be called, and the constructor returns only once the server is
    // running.
    TrickleServer() {
        server_.Get("/vok/622/manifest.json", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(R"({"version": "622", "bundles": [{"name": "scenesm2m3", "size": 100000000000,
                "sha256": ")" + std::string(64, '0') + "\"}]}",
                            "application/json");
        });
        server_.Get("/vok/622/scenesm2m3", [this](const httplib::Request&, httplib::Response& res) {
            res.set_chunked_content_provider("application/octet-stream", [this](size_t, httplib::DataSink& sink) {
                // 16 KiB at most every 2 ms is about 8 MB a second, so the 1e11 bytes named in the
                // manifest would take over three hours.
                static const std::string chunk(16 * 1024, 'x');
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
                return !stopping_ && sink.write(chunk.data(), chunk.size());
            });
        });
        port_ = server_.bind_to_any_port("127.0.0.1");
        // listen_after_bind blocks until the server is stopped, so it needs a thread of its own.
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~TrickleServer() {
        // The flag makes the endless chunk provider return false, stop() ends the listening loop,
        // and join waits for its thread. Destroying a std::thread that is still joinable would end
        // the program.
        stopping_ = true;
        server_.stop();
        thread_.join();
    }
    std::string Address() const { return "http://127.0.0.1:" + std::to_string(port_); }

private:
    httplib::Server server_;
    std::thread thread_;
    int port_ = 0;
    // Written by the thread that destroys the server and read by the server's own threads, hence
    // atomic.
    std::atomic<bool> stopping_{false};
};

// A frame of the first City level, played headless, with or without a bundle downloading beside it.
void BM_LevelFrame(benchmark::State& state) {
    const bool downloading = state.range(0) != 0;
    engine::Log::SetQuiet(true);
    const fs::path scratch = Scratch();
    engine::DataFolder::Set(scratch / "data");
    engine::Time::Reset();
    engine::Engine engine;
    game::RegisterScenes();
    game::LaunchOptions launch;
    launch.level = "M1N1";
    launch.headless = true;
    if (!game::Validate(launch).empty()) state.SkipWithError("no level M1N1");
    engine.LoadScene(game::Prepare(launch));

    // Started for both arguments, so the two runs differ by the download and not by the presence
    // of a listening server.
    TrickleServer server;
    engine::BundleService::Options options;
    options.cacheFolder = scratch / "cache";
    // About 1.1e12 bytes, well above the 1e11 the manifest declares for the bundle. The 64-bit
    // type is needed because the shift would overflow an int.
    options.cacheQuotaBytes = std::uint64_t{1} << 40;
    engine::BundleService service(std::make_unique<engine::CurlBundleTransport>(), options);
    if (downloading) {
        service.SetBaseAddress(server.Address());
        // The manifest is fetched and polled to its end first, outside the timing, because
        // BeginLoad names a bundle that is listed there.
        service.BeginInit();
        while (service.GetState() == engine::BundleService::State::Working) service.Poll();
        service.BeginLoad("scenesm2m3");
    }
    for (int i = 0; i < 10; ++i) engine.Frame(0.02);
    for (auto _ : state) {
        service.Poll();  // as the loader's wait does every frame
        engine.Frame(0.02);
    }
    // If the transfer had ended early, the later iterations would have timed a plain frame under
    // the downloading label, so the result is rejected.
    if (downloading && !service.Downloading()) state.SkipWithError(("the download stopped: " + service.Error()).c_str());
    // Progress is a fraction of the manifest's 1e11 bytes: 0.0001 stands for 10 MB.
    state.counters["downloaded_bytes"] = service.Progress() * 1e11;
    // The transfer is ended before the folder that holds its cache is deleted.
    service.Cancel();
    fs::remove_all(scratch);
}
BENCHMARK(BM_LevelFrame)->ArgName("downloading")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
