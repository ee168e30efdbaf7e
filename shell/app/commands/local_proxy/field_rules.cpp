/*
 * Decides byte by byte which texts may serve as HTTP tokens or header values, using fixed ASCII
 * ranges that no locale can change.
 */
#include "app/commands/local_proxy/field_rules.h"

#include <algorithm>

namespace vq::app::commands::local_proxy {
namespace {

constexpr std::string_view kTokenPunctuation = "!#$%&'*+-.^_`|~";

bool is_token_char(unsigned char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
           kTokenPunctuation.find(static_cast<char>(c)) != std::string_view::npos;
}

}  // namespace

bool is_http_token(std::string_view text) {
    // all_of is true for an empty range, so emptiness needs its own test.
    return !text.empty() &&
           std::ranges::all_of(text, [](char c) { return is_token_char(static_cast<unsigned char>(c)); });
}

bool is_sendable_header_value(std::string_view value) {
    return std::ranges::all_of(value, [](char c) {
        // Where char is signed, byte 0xC3 would be negative and fail the comparison with 32. An
        // empty value passes.
        auto byte = static_cast<unsigned char>(c);
        return byte == '\t' || (byte >= 32 && byte != 127);
    });
}

bool is_relayable_header_value(std::string_view value) {
    return std::ranges::all_of(value, [](char c) {
        auto byte = static_cast<unsigned char>(c);
        // Stricter than the request rule from 128 up: the UTF-8 bytes 0xC3 0xA9 may be sent but
        // not relayed.
        return byte == '\t' || (byte >= 32 && byte <= 126);
    });
}

}  // namespace vq::app::commands::local_proxy
