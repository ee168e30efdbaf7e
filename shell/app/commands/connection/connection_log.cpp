#include "app/commands/connection/connection_log.h"

#include <cstdio>
#include <string>

namespace vq::app::commands::connection {
namespace {

void write_line(std::string_view level, std::string_view message) {
    std::string line =
        "[" + std::string(level) + " app_lib::commands::connection] " + std::string(message) + "\n";
    std::fwrite(line.data(), 1, line.size(), stderr);
}

}  // namespace

void log_connection_info(std::string_view message) {
    write_line("INFO", message);
}

void log_connection_warn(std::string_view message) {
    write_line("WARN", message);
}

}  // namespace vq::app::commands::connection
