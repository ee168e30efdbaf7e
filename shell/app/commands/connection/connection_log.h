#pragma once

#include <string_view>

namespace vq::app::commands::connection {

// TODO(level-log): stand-in for the level-based log with the target
// "app_lib::commands::connection"; replace both calls with it when it lands.
// Until then the lines go to standard error, one write per line.
void log_connection_info(std::string_view message);
void log_connection_warn(std::string_view message);

}  // namespace vq::app::commands::connection
