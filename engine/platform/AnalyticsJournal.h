#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/DateTime.h"
#include "engine/platform/AnalyticsClient.h"

namespace engine {

// The default analytics client: every event becomes one JSON line of a journal in the data folder,
// {"event": name, "params": {...in order}, "time": local ISO time}. Nothing leaves the device unless an
// address is given; then each line is also posted there as JSON, without ever waiting: transfers move on in
// Poll (and in each send) and are dropped when they time out. Nothing is queued or retried.
class AnalyticsJournal : public AnalyticsClient {
public:
    struct Options {
        // A relative name is taken inside the data folder as it is when the event is sent.
        std::filesystem::path file = "analytics.jsonl";
        // Empty: the journal only. Only https addresses are taken (plain http only to this machine).
        std::string address;
        long timeoutMilliseconds = 5000;
        // At most this many posts in flight; events beyond are written to the journal only.
        int maxTransfers = 8;
        // Past this size the journal starts again; the previous one is kept as "<file>.old".
        std::uintmax_t maxFileBytes = std::uintmax_t{1} << 20;
    };

    AnalyticsJournal();
    explicit AnalyticsJournal(Options options);
    ~AnalyticsJournal() override;

    // Writes the line (and starts its post); false when the line could not be written.
    bool SendCustomEvent(const std::string& eventName, const AnalyticsParameters& parameters) override;
    void Poll() override;

    // Whether posts are made: an address was given and accepted.
    bool Posting() const { return remote_ != nullptr; }
    int TransfersInFlight() const;
    std::filesystem::path FilePath() const;

    // One journal line, without the line end. Throws on a text that is not UTF-8.
    static std::string Line(const std::string& eventName, const AnalyticsParameters& parameters,
                            const DateTime& time);
    static bool AcceptableAddress(std::string_view address);

private:
    struct Remote;
    bool Append(const std::string& line);

    Options options_;
    std::unique_ptr<Remote> remote_;
    bool reportedWriteFailure_ = false;
};

}  // namespace engine
