/*
 * Writes each event as one JSON line to a local file and, when an accepted address is set, also
 * posts that line over HTTP. SendCustomEvent builds the line, appends it, then starts a transfer;
 * the file's result alone is its answer. Transfers advance only in Poll, which SendCustomEvent
 * also calls, so posts need further calls to finish. A post that fails or finds no slot is not
 * tried again.
 */
#include "engine/platform/AnalyticsJournal.h"

#include <algorithm>
#include <fstream>
#include <system_error>
#include <vector>

#include "engine/platform/CurlLibrary.h"
#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/platform/DataFolder.h"

namespace engine {
namespace {

// curl takes any return other than the full byte count as a write error; without a callback it
// would print the answer to stdout.
size_t DiscardAnswer(char*, size_t size, size_t count, void*) {
    return size * count;
}

bool StartsWith(std::string_view text, std::string_view prefix) {
    return text.substr(0, prefix.size()) == prefix;
}

}  // namespace

// Posts through libcurl's multi interface, which never blocks: each call does what can be done now.
struct AnalyticsJournal::Remote {
    struct Transfer {
        CURL* easy = nullptr;
        curl_slist* headers = nullptr;
        std::string body;  // curl reads it in place until the transfer ends
    };

    // If this is null, multi stays null too, and Start and Poll return at once; events then go to
    // the file only.
    const CurlLibrary* lib = CurlLibrary::Get();
    CURLM* multi = nullptr;
    std::vector<std::unique_ptr<Transfer>> transfers;

    Remote() {
        if (!lib) return;
        lib->curl_global_init(CURL_GLOBAL_DEFAULT);
        multi = lib->curl_multi_init();
    }
    ~Remote() {
        if (!lib) return;
        // Easy handles must leave the multi handle before it is cleaned up, and global cleanup
        // comes last.
        for (auto& t : transfers) Release(*t);
        if (multi) lib->curl_multi_cleanup(multi);
        lib->curl_global_cleanup();
    }

    void Release(Transfer& t) {
        if (t.easy) {
            lib->curl_multi_remove_handle(multi, t.easy);
            lib->curl_easy_cleanup(t.easy);
        }
        if (t.headers) lib->curl_slist_free_all(t.headers);
        t.easy = nullptr;
        t.headers = nullptr;
    }

    bool Start(const Options& options, std::string body) {
        // Counts transfers Poll has not yet collected: with maxTransfers 2 and two in the list, a
        // third post is refused, not queued.
        if (!multi || static_cast<int>(transfers.size()) >= options.maxTransfers) return false;
        // On the heap so that the body's characters stay put: curl keeps the pointer from c_str(),
        // and a short string held inside a Transfer would move when the vector grows.
        auto t = std::make_unique<Transfer>();
        t->body = std::move(body);
        t->easy = lib->curl_easy_init();
        if (!t->easy) return false;
        t->headers = lib->curl_slist_append(nullptr, "Content-Type: application/json");
        lib->curl_easy_setopt(t->easy, CURLOPT_URL, options.address.c_str());
        lib->curl_easy_setopt(t->easy, CURLOPT_PROTOCOLS_STR, "https,http");
        lib->curl_easy_setopt(t->easy, CURLOPT_HTTPHEADER, t->headers);
        lib->curl_easy_setopt(t->easy, CURLOPT_POSTFIELDS, t->body.c_str());
        lib->curl_easy_setopt(t->easy, CURLOPT_POSTFIELDSIZE, static_cast<long>(t->body.size()));
        lib->curl_easy_setopt(t->easy, CURLOPT_TIMEOUT_MS, options.timeoutMilliseconds);
        lib->curl_easy_setopt(t->easy, CURLOPT_CONNECTTIMEOUT_MS, options.timeoutMilliseconds);
        lib->curl_easy_setopt(t->easy, CURLOPT_NOSIGNAL, 1L);
        lib->curl_easy_setopt(t->easy, CURLOPT_WRITEFUNCTION, DiscardAnswer);
        if (lib->curl_multi_add_handle(multi, t->easy) != CURLM_OK) {
            Release(*t);
            return false;
        }
        transfers.push_back(std::move(t));
        return true;
    }

