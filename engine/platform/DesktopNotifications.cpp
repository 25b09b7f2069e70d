// The freedesktop notification interface over GDBus (GIO is already loaded for the sprite renderer).
#include <gio/gio.h>

#include <map>
#include <memory>

#include "engine/core/Log.h"
#include "engine/platform/LocalNotifications.h"

namespace engine {
namespace {

constexpr const char* kService = "org.freedesktop.Notifications";
constexpr const char* kPath = "/org/freedesktop/Notifications";
constexpr const char* kInterface = "org.freedesktop.Notifications";

// Answers arrive after the back end may be gone: they write into state shared with each call.
struct State {
    std::map<int, guint32> shown;  // our identifier -> the service's
    bool failedOnce = false;
};

struct Call {
    std::shared_ptr<State> state;
    int id = 0;
};

void OnNotified(GObject* source, GAsyncResult* result, gpointer data) {
    std::unique_ptr<Call> call(static_cast<Call*>(data));
    GError* error = nullptr;
    GVariant* reply = g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, &error);
    if (!reply) {
        if (!call->state->failedOnce) Log::Warning(std::string("Notifications: ") + error->message);
        call->state->failedOnce = true;
        g_error_free(error);
        return;
    }
    guint32 serverId = 0;
    g_variant_get(reply, "(u)", &serverId);
    call->state->shown[call->id] = serverId;
    g_variant_unref(reply);
}

class DesktopNotifications : public NotificationBackend {
public:
    explicit DesktopNotifications(GDBusConnection* bus) : bus_(bus) {}
    ~DesktopNotifications() override {
        Poll();
        g_object_unref(bus_);
    }

    void Show(const Notification& n) override {
        GVariantBuilder hints;
        g_variant_builder_init(&hints, G_VARIANT_TYPE("a{sv}"));
        g_variant_builder_add(&hints, "{sv}", "urgency", g_variant_new_byte(n.exact ? 2 : 1));
        if (!n.sound) g_variant_builder_add(&hints, "{sv}", "suppress-sound", g_variant_new_boolean(TRUE));
        const auto replaces = state_->shown.find(n.id);
        GVariant* params = g_variant_new("(susssasa{sv}i)", "Cupcake Skate",
                                         replaces == state_->shown.end() ? 0u : replaces->second,
                                         n.bigIcon.c_str(), n.title.c_str(), n.message.c_str(), nullptr,
                                         &hints, -1);
        g_dbus_connection_call(bus_, kService, kPath, kInterface, "Notify", params, G_VARIANT_TYPE("(u)"),
                               G_DBUS_CALL_FLAGS_NONE, -1, nullptr, OnNotified, new Call{state_, n.id});
    }

    void Close(int id) override {
        const auto it = state_->shown.find(id);
        if (it == state_->shown.end()) return;
        g_dbus_connection_call(bus_, kService, kPath, kInterface, "CloseNotification",
                               g_variant_new("(u)", it->second), nullptr, G_DBUS_CALL_FLAGS_NONE, -1, nullptr,
                               nullptr, nullptr);
        state_->shown.erase(it);
    }

    void Poll() override {
        while (g_main_context_iteration(nullptr, FALSE)) {
        }
    }

private:
    GDBusConnection* bus_;
    std::shared_ptr<State> state_ = std::make_shared<State>();
};

bool NameKnown(GDBusConnection* bus, const char* method, const char* name) {
    GVariant* reply = g_dbus_connection_call_sync(bus, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                                                  "org.freedesktop.DBus", method,
                                                  method[0] == 'N' ? g_variant_new("(s)", name) : nullptr,
                                                  nullptr, G_DBUS_CALL_FLAGS_NONE, 500, nullptr, nullptr);
    if (!reply) return false;
    bool known = false;
    if (method[0] == 'N') {
        gboolean has = FALSE;
        g_variant_get(reply, "(b)", &has);
        known = has;
    } else {
        GVariantIter* names = nullptr;
        const gchar* each = nullptr;
        g_variant_get(reply, "(as)", &names);
        while (!known && g_variant_iter_next(names, "&s", &each)) known = g_strcmp0(each, name) == 0;
        g_variant_iter_free(names);
    }
    g_variant_unref(reply);
    return known;
}

}  // namespace

std::unique_ptr<NotificationBackend> MakeDesktopNotifications(std::string* why) {
    GError* error = nullptr;
    GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error);
    if (!bus) {
        if (why) *why = std::string("no session bus (") + error->message + ")";
        g_error_free(error);
        return nullptr;
    }
    // A session that ends must not end the game with it.
    g_dbus_connection_set_exit_on_close(bus, FALSE);
    if (!NameKnown(bus, "NameHasOwner", kService) && !NameKnown(bus, "ListActivatableNames", kService)) {
        if (why) *why = "no notification service on the session bus";
        g_object_unref(bus);
        return nullptr;
    }
    return std::make_unique<DesktopNotifications>(bus);
}

}  // namespace engine
