#pragma once

#include <string>

#include "framework/ipc/responder.h"

namespace vq::fw {

// The text a JSON call is answered with: {"value": v}, {"bytes": base64} or {"error": e}.
[[nodiscard]] std::string reply_envelope(const Reply& reply);

}  // namespace vq::fw
