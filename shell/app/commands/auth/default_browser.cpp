#include "app/commands/auth/default_browser.h"

#include <gio/gio.h>

#include "platform/process/user_cache.h"

namespace vq::app::commands::auth {

std::expected<void, std::string> open_with_default_handler(const std::string& url) {
    GError* error = nullptr;
    GAppLaunchContext* launch = platform::launch_context_for_user_programs();
    const gboolean opened = g_app_info_launch_default_for_uri(url.c_str(), launch, &error);
    g_object_unref(launch);
    if (opened) return {};
    std::string message = error != nullptr ? error->message : "no handler could be started";
    g_clear_error(&error);
    return std::unexpected(message);
}

}  // namespace vq::app::commands::auth
