/*
 * Keeps a queue of notifications and hands each one to the current back end when its time comes.
 * Send and SendRepeating only queue; Update sets the clock, picks out what is due, shows it and
 * then polls the back end. The queue, the clock and the back end are function statics shared by
 * the whole program and used without a lock, so calls belong on one thread.
 */
#include "engine/platform/LocalNotifications.h"

#include <algorithm>
#include <future>

#include "engine/core/Log.h"

namespace engine {
namespace {

// Starts as the log and is replaced only through SetBackend, which turns null into the log, so
// Backend() can be used without a null test.
std::unique_ptr<NotificationBackend>& CurrentBackend() {
    static std::unique_ptr<NotificationBackend> backend = std::make_unique<LoggedNotifications>();
    return backend;
}

// The desktop's service, found on a thread of its own: reaching the session bus takes a few round trips,
// which the first frame need not wait for. Until it answers, Poll does nothing; the first notification
// shown or closed waits for it.
class DesktopWhenFound : public NotificationBackend {
public:
    DesktopWhenFound()
        : finding_(std::async(std::launch::async, [] {
              std::string why;
              auto desktop = MakeDesktopNotifications(&why);
              return std::make_pair(std::move(desktop), why);
          })) {}

    void Show(const Notification& n) override { Found(true)->Show(n); }
    void Close(int id) override { Found(true)->Close(id); }
    void Poll() override {
        if (NotificationBackend* found = Found(false)) found->Poll();
    }

private:
    NotificationBackend* Found(bool wait) {
        if (finding_.valid()) {
            if (!wait && finding_.wait_for(std::chrono::seconds(0)) != std::future_status::ready) return nullptr;
            // get() leaves the future invalid, so this block runs once and later calls go straight
            // to found_.
            auto [desktop, why] = finding_.get();
            if (desktop) {
                found_ = std::move(desktop);
            } else {
                Log::Info("Notifications: " + why + "; they are written to the log");
                found_ = std::make_unique<LoggedNotifications>();
            }
        }
        return found_.get();
    }

    // A future from std::async waits for its thread when destroyed, so dropping this back end
    // early still waits for the search to end.
    std::future<std::pair<std::unique_ptr<NotificationBackend>, std::string>> finding_;
    std::unique_ptr<NotificationBackend> found_;
};

}  // namespace

void LoggedNotifications::Show(const Notification& n) {
    Log::Info("Notification " + std::to_string(n.id) + ": " + n.title + " - " + n.message);
}

void LoggedNotifications::Close(int id) { Log::Info("Notification " + std::to_string(id) + ": cancelled"); }

void LocalNotifications::SetBackend(std::unique_ptr<NotificationBackend> backend) {
    CurrentBackend() = backend ? std::move(backend) : std::make_unique<LoggedNotifications>();
}

NotificationBackend* LocalNotifications::Backend() { return CurrentBackend().get(); }

void LocalNotifications::UseDefaultBackend(bool headless) {
    SetBackend(headless ? nullptr : std::make_unique<DesktopWhenFound>());
}

std::vector<LocalNotifications::Pending>& LocalNotifications::Queue() {
    static std::vector<Pending> queue;
    return queue;
}

double& LocalNotifications::Now() {
    static double now = 0;
    return now;
}

void LocalNotifications::Send(const Notification& n, double delaySeconds) {
    SendRepeating(n, delaySeconds, 0);
}

void LocalNotifications::SendRepeating(const Notification& n, double delaySeconds, double intervalSeconds) {
    auto& q = Queue();
    // Removing the old entry first keeps at most one entry per identifier.
    q.erase(std::remove_if(q.begin(), q.end(), [&](const Pending& p) { return p.n.id == n.id; }), q.end());
    // Due times count from the clock of the last Update: at 10, a delay of 5 gives 15. A negative
    // delay becomes 0 and is due at the next Update.
    q.push_back({n, Now() + std::max(0.0, delaySeconds), std::max(0.0, intervalSeconds)});
}

void LocalNotifications::Cancel(int id) {
    auto& q = Queue();
    q.erase(std::remove_if(q.begin(), q.end(), [&](const Pending& p) { return p.n.id == id; }), q.end());
    // Runs even when nothing was queued, since the notification may already be on screen.
    Backend()->Close(id);
}

void LocalNotifications::Update(double now) {
    Now() = now;
    auto& q = Queue();
    // A repeating one that fell behind (a long frame) is shown once and moved past now.
    std::vector<Notification> due;
    // Due ones are copied out first and shown after the loop, so no back end runs while the queue
    // is being walked. With due 10, interval 60 and now 200, the due time steps through 70, 130
    // and 190 to 250, and one notification is shown.
    for (auto it = q.begin(); it != q.end();) {
        if (it->due > now) {
            ++it;
            continue;
        }
        due.push_back(it->n);
        if (it->interval > 0) {
            while (it->due <= now) it->due += it->interval;
            ++it;
        } else {
            it = q.erase(it);
        }
    }
    for (const auto& n : due) Backend()->Show(n);
    Backend()->Poll();
}

int LocalNotifications::PendingCount() { return static_cast<int>(Queue().size()); }

void LocalNotifications::Reset() {
    Queue().clear();
    Now() = 0;
    SetBackend(nullptr);
}

}  // namespace engine
