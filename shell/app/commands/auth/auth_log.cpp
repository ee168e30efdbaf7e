#include "app/commands/auth/auth_log.h"

#include <unistd.h>

#include <cerrno>
#include <string>

namespace vq::app::commands::auth {
namespace {

constexpr AuthLogLevel kMaxLevel = AuthLogLevel::Info;

std::string_view level_name(AuthLogLevel level) {
    switch (level) {
        case AuthLogLevel::Error:
            return "ERROR";
        case AuthLogLevel::Warn:
            return "WARN";
        case AuthLogLevel::Info:
            return "INFO";
        case AuthLogLevel::Debug:
            return "DEBUG";
    }
    return "INFO";
}

}  // namespace

void auth_log(AuthLogLevel level, std::string_view message) {
    if (static_cast<int>(level) > static_cast<int>(kMaxLevel)) return;
    std::string line = "[";
    line += level_name(level);
    line += " app_lib::commands::auth] ";
    line += message;
    line += '\n';
    // One write per line keeps lines from concurrent sign-ins whole.
    std::string_view rest = line;
    while (!rest.empty()) {
        ssize_t written = ::write(STDERR_FILENO, rest.data(), rest.size());
        if (written < 0) {
            if (errno == EINTR) continue;
            return;  // logging never fails the caller
        }
        rest.remove_prefix(static_cast<std::size_t>(written));
    }
}

}  // namespace vq::app::commands::auth
