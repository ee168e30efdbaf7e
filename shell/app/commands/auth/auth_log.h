#pragma once

#include <string_view>

namespace vq::app::commands::auth {

enum class AuthLogLevel { Error, Warn, Info, Debug };

// Sign-in lines go to the level-based log under the target "app_lib::commands::auth",
// never to the shell log.
void auth_log(AuthLogLevel level, std::string_view message);

inline constexpr std::string_view kAuthLogTarget = "app_lib::commands::auth";

}  // namespace vq::app::commands::auth
