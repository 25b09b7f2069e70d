/*
 * Plays a content server from a map of addresses to bytes. Start picks the body and Poll passes it
 * to the request's write function piece by piece until it is all sent, or write returns false.
 */
#include "engine/platform/MemoryBundleTransport.h"

#include <algorithm>

namespace engine {

bool MemoryBundleTransport::Start(Request request) {
    ++starts;
    request_ = std::move(request);
    error_.clear();
    sent_ = 0;
    auto it = files.find(request_.url);
    if (it == files.end()) {
        status_ = Status::Failed;
        error_ = request_.url + ": not found";
        return true;  // as a server would: the failure arrives with the answer
    }
    // An offset at or past the end gives an empty body, so the next Poll ends as Done without
    // calling write.
    body_ = request_.offset < it->second.size() ? it->second.substr(request_.offset) : std::string();
    status_ = Status::Running;
    return true;
}

void MemoryBundleTransport::Poll() {
    if (status_ != Status::Running) return;
    const std::size_t n = std::min(bytesPerPoll, body_.size() - sent_);
    if (n > 0 && !request_.write(body_.data() + sent_, n)) {
        status_ = Status::Failed;
        error_ = request_.url + ": the receiver stopped the transfer";
        return;
    }
    sent_ += n;
    if (sent_ == body_.size()) status_ = Status::Done;
}

void MemoryBundleTransport::Cancel() {
    status_ = Status::Idle;
    body_.clear();
}

}  // namespace engine
