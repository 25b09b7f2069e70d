// The real back end against a local HTTP server that injects one fault at a time.
#include <atomic>
#include <mutex>
#include <thread>

#include <gtest/gtest.h>
#include <httplib.h>

#include "BundleTestSupport.h"
#include "engine/platform/CurlBundleTransport.h"

namespace {

using engine::BundleService;
using State = engine::BundleService::State;

// Read when a bundle request arrives, so a test can change the fault between two attempts on a
// running server. The manifest route ignores it and answers normally.
enum class Fault { None, NotFound, Truncated, FlippedByte, Stall, Slow, TooMuch, RedirectToFile, RedirectToHttp, NoRange };

// Serves one manifest and one bundle from a thread of its own on a free loopback port. The two
// strings are plain members read by the server's threads, so a test sets them before the first
// request; what changes later is atomic.
class FaultServer {
public:
    std::atomic<Fault> fault{Fault::None};
    std::string bundle;
    std::string manifest;
    // Counts bundle requests that carry a Range header, whatever fault then answers them.
    std::atomic<int> rangeRequests{0};

    FaultServer() {
        server_.Get("/vok/622/manifest.json", [this](const httplib::Request&, httplib::Response& res) {
            res.set_content(manifest, "application/json");
        });
        server_.Get("/vok/622/scenesm2m3", [this](const httplib::Request& req, httplib::Response& res) { Answer(req, res); });
        // Binding before the thread starts means port_ is known when Address is first called. The
        // constructor then waits until the server runs, so no client can come too early.
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~FaultServer() {
        // Set before stop, so that a stalled answer leaves its wait loop at once. Otherwise the
        // join could take up to 400 waits of 10 ms, which is 4 seconds.
        stopping_ = true;
        server_.stop();
        thread_.join();
    }
    std::string Address() const { return "http://127.0.0.1:" + std::to_string(port_); }

private:
    void Answer(const httplib::Request& req, httplib::Response& res) {
        if (req.has_header("Range")) ++rangeRequests;
        std::string body = bundle;
        switch (fault.load()) {
            case Fault::NotFound: res.status = 404; return;
            case Fault::RedirectToFile: res.set_redirect("file:///etc/passwd"); return;
            case Fault::RedirectToHttp: res.set_redirect(Address() + "/elsewhere"); return;
            // One bit changes and the length does not, so the size still agrees with the manifest
            // and the digest has to catch it.
            case Fault::FlippedByte: body[body.size() / 3] ^= 0x01; break;
            case Fault::TooMuch: body += std::string(4096, 'z'); break;
            case Fault::NoRange:
                // Ignores the range: the whole body with no length, in chunks.
                res.set_chunked_content_provider("application/octet-stream", [body](size_t offset, httplib::DataSink& sink) {
                    // The whole body goes out in the first call whatever the offset, and done ends
                    // the answer so that the provider is not called again.
                    sink.write(body.data(), body.size());
                    sink.done();
                    return true;
                });
                return;
            default: break;
        }
        // Copied, along with body, because the provider runs after Answer has returned, when the
        // test may already have set another fault.
        const Fault f = fault.load();
        // The full size is announced even for a body that will be cut, which is how the client can
        // tell that bytes are lacking. httplib applies a Range header to this provider itself, so
        // a resumed request starts at a later offset.
        res.set_content_provider(body.size(), "application/octet-stream",
                                 [this, body, f](size_t offset, size_t length, httplib::DataSink& sink) {
                                     const size_t half = body.size() / 2;
                                     if ((f == Fault::Truncated || f == Fault::Stall) && offset >= half) {
                                         // Stalls until the client gives up (or the test ends).
                                         for (int i = 0; f == Fault::Stall && i < 400 && !stopping_; ++i)
                                             std::this_thread::sleep_for(std::chrono::milliseconds(10));
                                         // Returning false breaks the connection short of the
                                         // announced length.
                                         return false;
                                     }
                                     // A slow answer sends at most 700 bytes per 5 ms: 35,000
                                     // bytes take 50 pieces and at least 250 ms.
                                     size_t n = std::min<size_t>(length, f == Fault::Slow ? 700 : 64 * 1024);
                                     // Ends the last piece exactly at the half. The offset is
                                     // below half here, as the branch above has returned
                                     // otherwise, so the subtraction cannot wrap.
                                     if (f == Fault::Truncated || f == Fault::Stall) n = std::min(n, half - offset);
                                     if (f == Fault::Slow) std::this_thread::sleep_for(std::chrono::milliseconds(5));
                                     sink.write(body.data() + offset, n);
                                     return true;
                                 });
    }

    httplib::Server server_;
    std::thread thread_;
    int port_ = 0;
    std::atomic<bool> stopping_{false};
};

// One service with an empty cache of its own. The service is declared after the folder and so is
// destroyed first, before its cache is removed from under it.
struct Client {
    bundletest::TempFolder tmp;
    std::unique_ptr<BundleService> service;
    explicit Client(const std::string& base) {
        engine::CurlBundleTransport::Options fast;
        fast.connectTimeoutMilliseconds = 2000;
        // Short, so that the stall case ends by the client giving up, ahead of the server's own 4
        // seconds and the 10 of Settle.
        fast.lowSpeedSeconds = 1;
        BundleService::Options options;
        options.cacheFolder = tmp.path / "cache";
        service = std::make_unique<BundleService>(std::make_unique<engine::CurlBundleTransport>(fast), options);
        // Not ASSERT_TRUE, since a fatal GoogleTest assertion returns from the function and cannot
        // be used in a constructor.
        EXPECT_TRUE(service->SetBaseAddress(base));
    }
};

TEST(BundleDownload, EachFaultFailsAndARetryAfterItSucceeds) {
    FaultServer server;
    server.bundle = bundletest::LevelBundle(20);
    server.manifest = bundletest::ManifestOf({bundletest::EntryOf("scenesm2m3", server.bundle)});
    const struct {
        const char* what;
        Fault fault;
    } cases[] = {
        {"not found", Fault::NotFound},         {"truncated body", Fault::Truncated},
        {"flipped byte", Fault::FlippedByte},   {"stalled server", Fault::Stall},
        {"more than listed", Fault::TooMuch},   {"redirect to a file", Fault::RedirectToFile},
        {"redirect to plain http", Fault::RedirectToHttp},
    };
    for (const auto& c : cases) {
        // A new client per case keeps the remains of one fault out of the next. The retry below
        // uses the same client on purpose, so it has to cope with whatever the failed attempt
        // left.
        Client client(server.Address());
        server.fault = c.fault;
        EXPECT_FALSE(bundletest::InitAndLoad(*client.service, "scenesm2m3")) << c.what;
        EXPECT_EQ(client.service->GetState(), State::Failed) << c.what;
        EXPECT_FALSE(client.service->IsCached("scenesm2m3")) << c.what;
        server.fault = Fault::None;
        // After a flipped byte or a body that was too long, this succeeds only if the spoilt bytes
        // are not taken as the start of the new download.
        EXPECT_TRUE(bundletest::InitAndLoad(*client.service, "scenesm2m3")) << c.what << ": " << client.service->Error();
        EXPECT_TRUE(client.service->IsCached("scenesm2m3")) << c.what;
    }
}

TEST(BundleDownload, AnInterruptedDownloadResumesWithARangeRequest) {
    FaultServer server;
    server.bundle = bundletest::LevelBundle(20);
    server.manifest = bundletest::ManifestOf({bundletest::EntryOf("scenesm2m3", server.bundle)});
    Client client(server.Address());
    server.fault = Fault::Truncated;
    EXPECT_FALSE(bundletest::InitAndLoad(*client.service, "scenesm2m3"));
    server.fault = Fault::None;
    ASSERT_TRUE(bundletest::InitAndLoad(*client.service, "scenesm2m3")) << client.service->Error();
    // The first attempt had nothing to resume and sent no range, so the one counted request is the
    // retry.
    EXPECT_EQ(server.rangeRequests, 1);

    // A server that cannot resume sends it all again, and that is taken from the start.
    client.service->ClearCache();
    // The cache was emptied first because an installed bundle would open without asking the
    // server. This attempt leaves half a download again.
    server.fault = Fault::Truncated;
    EXPECT_FALSE(bundletest::InitAndLoad(*client.service, "scenesm2m3"));
    // The client asks for the second half and is sent everything. Adding that to the half it holds
    // would make one and a half times the listed size.
    server.fault = Fault::NoRange;
    ASSERT_TRUE(bundletest::InitAndLoad(*client.service, "scenesm2m3")) << client.service->Error();
}

TEST(BundleDownload, AFullCacheFailsAndRaisingItLetsTheDownloadFinish) {
    FaultServer server;
    server.bundle = bundletest::LevelBundle(20);
    server.manifest = bundletest::ManifestOf({bundletest::EntryOf("scenesm2m3", server.bundle)});
    Client client(server.Address());
    // A third of the bundle cannot hold it, so the failure comes from the quota while the server
    // behaves.
    client.service->Settings().cacheQuotaBytes = server.bundle.size() / 3;
    EXPECT_FALSE(bundletest::InitAndLoad(*client.service, "scenesm2m3"));
    EXPECT_NE(client.service->Error().find("full"), std::string::npos) << client.service->Error();
    // Changed on the live service: the next attempt must go by the new quota without a new client.
    client.service->Settings().cacheQuotaBytes = std::uint64_t{1} << 30;
    ASSERT_TRUE(bundletest::InitAndLoad(*client.service, "scenesm2m3")) << client.service->Error();
    EXPECT_TRUE(client.service->IsCached("scenesm2m3"));
}

TEST(BundleDownload, ASlowServerGetsThereInManyFramesThatNeverWait) {
    FaultServer server;
    server.bundle = bundletest::LevelBundle(20);
    server.manifest = bundletest::ManifestOf({bundletest::EntryOf("scenesm2m3", server.bundle)});
    server.fault = Fault::Slow;
    Client client(server.Address());
    ASSERT_TRUE(client.service->BeginInit());
    // The manifest is fetched before the counting starts, so the frames below belong to the bundle
    // alone.
    bundletest::Settle(*client.service);
    ASSERT_TRUE(client.service->BeginLoad("scenesm2m3"));
    int frames = 0;
    float last = 0;
    bool rising = true;
    // The cap on frames ends the loop if the service never settles; the state check after it then
    // fails.
    while (client.service->GetState() == State::Working && frames < 100000) {
        client.service->Poll();
        // Once false it stays false, so a single step back anywhere in the download is remembered.
        rising = rising && client.service->Progress() >= last;
        last = client.service->Progress();
        ++frames;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_EQ(client.service->GetState(), State::Ready) << client.service->Error();
    EXPECT_TRUE(rising);
    EXPECT_GT(frames, 20);
}

TEST(BundleDownload, ARefusedConnectionFails) {
    int port = 0;
    {
        httplib::Server probe;
        // The system picks a free port, and closing the probe leaves a number where a connection
        // is refused.
        port = probe.bind_to_any_port("127.0.0.1");
    }  // closed again: nothing listens there
    Client client("http://127.0.0.1:" + std::to_string(port));
    // This already fails on the manifest, so no load is begun.
    EXPECT_FALSE(bundletest::InitAndLoad(*client.service, "scenesm2m3"));
    EXPECT_EQ(client.service->GetState(), State::Failed);
    EXPECT_FALSE(client.service->Error().empty());
}

}  // namespace
