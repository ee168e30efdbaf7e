#pragma once

#include <string>

#include "framework/ipc/responder.h"

namespace vq::fw {

// The text a JSON call is answered with: {"value": v} or {"error": e}; bytes go
// apart (BytesDelivery) and the envelope names their ticket: {"bytesTicket": n}.
[[nodiscard]] std::string reply_envelope(const Reply& reply, std::uint64_t bytes_ticket);

}  // namespace vq::fw
