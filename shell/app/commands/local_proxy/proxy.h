#pragma once

#include <cstdint>
#include <expected>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vq::app::commands::local_proxy {

// The dispatcher's answer when the command is called with a JSON arguments object.
inline constexpr std::string_view kExpectedRawBody = "proxy_local_pdf_request: expected a raw body";
inline constexpr std::string_view kRefusingNonLoopback =
    "proxy_local_pdf_request: refusing non-loopback url: ";
inline constexpr std::string_view kInvalidMethod = "invalid HTTP method";

// Performs the request of one request frame against a loopback http or https server and answers
// the response frame. Blocking; the dispatcher runs it on the asynchronous runtime. Redirects are
// returned, not followed. Failures are the texts above, the frame or head reader's, the URL
// parser's or the HTTP client's.
[[nodiscard]] std::expected<std::vector<std::uint8_t>, std::string> proxy_local_pdf_request(
    std::span<const std::uint8_t> request_frame);

// The request's own copy of the body bytes that follow the head.
[[nodiscard]] std::vector<std::uint8_t> copy_proxy_body(std::span<const std::uint8_t> body);

}  // namespace vq::app::commands::local_proxy
