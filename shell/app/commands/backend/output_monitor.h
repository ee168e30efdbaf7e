#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/process/process_events.h"

namespace vq::app::commands::backend {

// The port of a "running on port: N" line (digits right after the space; none
// above 65535, none without a digit).
[[nodiscard]] std::optional<std::uint16_t> parse_backend_port(std::string_view line);

// The standard-output line that explains a server's exit code.
[[nodiscard]] std::string exit_code_line(int code);

// Reads one server's event stream to its end: records the port, copies every line
// into the shell log, classifies error output and reports the server's end for
// the spawn `generation`. Runs on a thread of its own.
void monitor_backend_output(platform::ProcessEventReceiver events, std::uint64_t generation);

}  // namespace vq::app::commands::backend
