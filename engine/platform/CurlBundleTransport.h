#pragma once

#include <memory>
#include <string>

#include "engine/platform/BundleTransport.h"

namespace engine {

// The real back end: libcurl's multi interface, so Poll only moves the transfer on by what is ready.
// Each address is fetched with its own scheme only (https, http or file); redirects may lead to https only.
// A server that stalls below lowSpeedBytes per second for lowSpeedSeconds fails the transfer; so do HTTP
// errors (404, 500, ...).
class CurlBundleTransport : public BundleTransport {
public:
    struct Options {
        long connectTimeoutMilliseconds = 10000;
        long lowSpeedBytes = 1;
        long lowSpeedSeconds = 20;
        long maxRedirects = 3;
    };

    CurlBundleTransport();
    explicit CurlBundleTransport(Options options);
    ~CurlBundleTransport() override;

    bool Start(Request request) override;
    void Poll() override;
    void Cancel() override;
    Status State() const override { return status_; }
    const std::string& Error() const override { return error_; }

private:
    struct Curl;
    static std::size_t Write(char* data, std::size_t size, std::size_t count, void* self);
    void Finish(int code);

    Options options_;
    std::unique_ptr<Curl> curl_;
    Request request_;
    bool receiving_ = false;
    Status status_ = Status::Idle;
    std::string error_;
    char errorBuffer_[256] = {};
};

}  // namespace engine
