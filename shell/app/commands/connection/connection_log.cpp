/*
 * Forwards connection messages to the log plugin at info or warning level under one fixed target,
 * so callers pass only the text.
 */
#include "app/commands/connection/connection_log.h"

#include "framework/plugins/log/log.h"

namespace vq::app::commands::connection {
namespace {
constexpr std::string_view kTarget = "app_lib::commands::connection";
}

void log_connection_info(std::string_view message) { vq::fw::log::info(kTarget, message); }

void log_connection_warn(std::string_view message) { vq::fw::log::warn(kTarget, message); }

}  // namespace vq::app::commands::connection