    void Poll() {
        if (!multi || transfers.empty()) return;
        int running = 0;
        lib->curl_multi_perform(multi, &running);
        int left = 0;
        while (CURLMsg* message = lib->curl_multi_info_read(multi, &left)) {
            if (message->msg != CURLMSG_DONE) continue;
            // The answer is not looked at: a lost event is only that event.
            CURL* done = message->easy_handle;
            // The handle was copied out first because the message is no longer valid once Release
            // removes it from the multi handle. Erasing frees the slot for Start.
            auto it = std::find_if(transfers.begin(), transfers.end(),
                                   [done](const auto& t) { return t->easy == done; });
            if (it == transfers.end()) continue;
            Release(**it);
            transfers.erase(it);
        }
    }
};

AnalyticsJournal::AnalyticsJournal() : AnalyticsJournal(Options{}) {}

AnalyticsJournal::AnalyticsJournal(Options options) : options_(std::move(options)) {
    if (options_.address.empty()) return;
    if (!AcceptableAddress(options_.address)) {
        Log::Warning("Analytics address refused (https only): " + options_.address +
                     "; events stay in the journal");
        return;
    }
    remote_ = std::make_unique<Remote>();
}

// Transfers still running are abandoned: the program never waits for analytics.
AnalyticsJournal::~AnalyticsJournal() = default;

bool AnalyticsJournal::AcceptableAddress(std::string_view address) {
    if (StartsWith(address, "https://")) return address.size() > 8;
    // Each prefix ends in ':' or '/', so a longer name that begins with localhost does not match,
    // nor does bare localhost without a port or path.
    for (std::string_view local : {"http://127.0.0.1:", "http://127.0.0.1/", "http://localhost:",
                                   "http://localhost/", "http://[::1]:", "http://[::1]/"}) {
        if (StartsWith(address, local)) return true;
    }
    return false;
}

std::string AnalyticsJournal::Line(const std::string& eventName, const AnalyticsParameters& parameters,
                                   const DateTime& time) {
    nlohmann::ordered_json params = nlohmann::ordered_json::object();
    // Numbers and flags keep their JSON types, as in {"score":3,"won":true}. A key given twice
    // keeps its first place and takes the last value.
    for (const auto& [key, value] : parameters)
        std::visit([&params, &key = key](const auto& v) { params[key] = v; }, value);
    nlohmann::ordered_json line;
    line["event"] = eventName;
    line["params"] = std::move(params);
    line["time"] = time.ToIso();
    // Line breaks inside texts are escaped, so an event stays on one line. Text that is not valid
    // UTF-8 makes dump() throw.
    return line.dump();
}

std::filesystem::path AnalyticsJournal::FilePath() const {
    return options_.file.is_relative() ? DataFolder::Path() / options_.file : options_.file;
}

int AnalyticsJournal::TransfersInFlight() const {
    return remote_ ? static_cast<int>(remote_->transfers.size()) : 0;
}

bool AnalyticsJournal::Append(const std::string& line) {
    const std::filesystem::path file = FilePath();
    std::error_code error;
    // For a missing file file_size sets error and returns the largest value, so error must be
    // tested after the call. A full file replaces any earlier .old; if the rename fails, writing
    // goes on in the same file.
    if (std::filesystem::file_size(file, error) >= options_.maxFileBytes && !error) {
        std::filesystem::path old = file;
        old += ".old";
        std::filesystem::rename(file, old, error);
    }
    // Opening a named pipe for writing would wait for a reader forever.
    const auto status = std::filesystem::status(file, error);
    if (std::filesystem::exists(status) && !std::filesystem::is_regular_file(status)) {
        // The flag is shared with the failure below, so a journal logs one such warning, not one
        // per event.
        if (!reportedWriteFailure_) {
            reportedWriteFailure_ = true;
            Log::Warning("The analytics journal " + file.string() + " is not a file; nothing is written to it");
        }
        return false;
    }
    std::ofstream out(file, std::ios::app | std::ios::binary);
    out << line << '\n';
    // Closing flushes the buffer, so a full disk shows in the stream's state before it is tested.
    out.close();
    if (out) return true;
    if (!reportedWriteFailure_) {
        reportedWriteFailure_ = true;
        Log::Warning("Couldn't write the analytics journal " + file.string());
    }
    return false;
}

bool AnalyticsJournal::SendCustomEvent(const std::string& eventName, const AnalyticsParameters& parameters) {
    const std::string line = Line(eventName, parameters, DeviceClock::Now());
    const bool written = Append(line);
    if (remote_) {
        remote_->Start(options_, line);
        remote_->Poll();
    }
    return written;
}

void AnalyticsJournal::Poll() {
    if (remote_) remote_->Poll();
}

}  // namespace engine
