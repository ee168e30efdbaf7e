#pragma once

#include <string_view>

namespace vq::app::commands::connection {

// Connection lines go to the level-based log under "app_lib::commands::connection".
void log_connection_info(std::string_view message);
void log_connection_warn(std::string_view message);

}  // namespace vq::app::commands::connection
