#pragma once

#include <cstdint>
#include <string_view>

namespace vq::app::commands::local_proxy {

// The reason phrase registered for an HTTP status code, or "" when the code has none.
[[nodiscard]] std::string_view registered_reason_phrase(std::uint16_t status);

}  // namespace vq::app::commands::local_proxy
