/*
 * Passes the URL to the platform layer and makes sure a failure carries text, replacing an empty
 * error with a fixed sentence.
 */
#include "app/commands/auth/default_browser.h"

#include "platform/process/user_cache.h"

namespace vq::app::commands::auth {

std::expected<void, std::string> open_with_default_handler(const std::string& url) {
    auto opened = platform::open_with_user_program(url);
    if (!opened && opened.error().empty()) return std::unexpected(std::string("no handler could be started"));
    return opened;
}

}  // namespace vq::app::commands::auth
