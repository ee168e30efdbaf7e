#include "framework/plugins/notification/notification.h"

namespace vq::fw::notification {

std::expected<void, std::string> notify(GApplication* app, const Notification& notification) {
    if (app == nullptr) app = g_application_get_default();
    if (app == nullptr || !g_application_get_is_registered(app)) {
        return std::unexpected("no registered application to send the notification");
    }
    GNotification* shown = g_notification_new(notification.title.c_str());
    if (!notification.body.empty()) g_notification_set_body(shown, notification.body.c_str());
    // No id: every call is a notification of its own rather than replacing the last.
    g_application_send_notification(app, nullptr, shown);
    g_object_unref(shown);
    return {};
}

}  // namespace vq::fw::notification
