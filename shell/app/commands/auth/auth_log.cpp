#include "app/commands/auth/auth_log.h"

#include <cstdio>
#include <string>

namespace vq::app::commands::auth {

// Interim sink until the framework's level-based log is wired: Info and above on standard error.
void auth_log(AuthLogLevel level, std::string_view message) {
    const char* name = "INFO";
    switch (level) {
        case AuthLogLevel::error: name = "ERROR"; break;
        case AuthLogLevel::warn: name = "WARN"; break;
        case AuthLogLevel::info: name = "INFO"; break;
        case AuthLogLevel::debug: return;
    }
    std::string line = std::string("[") + name + "][" + std::string(kAuthLogTarget) + "] " + std::string(message) + "\n";
    std::fwrite(line.data(), 1, line.size(), stderr);
}

}  // namespace vq::app::commands::auth
