// The freedesktop notification interface over GDBus.
#include <gio/gio.h>

#include <cstring>
#include <map>
#include <memory>

#include "engine/core/Log.h"
#include "engine/platform/LocalNotifications.h"
#include "engine/platform/SharedLibrary.h"

namespace engine {
namespace {

// GIO (with GLib under it), opened when the notification service is first looked for rather than linked:
// a headless run never looks, and the libraries it brings cost every start.
struct GioLibrary {
// Functions reached through gio or gio_ come from this list, so a new GLib call needs its name
// added here before it can be used.
#define CUPCAKE_GIO_FUNCTIONS(X)                                                                      \
    X(g_bus_get_sync) X(g_dbus_connection_call) X(g_dbus_connection_call_finish)                       \
    X(g_dbus_connection_call_sync) X(g_dbus_connection_set_exit_on_close) X(g_error_free)              \
    X(g_main_context_iteration) X(g_object_unref) X(g_variant_builder_add) X(g_variant_builder_init)   \
    X(g_variant_get) X(g_variant_iter_free) X(g_variant_iter_next) X(g_variant_new)                    \
    X(g_variant_new_boolean) X(g_variant_new_byte) X(g_variant_unref)
    CUPCAKE_LIBRARY_TABLE(CUPCAKE_GIO_FUNCTIONS)
};

// Null (logged once) when it cannot be opened; the back end is then not made.
const GioLibrary* Gio() {
    // The static is set up once, so a failed open is remembered as null and not tried again. Code
    // that dereferences Gio() relies on MakeDesktopNotifications having tested it first.
    static const GioLibrary* library = OpenTable<GioLibrary>("libgio-2.0.so.0", "Notifications: GIO");
    return library;
}

// A variant type is its type string: what G_VARIANT_TYPE gives without its check, which is a library call.
const GVariantType* Type(const char* text) { return reinterpret_cast<const GVariantType*>(text); }

constexpr const char* kService = "org.freedesktop.Notifications";
constexpr const char* kPath = "/org/freedesktop/Notifications";
constexpr const char* kInterface = "org.freedesktop.Notifications";

// Answers arrive after the back end may be gone: they write into state shared with each call.
struct State {
    // Filled only when the service answers. If identifier 7 was answered with 42, the next Show of
    // 7 asks to replace 42 and Close of 7 closes 42.
    std::map<int, guint32> shown;  // our identifier -> the service's
    bool failedOnce = false;
};

// One is allocated for each Notify call and freed by OnNotified. Its shared pointer keeps the
// State alive even when the back end is destroyed before the answer comes.
struct Call {
    std::shared_ptr<State> state;
    int id = 0;
};

void OnNotified(GObject* source, GAsyncResult* result, gpointer data) {
    // Takes ownership first, so the Call is freed on the failure path as well.
    std::unique_ptr<Call> call(static_cast<Call*>(data));
    GError* error = nullptr;
    const GioLibrary& gio = *Gio();
    GVariant* reply = gio.g_dbus_connection_call_finish(reinterpret_cast<GDBusConnection*>(source), result, &error);
    if (!reply) {
        // Only the first failure is logged; a service that keeps refusing would otherwise add a
        // warning for each notification. The flag lives in State, so it spans calls.
        if (!call->state->failedOnce) Log::Warning(std::string("Notifications: ") + error->message);
        call->state->failedOnce = true;
        gio.g_error_free(error);
        return;
    }
    guint32 serverId = 0;
    gio.g_variant_get(reply, "(u)", &serverId);
    call->state->shown[call->id] = serverId;
    gio.g_variant_unref(reply);
}

class DesktopNotifications : public NotificationBackend {
public:
    // Takes over the caller's reference to the bus, which the destructor gives back.
    explicit DesktopNotifications(GDBusConnection* bus) : bus_(bus) {}
    ~DesktopNotifications() override {
        // Dispatches the answers that have already arrived. Calls still under way are not waited
        // for.
        Poll();
        gio_.g_object_unref(bus_);
    }

