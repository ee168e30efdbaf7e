/*
 * Translates between byte frames and the request and response heads they carry. Decoding cuts the
 * frame with split_frame, parses the head as strict JSON and then checks its members; encoding
 * dumps the head as compact JSON and lets build_frame put the length in front and the body behind.
 * Decoding failures travel up as error strings, and the first one ends the work.
 */
#include "app/commands/local_proxy/frame.h"

#include <fmt/format.h>

#include <array>
#include <nlohmann/json.hpp>

#include "app/json/record_form.h"
#include "app/json/strict_json.h"

namespace vq::app::commands::local_proxy {
namespace {

using nlohmann::json;
using vq::app::json::invalid_type;

// The head's reader words a member given twice as the record readers do, without a position.
std::expected<json, std::string> parse_head(std::string_view text) {
    return vq::app::json::parse_strict(text, {.duplicate_wording = vq::app::json::DuplicateWording::Field});
}

std::expected<std::string, std::string> read_string(const json& value) {
    if (!value.is_string()) return std::unexpected(invalid_type(value, "a string"));
    return value.get<std::string>();
}

// A list of pairs instead of a map keeps the order of the headers and lets a name occur twice. One
// bad pair fails the whole list.
std::expected<std::vector<HeaderPair>, std::string> read_headers(const json& value) {
    if (!value.is_array()) return std::unexpected(invalid_type(value, "a sequence"));
    std::vector<HeaderPair> headers;
    headers.reserve(value.size());
    for (const auto& pair : value) {
        // The type has to be tested before the size: an object with two members also has size 2,
        // but it cannot be indexed by position.
        if (!pair.is_array()) return std::unexpected(invalid_type(pair, "a tuple of size 2"));
        if (pair.size() != 2) {
            return std::unexpected(fmt::format("invalid length {}, expected a tuple of size 2", pair.size()));
        }
        auto name = read_string(pair[0]);
        if (!name) return std::unexpected(name.error());
        auto field_value = read_string(pair[1]);
        if (!field_value) return std::unexpected(field_value.error());
        headers.emplace_back(std::move(*name), std::move(*field_value));
    }
    return headers;
}

// Members are checked in a fixed order, so with several of the wrong type the error concerns
// method before url before headers, wherever they stood in the JSON.
std::expected<ProxyRequestMeta, std::string> read_members(const json& method, const json& url,
                                                          const json& headers) {
    ProxyRequestMeta meta;
    auto method_text = read_string(method);
    if (!method_text) return std::unexpected(method_text.error());
    auto url_text = read_string(url);
    if (!url_text) return std::unexpected(url_text.error());
    auto header_pairs = read_headers(headers);
    if (!header_pairs) return std::unexpected(header_pairs.error());
    return ProxyRequestMeta{std::move(*method_text), std::move(*url_text), std::move(*header_pairs)};
}

// The order matters: read_request_meta picks the members by index 0, 1 and 2 and passes them on as
// method, url and headers.
constexpr std::array<vq::app::json::RecordMember, 3> kRequestMetaMembers{{{"method"}, {"url"}, {"headers"}}};

std::expected<ProxyRequestMeta, std::string> read_request_meta(const json& head) {
    auto members = vq::app::json::read_record(head, "ProxyRequestMeta", kRequestMetaMembers);
    if (!members) return std::unexpected(members.error());
    // Absence is checked for all members before any type is looked at, so {"method":1} answers
    // "missing field `url`" and not a complaint about the number.
    for (std::size_t i = 0; i < kRequestMetaMembers.size(); ++i) {
        if (!(*members)[i]) {
            return std::unexpected(fmt::format("missing field `{}`", kRequestMetaMembers[i].name));
        }
    }
    return read_members(*(*members)[0], *(*members)[1], *(*members)[2]);
}

// Writes the most significant byte first: 300 is 0x0000012C and becomes 00 00 01 2C. The shift has
// to be signed, because the loop ends when it reaches -8.
void append_length(std::vector<std::uint8_t>& out, std::uint32_t length) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(length >> shift));
}

// Needs at least four bytes, which split_frame checks first. Each byte is widened before the
// shift, since a byte of 0x80 or more moved up by 24 would not fit a signed int.
std::uint32_t read_length(std::span<const std::uint8_t> frame) {
    return (std::uint32_t{frame[0]} << 24) | (std::uint32_t{frame[1]} << 16) |
           (std::uint32_t{frame[2]} << 8) | std::uint32_t{frame[3]};
}

// Both members are views into the caller's frame and are valid only as long as its bytes are.
struct SplitFrame {
    std::string_view head;
    std::span<const std::uint8_t> body;
};

