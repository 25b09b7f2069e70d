#pragma once

#include <map>
#include <string>

#include "engine/platform/BundleTransport.h"

namespace engine {

// A content server in memory, for tests: answers the addresses it holds (honouring the range) a few bytes
// per Poll, and fails every other one as "not found". With no files it is the null back end.
class MemoryBundleTransport : public BundleTransport {
public:
    std::map<std::string, std::string> files;
    std::size_t bytesPerPoll = 1 << 20;
    int starts = 0;  // how many requests were made

    bool Start(Request request) override;
    void Poll() override;
    void Cancel() override;
    Status State() const override { return status_; }
    const std::string& Error() const override { return error_; }
    const Request& LastRequest() const { return request_; }

private:
    Request request_;
    std::string body_;
    std::size_t sent_ = 0;
    Status status_ = Status::Idle;
    std::string error_;
};

}  // namespace engine
