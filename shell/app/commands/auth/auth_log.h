#pragma once

#include <string_view>

namespace vq::app::commands::auth {

enum class AuthLogLevel { Error, Warn, Info, Debug };

// Level-based log for the sign-in code, target "app_lib::commands::auth".
// Stand-in until the shared level-based log lands: lines go to standard error,
// and Debug lines are dropped as the application's Info threshold would drop them.
// TODO(level-log): replace with the shared level-based log once it is merged.
void auth_log(AuthLogLevel level, std::string_view message);

}  // namespace vq::app::commands::auth
