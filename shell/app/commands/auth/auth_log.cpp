/*
 * Maps each sign-in log level to the matching function of the level-based log, passing the same
 * target with every line so that these messages can be told apart.
 */
#include "app/commands/auth/auth_log.h"

#include "framework/plugins/log/log.h"

namespace vq::app::commands::auth {

void auth_log(AuthLogLevel level, std::string_view message) {
    switch (level) {
        case AuthLogLevel::Error: vq::fw::log::error(kAuthLogTarget, message); break;
        case AuthLogLevel::Warn: vq::fw::log::warn(kAuthLogTarget, message); break;
        case AuthLogLevel::Info: vq::fw::log::info(kAuthLogTarget, message); break;
        case AuthLogLevel::Debug: vq::fw::log::debug(kAuthLogTarget, message); break;
    }
}

}  // namespace vq::app::commands::auth