    void Show(const Notification& n) override {
        GVariantBuilder hints;
        gio_.g_variant_builder_init(&hints, Type("a{sv}"));
        // Urgency is a byte in the notification standard: 2 is critical, used for exact
        // notifications, and 1 is normal.
        gio_.g_variant_builder_add(&hints, "{sv}", "urgency", gio_.g_variant_new_byte(n.exact ? 2 : 1));
        if (!n.sound)
            gio_.g_variant_builder_add(&hints, "{sv}", "suppress-sound", gio_.g_variant_new_boolean(TRUE));
        // Zero tells the service to make a new notification; a known service identifier makes it
        // update the one on screen instead of stacking a second.
        const auto replaces = state_->shown.find(n.id);
        GVariant* params = gio_.g_variant_new("(susssasa{sv}i)", "Cupcake Skate",
                                         replaces == state_->shown.end() ? 0u : replaces->second,
                                         n.bigIcon.c_str(), n.title.c_str(), n.message.c_str(), nullptr,
                                         &hints, -1);
        // Returns at once. GDBus delivers the answer through the main context of the calling
        // thread, which is why Poll has to run on the thread that calls Show. The floating params
        // are consumed by the call, so they are not released here.
        gio_.g_dbus_connection_call(bus_, kService, kPath, kInterface, "Notify", params, Type("(u)"),
                                    G_DBUS_CALL_FLAGS_NONE, -1, nullptr, OnNotified, new Call{state_, n.id});
    }

    void Close(int id) override {
        const auto it = state_->shown.find(id);
        // Nothing is sent for an identifier the service has not answered for, since there is no
        // service identifier to name.
        if (it == state_->shown.end()) return;
        gio_.g_dbus_connection_call(bus_, kService, kPath, kInterface, "CloseNotification",
                                    gio_.g_variant_new("(u)", it->second), nullptr, G_DBUS_CALL_FLAGS_NONE, -1,
                                    nullptr, nullptr, nullptr);
        // Forgetting the entry makes a later Show of this identifier start afresh with 0 rather
        // than replace a closed notification.
        state_->shown.erase(it);
    }

    void Poll() override {
        // FALSE means do not block: each turn dispatches what is ready, and the loop ends when
        // nothing is left. OnNotified runs from inside this call.
        while (gio_.g_main_context_iteration(nullptr, FALSE)) {
        }
    }

private:
    const GioLibrary& gio_ = *Gio();
    GDBusConnection* bus_;
    std::shared_ptr<State> state_ = std::make_shared<State>();
};

// Asks the bus one of two questions, told apart by the method's first letter: NameHasOwner takes
// the name and answers a Boolean, while ListActivatableNames takes nothing and answers a list that
// is searched here. An error or no answer within 500 ms counts as not known.
bool NameKnown(GDBusConnection* bus, const char* method, const char* name) {
    const GioLibrary& gio = *Gio();
    GVariant* reply = gio.g_dbus_connection_call_sync(bus, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                                                      "org.freedesktop.DBus", method,
                                                      method[0] == 'N' ? gio.g_variant_new("(s)", name) : nullptr,
                                                      nullptr, G_DBUS_CALL_FLAGS_NONE, 500, nullptr, nullptr);
    if (!reply) return false;
    bool known = false;
    if (method[0] == 'N') {
        gboolean has = FALSE;
        gio.g_variant_get(reply, "(b)", &has);
        known = has;
    } else {
        GVariantIter* names = nullptr;
        // The "&s" format lends pointers into the reply, so they are compared before it is
        // released and not freed themselves.
        const gchar* each = nullptr;
        gio.g_variant_get(reply, "(as)", &names);
        while (!known && gio.g_variant_iter_next(names, "&s", &each)) known = std::strcmp(each, name) == 0;
        gio.g_variant_iter_free(names);
    }
    gio.g_variant_unref(reply);
    return known;
}

}  // namespace

std::unique_ptr<NotificationBackend> MakeDesktopNotifications(std::string* why) {
    const GioLibrary* gio = Gio();
    if (!gio) {
        if (why) *why = "GIO could not be opened";
        return nullptr;
    }
    GError* error = nullptr;
    GDBusConnection* bus = gio->g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error);
    if (!bus) {
        if (why) *why = std::string("no session bus (") + error->message + ")";
        gio->g_error_free(error);
        return nullptr;
    }
    // A session that ends must not end the game with it.
    gio->g_dbus_connection_set_exit_on_close(bus, FALSE);
    // The service need not be running: a name the bus can activate is enough, because the first
    // call starts it. The second question is asked only when the first says no.
    if (!NameKnown(bus, "NameHasOwner", kService) && !NameKnown(bus, "ListActivatableNames", kService)) {
        if (why) *why = "no notification service on the session bus";
        gio->g_object_unref(bus);
        return nullptr;
    }
    return std::make_unique<DesktopNotifications>(bus);
}

}  // namespace engine
