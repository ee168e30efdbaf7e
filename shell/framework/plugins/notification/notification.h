#pragma once

#include <gio/gio.h>

#include <expected>
#include <string>

// The notification plugin: desktop notifications through GNotification.
namespace vq::fw::notification {

struct Notification {
    std::string title;
    std::string body;
};

// Sends through `app`, or the process's default application when null; without a
// registered application the desktop notification service is called directly.
[[nodiscard]] std::expected<void, std::string> notify(GApplication* app, const Notification& notification);

// A Linux desktop asks no permission for notifications.
[[nodiscard]] inline bool is_permission_granted() {
    return true;
}
[[nodiscard]] inline const char* request_permission() {
    return "granted";
}

}  // namespace vq::fw::notification
