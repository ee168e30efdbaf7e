#pragma once

#include <cstdint>
#include <expected>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vq::app::commands::local_proxy {

using HeaderPair = std::pair<std::string, std::string>;

// The head of a request frame: what the page asks to be sent.
struct ProxyRequestMeta {
    std::string method;
    std::string url;
    std::vector<HeaderPair> headers;

    bool operator==(const ProxyRequestMeta&) const = default;
};

// The head of a response frame.
struct ProxyResponseMeta {
    std::uint16_t status = 0;
    std::string statusText;
    std::vector<HeaderPair> headers;

    bool operator==(const ProxyResponseMeta&) const = default;
};

// A request frame split into its head and a view of the body bytes that follow it.
struct RequestFrame {
    ProxyRequestMeta meta;
    std::span<const std::uint8_t> body;
};

inline constexpr std::string_view kFrameTooShort = "proxy_local_pdf_request: frame too short";
inline constexpr std::string_view kFrameTruncated = "proxy_local_pdf_request: frame truncated";

// Reads a head (object or three-element array form); a duplicate member, a missing or
// mistyped member, or anything but white space after the value is an error.
[[nodiscard]] std::expected<ProxyRequestMeta, std::string> parse_request_meta(std::string_view head);

// Splits a request frame: 4-byte big-endian head length, head, body. The body view points into
// `frame`.
[[nodiscard]] std::expected<RequestFrame, std::string> decode_request_frame(
    std::span<const std::uint8_t> frame);

// The head as compact JSON with its members in the order status, statusText, headers.
[[nodiscard]] std::string serialize_response_meta(const ProxyResponseMeta& meta);

// Length field, compact head, then the body, in one buffer sized for all three.
[[nodiscard]] std::vector<std::uint8_t> encode_response_frame(const ProxyResponseMeta& meta,
                                                              std::span<const std::uint8_t> body);

// The inverse pair, for callers that build requests or read answers (tests, tools).
[[nodiscard]] std::vector<std::uint8_t> encode_request_frame(const ProxyRequestMeta& meta,
                                                             std::span<const std::uint8_t> body);

struct ResponseFrame {
    ProxyResponseMeta meta;
    std::vector<std::uint8_t> body;
};

[[nodiscard]] std::expected<ResponseFrame, std::string> decode_response_frame(
    std::span<const std::uint8_t> frame);

}  // namespace vq::app::commands::local_proxy
