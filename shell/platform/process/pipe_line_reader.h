#pragma once

#include <string>

#include "platform/process/process_events.h"

namespace vq::platform {

enum class OutputStream { Stdout, Stderr };

// Reads `fd` to its end and sends every line (split at line feeds, the line feed
// dropped; a last line without one is sent too). Closes `fd` when done.
void forward_pipe_lines(int fd, OutputStream stream, const ProcessEventSender& sender);

}  // namespace vq::platform
