/*
 * Fetches one address at a time through libcurl's multi interface without blocking the caller.
 * Start adds an easy handle to the multi handle; Poll drives it, which calls Write for arriving
 * data and, at the end, Finish to set the status. Write and Finish share the request, and either
 * may call its restart when a resumed download cannot go on from its offset. The multi handle
 * outlives each transfer, while Drop frees the easy one.
 */
#include "engine/platform/CurlBundleTransport.h"

#include "engine/platform/CurlLibrary.h"

namespace engine {

// Made on the first download, so that the library is opened only then.
struct CurlBundleTransport::Curl {
    const CurlLibrary* lib = CurlLibrary::Get();
    CURLM* multi = nullptr;
    CURL* easy = nullptr;
    Curl() {
        // Without the library multi stays null, and Start tests that before it calls through lib.
        if (!lib) return;
        lib->curl_global_init(CURL_GLOBAL_DEFAULT);
        multi = lib->curl_multi_init();
    }
    ~Curl() {
        if (!lib) return;
        // libcurl wants the easy handle out of the multi handle before either is freed, and the
        // global cleanup last.
        Drop();
        if (multi) lib->curl_multi_cleanup(multi);
        lib->curl_global_cleanup();
    }
    void Drop() {
        if (!easy) return;
        lib->curl_multi_remove_handle(multi, easy);
        lib->curl_easy_cleanup(easy);
        easy = nullptr;
    }
};

CurlBundleTransport::CurlBundleTransport() : CurlBundleTransport(Options{}) {}
CurlBundleTransport::CurlBundleTransport(Options options)
    : options_(options) {}
CurlBundleTransport::~CurlBundleTransport() = default;

namespace {
const char* SchemeOf(const std::string& url) {
    for (const char* scheme : {"https", "http", "file"}) {
        const std::string prefix = std::string(scheme) + "://";
        if (url.compare(0, prefix.size(), prefix) == 0) return scheme;
    }
    return nullptr;
}
}  // namespace

bool CurlBundleTransport::Start(Request request) {
    Cancel();
    request_ = std::move(request);
    receiving_ = false;
    error_.clear();
    errorBuffer_[0] = 0;
    const char* scheme = SchemeOf(request_.url);
    if (!scheme) {
        status_ = Status::Failed;
        error_ = request_.url + ": only https, http and file addresses are fetched";
        return false;
    }
    if (!curl_) curl_ = std::make_unique<Curl>();
    const CurlLibrary* lib = curl_->lib;
    if (!curl_->multi) {
        status_ = Status::Failed;
        error_ = request_.url + ": libcurl is not there to fetch it";
        return false;
    }
    CURL* easy = lib->curl_easy_init();
    if (!easy) {
        status_ = Status::Failed;
        error_ = "libcurl could not start a transfer";
        return false;
    }
    lib->curl_easy_setopt(easy, CURLOPT_URL, request_.url.c_str());
    lib->curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, scheme);
    lib->curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    lib->curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "https");
    lib->curl_easy_setopt(easy, CURLOPT_MAXREDIRS, options_.maxRedirects);
    // Makes a 404 or 500 fail the transfer, so that the error page is not handed to write as
    // bundle bytes.
    lib->curl_easy_setopt(easy, CURLOPT_FAILONERROR, 1L);
    lib->curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, options_.connectTimeoutMilliseconds);
    lib->curl_easy_setopt(easy, CURLOPT_LOW_SPEED_LIMIT, options_.lowSpeedBytes);
    lib->curl_easy_setopt(easy, CURLOPT_LOW_SPEED_TIME, options_.lowSpeedSeconds);
    lib->curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    lib->curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, errorBuffer_);
    lib->curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &CurlBundleTransport::Write);
    lib->curl_easy_setopt(easy, CURLOPT_WRITEDATA, this);
    if (request_.offset > 0)
        lib->curl_easy_setopt(easy, CURLOPT_RESUME_FROM_LARGE, static_cast<curl_off_t>(request_.offset));
    if (lib->curl_multi_add_handle(curl_->multi, easy) != CURLM_OK) {
        lib->curl_easy_cleanup(easy);
        status_ = Status::Failed;
        error_ = "libcurl could not start a transfer";
        return false;
    }
    curl_->easy = easy;
    status_ = Status::Running;
    return true;
}

std::size_t CurlBundleTransport::Write(char* data, std::size_t size, std::size_t count, void* user) {
    auto* self = static_cast<CurlBundleTransport*>(user);
    const std::size_t length = size * count;
    // Only the first piece settles whether the range was honoured. With offset 1000, code 206 goes
    // on from byte 1000, while 200 needs restart to succeed before this piece is written.
    if (!self->receiving_) {
        self->receiving_ = true;
        long code = 0;
        self->curl_->lib->curl_easy_getinfo(self->curl_->easy, CURLINFO_RESPONSE_CODE, &code);
        // A whole answer to a range request: what was kept is not part of it.
        if (self->request_.offset > 0 && code == 200 && (!self->request_.restart || !self->request_.restart()))
            return 0;
    }
    // Returning 0 for a piece that has bytes makes libcurl end the transfer with a write error,
    // which reaches Finish through Poll.
    return self->request_.write(data, length) ? length : 0;
}

void CurlBundleTransport::Poll() {
    if (status_ != Status::Running) return;
    const CurlLibrary* lib = curl_->lib;
    int running = 0;
    lib->curl_multi_perform(curl_->multi, &running);
    int left = 0;
    // The result is copied into the argument first: Finish removes the handle, after which message
    // may no longer be read.
    while (CURLMsg* message = lib->curl_multi_info_read(curl_->multi, &left))
        if (message->msg == CURLMSG_DONE && message->easy_handle == curl_->easy) Finish(message->data.result);
}

void CurlBundleTransport::Finish(int code) {
    // A server that cannot resume: start over from the first byte, once.
    if (code == CURLE_RANGE_ERROR && request_.offset > 0 && request_.restart && request_.restart()) {
        Request again = std::move(request_);
        // With offset 0 neither this branch nor the range check in Write can apply again, so there
        // is one retry at most.
        again.offset = 0;
        curl_->Drop();
        Start(std::move(again));
        return;
    }
    if (code == CURLE_OK) {
        status_ = Status::Done;
    } else {
        status_ = Status::Failed;
        // Start cleared the buffer, so text in it belongs to this transfer; without any, the
        // code's general description serves.
        error_ = request_.url + ": " + (errorBuffer_[0] ? errorBuffer_ : curl_->lib->curl_easy_strerror(static_cast<CURLcode>(code)));
    }
    curl_->Drop();
}

// Done and Failed stand after a cancel; only a running transfer goes back to Idle.
void CurlBundleTransport::Cancel() {
    if (curl_) curl_->Drop();
    if (status_ == Status::Running) status_ = Status::Idle;
}

}  // namespace engine
