#pragma once

#include <memory>
#include <string>
#include <vector>

namespace engine {

// A notification as the device shows it: what the game asks for. Colour, vibration, lights, big icon and
// exactness are honoured where the device can (a desktop shows title, message and urgency only).
struct Notification {
    int id = 0;
    std::string title;
    std::string message;
    unsigned char color[4] = {255, 255, 255, 255};
    bool sound = true;
    bool vibrate = true;
    bool lights = true;
    std::string bigIcon;  // an icon name; empty: none
    bool exact = false;   // delivered on time even when the device idles
};

// Where due notifications go. One back end at a time.
class NotificationBackend {
public:
    virtual ~NotificationBackend() = default;
    virtual void Show(const Notification& n) = 0;
    virtual void Close(int id) = 0;
    // Called once a frame, for back ends that talk to a service asynchronously.
    virtual void Poll() {}
};

// Writes each notification to the log: headless runs, and desktops without a notification service.
class LoggedNotifications : public NotificationBackend {
public:
    void Show(const Notification& n) override;
    void Close(int id) override;
};

// The freedesktop notification interface on the session bus. Never blocks the frame: calls are sent
// asynchronously and their answers read in Poll. Null when there is no session bus or no notification
// service on it (`why` says which).
std::unique_ptr<NotificationBackend> MakeDesktopNotifications(std::string* why);

// Local notifications: sent after a delay, once or repeating, cancelled by identifier. Times are seconds of
// the clock the owner passes to Update (real time in the game), so a test can drive them.
class LocalNotifications {
public:
    static void SetBackend(std::unique_ptr<NotificationBackend> backend);
    static NotificationBackend* Backend();
    // The desktop's service where there is one, else the log; always the log headless.
    static void UseDefaultBackend(bool headless);

    // Replaces any pending notification of the same identifier.
    static void Send(const Notification& n, double delaySeconds);
    static void SendRepeating(const Notification& n, double delaySeconds, double intervalSeconds);
    // Pending and shown notifications of this identifier go.
    static void Cancel(int id);

    // Shows what is due at `now` and polls the back end.
    static void Update(double now);
    static int PendingCount();
    static void Reset();

private:
    struct Pending {
        Notification n;
        double due = 0;
        double interval = 0;  // 0: once
    };
    static std::vector<Pending>& Queue();
    static double& Now();
};

}  // namespace engine
