#include "framework/plugins/notification/notification.h"

namespace vq::fw::notification {
namespace {

// The desktop notification service itself, for a process that has no registered
// GApplication (the shell runs its own GTK loop): the same interface GNotification
// uses underneath. The call is sent without waiting for the answer.
std::expected<void, std::string> notify_over_session_bus(const Notification& notification) {
    GError* error = nullptr;
    GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error);
    if (bus == nullptr) {
        std::string text = error != nullptr ? error->message : "no session bus";
        if (error != nullptr) g_error_free(error);
        return std::unexpected("cannot reach the desktop notification service: " + text);
    }
    const gchar* no_actions[] = {nullptr};
    GVariantBuilder hints;
    g_variant_builder_init(&hints, G_VARIANT_TYPE("a{sv}"));
    g_dbus_connection_call(bus, "org.freedesktop.Notifications", "/org/freedesktop/Notifications",
                           "org.freedesktop.Notifications", "Notify",
                           g_variant_new("(susss^asa{sv}i)", "Vasten Quire", 0U, "", notification.title.c_str(),
                                         notification.body.c_str(), no_actions, &hints, -1),
                           nullptr, G_DBUS_CALL_FLAGS_NONE, -1, nullptr, nullptr, nullptr);
    g_object_unref(bus);
    return {};
}

}  // namespace

std::expected<void, std::string> notify(GApplication* app, const Notification& notification) {
    if (app == nullptr) app = g_application_get_default();
    if (app == nullptr || !g_application_get_is_registered(app)) return notify_over_session_bus(notification);
    GNotification* shown = g_notification_new(notification.title.c_str());
    if (!notification.body.empty()) g_notification_set_body(shown, notification.body.c_str());
    // No id: every call is a notification of its own rather than replacing the last.
    g_application_send_notification(app, nullptr, shown);
    g_object_unref(shown);
    return {};
}

}  // namespace vq::fw::notification
