#include "app/commands/auth/default_browser.h"

#include <gio/gio.h>

namespace vq::app::commands::auth {

std::expected<void, std::string> open_with_default_handler(const std::string& url) {
    GError* error = nullptr;
    if (g_app_info_launch_default_for_uri(url.c_str(), nullptr, &error)) return {};
    std::string message = error != nullptr ? error->message : "no handler could be started";
    g_clear_error(&error);
    return std::unexpected(message);
}

}  // namespace vq::app::commands::auth