std::expected<SplitFrame, std::string> split_frame(std::span<const std::uint8_t> frame) {
    if (frame.size() <= 3) return std::unexpected(std::string(kFrameTooShort));
    const std::uint64_t head_length = read_length(frame);
    // Comparing by subtraction cannot wrap, as the size is at least 4 here. A length of 16 in a
    // frame of 19 bytes leaves 15 and is refused; with 20 bytes it passes and the body is empty.
    if (frame.size() - 4 < head_length) return std::unexpected(std::string(kFrameTruncated));
    auto head = frame.subspan(4, head_length);
    return SplitFrame{std::string_view(reinterpret_cast<const char*>(head.data()), head.size()),
                      frame.subspan(4 + head_length)};
}

std::vector<std::uint8_t> build_frame(const std::string& head, std::span<const std::uint8_t> body) {
    std::vector<std::uint8_t> frame;
    frame.reserve(4 + head.size() + body.size());
    // The field counts the bytes of the head alone; the body has no length of its own and is
    // whatever follows.
    append_length(frame, static_cast<std::uint32_t>(head.size()));
    frame.insert(frame.end(), head.begin(), head.end());
    frame.insert(frame.end(), body.begin(), body.end());
    return frame;
}

nlohmann::ordered_json headers_to_json(const std::vector<HeaderPair>& headers) {
    // Starting from array() makes an empty header list come out as [] and not as null. Each pair
    // becomes an array of two strings, the form read_headers expects.
    auto list = nlohmann::ordered_json::array();
    for (const auto& [name, value] : headers) list.push_back({name, value});
    return list;
}

// Replacing invalid UTF-8 keeps serialisation from failing on a byte the caller did not filter.
std::string dump_compact(const nlohmann::ordered_json& value) {
    return value.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

}  // namespace

std::expected<ProxyRequestMeta, std::string> parse_request_meta(std::string_view head) {
    auto value = parse_head(head);
    if (!value) return std::unexpected(value.error());
    return read_request_meta(*value);
}

// The strings in the head are copies, so only the body still depends on the frame after the
// return.
std::expected<RequestFrame, std::string> decode_request_frame(std::span<const std::uint8_t> frame) {
    auto split = split_frame(frame);
    if (!split) return std::unexpected(split.error());
    auto meta = parse_request_meta(split->head);
    if (!meta) return std::unexpected(meta.error());
    return RequestFrame{std::move(*meta), split->body};
}

std::string serialize_response_meta(const ProxyResponseMeta& meta) {
    // ordered_json keeps the order of insertion; the plain json type would sort the names and put
    // headers first.
    nlohmann::ordered_json head;
    head["status"] = meta.status;
    head["statusText"] = meta.statusText;
    head["headers"] = headers_to_json(meta.headers);
    return dump_compact(head);
}

std::vector<std::uint8_t> encode_response_frame(const ProxyResponseMeta& meta,
                                                std::span<const std::uint8_t> body) {
    return build_frame(serialize_response_meta(meta), body);
}

std::vector<std::uint8_t> encode_request_frame(const ProxyRequestMeta& meta,
                                               std::span<const std::uint8_t> body) {
    nlohmann::ordered_json head;
    head["method"] = meta.method;
    head["url"] = meta.url;
    head["headers"] = headers_to_json(meta.headers);
    return build_frame(dump_compact(head), body);
}

std::expected<ResponseFrame, std::string> decode_response_frame(std::span<const std::uint8_t> frame) {
    auto split = split_frame(frame);
    if (!split) return std::unexpected(split.error());
    auto head = parse_head(split->head);
    if (!head) return std::unexpected(head.error());
    // Each contains() has to come before the lookup of the same name, and is_object() before them
    // all. The parser stores non-negative integers as unsigned, so a negative or fractional status
    // is refused here. Unlike a request head, the array form is not accepted.
    if (!head->is_object() || !head->contains("status") || !(*head)["status"].is_number_unsigned() ||
        !head->contains("statusText") || !(*head)["statusText"].is_string() || !head->contains("headers")) {
        return std::unexpected(std::string("response head is not a ProxyResponseMeta"));
    }
    auto headers = read_headers((*head)["headers"]);
    if (!headers) return std::unexpected(headers.error());
    // The body is copied, so the result outlives the input frame, unlike a RequestFrame.
    return ResponseFrame{ProxyResponseMeta{(*head)["status"].get<std::uint16_t>(),
                                           (*head)["statusText"].get<std::string>(), std::move(*headers)},
                         std::vector<std::uint8_t>(split->body.begin(), split->body.end())};
}

}  // namespace vq::app::commands::local_proxy
