/*
 * Checks notification scheduling, delivery to a desktop over D-Bus, and a scene of three gateway
 * components, judging each by recorded calls, captured log text or the objects left in the scene.
 * LocalNotifications is static and shared by the whole process, so the tests that install a
 * backend reset it before and after. One test feeds invented times to a recording backend; another
 * talks to a fake notification service living in this same process on a bus daemon of its own. The
 * last runs a scene in fixed steps, then loads an empty one to see what remains.
 */
#include <gio/gio.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/platform/LocalNotifications.h"
#include "services/MovieTexturePlayer.h"
#include "services/SDKInitialisation.h"
#include "services/TestVideo.h"

namespace {

// Puts shows and closes into one list, so their order relative to each other can be compared too.
// The list stays the test's own and must outlive the backend, which is handed over to
// LocalNotifications.
struct Recorded : engine::NotificationBackend {
    std::vector<std::string>* lines;
    explicit Recorded(std::vector<std::string>* l) : lines(l) {}
    void Show(const engine::Notification& n) override { lines->push_back(std::to_string(n.id) + " " + n.message); }
    void Close(int id) override { lines->push_back("close " + std::to_string(id)); }
};

engine::Notification Note(int id, const char* message) {
    engine::Notification n;
    n.id = id;
    n.title = "Title";
    n.message = message;
    return n;
}

TEST(LocalNotifications, DelayedRepeatingReplacedAndCancelled) {
    using engine::LocalNotifications;
    std::vector<std::string> shown;
    LocalNotifications::Reset();
    LocalNotifications::SetBackend(std::make_unique<Recorded>(&shown));
    LocalNotifications::Send(Note(1, "once"), 5);
    LocalNotifications::SendRepeating(Note(2, "again"), 2, 3);
    LocalNotifications::Send(Note(3, "first"), 1);
    LocalNotifications::Send(Note(3, "replaced"), 4);  // same id: the first never shows
    // Time is passed in, so nine seconds take no real waiting. Number 2 falls due at 2, 5 and 8,
    // number 3 at 4 and number 1 at 5; at 5 two are due in the same update and the one-shot comes
    // first.
    for (double t = 0; t <= 9.001; t += 0.5) LocalNotifications::Update(t);
    EXPECT_EQ(shown, (std::vector<std::string>{"2 again", "3 replaced", "1 once", "2 again", "2 again"}));
    shown.clear();
    LocalNotifications::Cancel(2);
    // The next repeat would have come at 11, inside this range, so its absence proves the cancel.
    // The close appears because number 2 had already been shown.
    for (double t = 9.5; t <= 20; t += 0.5) LocalNotifications::Update(t);
    EXPECT_EQ(shown, (std::vector<std::string>{"close 2"}));
    EXPECT_EQ(LocalNotifications::PendingCount(), 0);
    // A long stall shows a repeating one once, not once per missed interval.
    LocalNotifications::SendRepeating(Note(4, "late"), 1, 1);
    LocalNotifications::Update(100);
    // The list still holds "close 2", so a size of two means exactly one new line after the jump
    // to 100.
    EXPECT_EQ(shown.size(), 2u);
    LocalNotifications::Reset();
}

// A private session bus with a stand-in notification service, as a desktop has.
class FakeDesktop {
public:
    // Starts the daemon, connects, registers the object and takes the service name, in that order.
    // An early return at a failed step leaves ready_ false, and the destructor copes with whatever
    // was set up until then.
    FakeDesktop() {
        // Both print options write to standard output, which is the pipe read here: the address on
        // the first line, the process id on the second. Without forking, the daemon stays tied to
        // the pipe, so pclose can wait for its end.
        daemon_ = popen("dbus-daemon --session --nofork --nopidfile --print-address=1 --print-pid=1 2>/dev/null", "r");
        if (!daemon_) return;
        char line[512] = {};
        if (!fgets(line, sizeof line, daemon_)) return;
        address_ = line;
        while (!address_.empty() && (address_.back() == '\n' || address_.back() == '\r')) address_.pop_back();
        if (!fgets(line, sizeof line, daemon_)) return;
        pid_ = std::atoi(line);
        GError* error = nullptr;
        // The message bus flag makes GLib introduce itself to the daemon while connecting, which a
        // bus demands before it accepts other calls such as RequestName.
        bus_ = g_dbus_connection_new_for_address_sync(
            address_.c_str(),
            GDBusConnectionFlags(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                 G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
            nullptr, nullptr, &error);
        if (!bus_) {
            g_error_free(error);
            return;
        }
        static const char* xml =
            "<node><interface name='org.freedesktop.Notifications'>"
            "<method name='Notify'><arg type='s' direction='in'/><arg type='u' direction='in'/>"
            "<arg type='s' direction='in'/><arg type='s' direction='in'/><arg type='s' direction='in'/>"
            "<arg type='as' direction='in'/><arg type='a{sv}' direction='in'/><arg type='i' direction='in'/>"
            "<arg type='u' direction='out'/></method>"
            "<method name='CloseNotification'><arg type='u' direction='in'/></method>"
            "</interface></node>";
        info_ = g_dbus_node_info_new_for_xml(xml, nullptr);
        static const GDBusInterfaceVTable vtable = {&FakeDesktop::OnCall, nullptr, nullptr, {}};
        // GLib delivers the incoming calls through the main context that is current here, so
        // OnCall runs only while that context is iterated, not on a thread of its own. That is why
        // calls needs no lock.
        g_dbus_connection_register_object(bus_, "/org/freedesktop/Notifications", info_->interfaces[0], &vtable,
                                          this, nullptr, nullptr);
        // The name is requested after the object is registered, so a client that can see the
        // service can also call it. On a private bus nobody competes for the name, and getting a
        // reply within two seconds counts as ready.
        GVariant* r = g_dbus_connection_call_sync(
            bus_, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "RequestName",
            g_variant_new("(su)", "org.freedesktop.Notifications", 0u), nullptr, G_DBUS_CALL_FLAGS_NONE, 2000,
            nullptr, nullptr);
        if (r) g_variant_unref(r);
        ready_ = r != nullptr;
    }
    // The daemon does not end by itself, so it must be told to stop before pclose, which would
    // otherwise wait forever. The check on pid_ matters because kill with 0 would signal the
    // test's own process group.
    ~FakeDesktop() {
        if (bus_) g_object_unref(bus_);
        if (info_) g_dbus_node_info_unref(info_);
        if (pid_ > 0) kill(pid_, SIGTERM);
        if (daemon_) pclose(daemon_);
    }
    bool Ready() const { return ready_; }
    const std::string& Address() const { return address_; }
    std::vector<std::string> calls;

private:
    static void OnCall(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* method,
                       GVariant* params, GDBusMethodInvocation* invocation, gpointer self) {
        auto* me = static_cast<FakeDesktop*>(self);
        if (g_strcmp0(method, "Notify") == 0) {
            const gchar *app, *icon, *summary, *body;
            guint32 replaces;
            // The "&s" format borrows the text from params instead of copying it, so the pointers
            // need no free but hold only as long as params does; the line pushed below makes its
            // own copy.
            g_variant_get_child(params, 0, "&s", &app);
            g_variant_get_child(params, 1, "u", &replaces);
            g_variant_get_child(params, 2, "&s", &icon);
            g_variant_get_child(params, 3, "&s", &summary);
            g_variant_get_child(params, 4, "&s", &body);
            me->calls.push_back(std::string("Notify ") + summary + "/" + body + " icon=" + icon +
                                " replaces=" + std::to_string(replaces));
            // The answer is 42 whatever was sent, unlike the test's own identifier 1. The expected
            // "replaces=42" and "Close 42" therefore show that the backend keeps the service's
            // number and translates back to it.
            g_dbus_method_invocation_return_value(invocation, g_variant_new("(u)", 42u));
        } else {
            // GLib checks calls against the registered description first, so the only other method
            // that gets here is CloseNotification with its single number.
            guint32 id;
            g_variant_get(params, "(u)", &id);
            me->calls.push_back("Close " + std::to_string(id));
            g_dbus_method_invocation_return_value(invocation, nullptr);
        }
    }
    FILE* daemon_ = nullptr;
    int pid_ = 0;
    std::string address_;
    GDBusConnection* bus_ = nullptr;
    GDBusNodeInfo* info_ = nullptr;
    bool ready_ = false;
};

// Gives messages time to travel both ways: 50 rounds with 2 ms pauses make at least 0.1 s. The
// time stays at 0, where a notification sent with no delay is already due.
void Pump(int times = 50) {
    for (int i = 0; i < times; ++i) {
        engine::LocalNotifications::Update(0);
        g_usleep(2000);
    }
}

TEST(LocalNotifications, ReachTheDesktopsNotificationService) {
    FakeDesktop desktop;
    if (!desktop.Ready()) GTEST_SKIP() << "no dbus-daemon to stand in for a desktop";
    // The backend finds the session bus through this variable, so it has to be set before the
    // backend is made.
    setenv("DBUS_SESSION_BUS_ADDRESS", desktop.Address().c_str(), 1);
    std::string why;
    auto backend = engine::MakeDesktopNotifications(&why);
    ASSERT_TRUE(backend) << why;
    engine::LocalNotifications::Reset();
    engine::LocalNotifications::SetBackend(std::move(backend));
    engine::Notification n = Note(1, "Long message text with big icon");
    n.bigIcon = "app_icon";
    engine::LocalNotifications::Send(n, 0);
    // The reply carrying 42 must arrive before the next send, or there would be no shown number to
    // replace.
    Pump();
    engine::LocalNotifications::Send(Note(1, "again"), 0);  // the same identifier replaces the shown one
    Pump();
    engine::LocalNotifications::Cancel(1);
    Pump();
    EXPECT_EQ(desktop.calls, (std::vector<std::string>{"Notify Title/Long message text with big icon icon=app_icon replaces=0",
                                                       "Notify Title/again icon= replaces=42", "Close 42"}));
    // Done while the fake bus still runs, since desktop is destroyed only at the end of the test.
    engine::LocalNotifications::Reset();
    unsetenv("DBUS_SESSION_BUS_ADDRESS");
}

// An address that leads nowhere must give no backend and a stated reason, which the caller can
// report.
TEST(LocalNotifications, NoDesktopServiceMeansTheLog) {
    setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/bus", 1);
    std::string why;
    EXPECT_FALSE(engine::MakeDesktopNotifications(&why));
    EXPECT_NE(why.find("no session bus"), std::string::npos) << why;
    unsetenv("DBUS_SESSION_BUS_ADDRESS");
}

// Advances in steps of 0.02 s, so 9.9 seconds are about 495 frames.
void Frames(engine::Engine& e, double seconds) {
    for (double t = 0; t < seconds; t += 0.02) e.Frame(0.02);
}

TEST(Gateways, VideoPlaceholderSettingsKeeperAndMoviePlayer) {
    engine::Time::Reset();
    engine::Engine e;
    engine::SceneManager::Register("Empty", [](engine::Scene&) {});
    engine::SceneManager::Register("WithGateways", [](engine::Scene& scene) {
        scene.CreateObject("Video")->AddComponent<TestVideo>();
        scene.CreateObject("SDK")->AddComponent<SDKInitialisation>();
        auto* movie = scene.CreateObject("Movie");
        movie->AddComponent<engine::AudioSource>();
        movie->AddComponent<MovieTexturePlayer>();
    });
    engine::Log::SetCapture(true);
    ASSERT_TRUE(e.LoadScene("WithGateways"));
    // Stops just short of ten seconds and then goes just past, which pins the completion message
    // between 9.9 and 10.1 s. The searched text has to match the logged spelling letter for
    // letter.
    Frames(e, 9.9);
    EXPECT_EQ(engine::Log::Captured().find("VideoPlaybakcCompleted"), std::string::npos);
    Frames(e, 0.2);
    EXPECT_NE(engine::Log::Captured().find("VideoPlaybakcCompleted"), std::string::npos);
    EXPECT_NE(engine::GameObject::Find("Video")->GetComponent<TestVideo>()->moviePath.find("Video.mp4"),
              std::string::npos);
    engine::Log::SetCapture(false);

    // Movie must be gone as well: that proves the old scene was really cleared, so finding SDK
    // means it was kept on purpose.
    ASSERT_TRUE(e.LoadScene("Empty"));
    e.Frame(0.02);
    EXPECT_NE(engine::GameObject::Find("SDK"), nullptr);  // survives the load
    EXPECT_EQ(engine::GameObject::Find("Movie"), nullptr);
}

}  // namespace
