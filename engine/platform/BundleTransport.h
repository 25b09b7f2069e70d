#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

namespace engine {

// Fetches one address at a time for the bundle service. Start and Poll never wait: Poll does what can be
// done now, and the service calls it once per frame.
class BundleTransport {
public:
    enum class Status { Idle, Running, Done, Failed };

    struct Request {
        std::string url;
        // Ask for the answer from this byte on (a range request), to resume an interrupted download.
        std::uint64_t offset = 0;
        // Takes each piece of the answer; false stops the transfer as failed (cache full, too many bytes).
        std::function<bool(const char* data, std::size_t length)> write;
        // The server ignored the range and sends from the first byte: the receiver starts over. False fails.
        std::function<bool()> restart;
    };

    virtual ~BundleTransport() = default;

    // Drops any transfer under way; false when the request cannot even start (the reason is in Error).
    virtual bool Start(Request request) = 0;
    virtual void Poll() = 0;
    virtual void Cancel() = 0;
    virtual Status State() const = 0;
    virtual const std::string& Error() const = 0;
};

}  // namespace engine
