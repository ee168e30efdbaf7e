#pragma once

#include <expected>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "framework/app/plugin.h"
#include "framework/plugins/notification/notification.h"

namespace vq::fw {

// "notification": "plugin:notification|notify" ({"options": {"title", "body"}}),
// "|is_permission_granted" (always true) and "|request_permission" ("granted").
[[nodiscard]] std::unique_ptr<Plugin> make_notification_plugin();

// The notification a page asks for; a title is required.
[[nodiscard]] std::expected<notification::Notification, std::string> notification_from_options(
    const nlohmann::json& options);

}  // namespace vq::fw
