#pragma once

#include <string_view>

namespace vq::app::commands::local_proxy {

// An HTTP token: what a method or a header name may be made of.
[[nodiscard]] bool is_http_token(std::string_view text);

// A request header value may hold tab, space, visible ASCII and bytes from 128 up; any other
// control byte (a line feed above all) would let the page smuggle extra header lines.
[[nodiscard]] bool is_sendable_header_value(std::string_view value);

// A response header value reaches the page only when it is tab or printable ASCII throughout.
[[nodiscard]] bool is_relayable_header_value(std::string_view value);

}  // namespace vq::app::commands::local_proxy
