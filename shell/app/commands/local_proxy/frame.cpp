#include "app/commands/local_proxy/frame.h"

#include <fmt/format.h>

#include <nlohmann/json.hpp>
#include <set>

namespace vq::app::commands::local_proxy {
namespace {

using nlohmann::json;

// The shared strict reader lives with the connection settings; until both meet, the head is read
// here with the same rules: one JSON value, white space after it at most, no member given twice
// in any object.
std::expected<json, std::string> parse_strict_json(std::string_view text) {
    std::vector<std::set<std::string>> open_objects;
    std::string duplicate;
    auto watch_members = [&](int, json::parse_event_t event, json& parsed) {
        switch (event) {
            case json::parse_event_t::object_start:
                open_objects.emplace_back();
                break;
            case json::parse_event_t::object_end:
                open_objects.pop_back();
                break;
            case json::parse_event_t::key:
                if (!open_objects.back().insert(parsed.get<std::string>()).second && duplicate.empty()) {
                    duplicate = parsed.get<std::string>();
                }
                break;
            default:
                break;
        }
        return true;
    };
    json value;
    try {
        value = json::parse(text, watch_members);
    } catch (const json::exception& error) {
        return std::unexpected(std::string(error.what()));
    }
    if (!duplicate.empty()) return std::unexpected(fmt::format("duplicate field `{}`", duplicate));
    return value;
}

std::string describe(const json& value) {
    switch (value.type()) {
        case json::value_t::null:
            return "null";
        case json::value_t::boolean:
            return fmt::format("boolean `{}`", value.get<bool>());
        case json::value_t::number_integer:
        case json::value_t::number_unsigned:
            return fmt::format("integer `{}`", value.dump());
        case json::value_t::number_float:
            return fmt::format("floating point `{}`", value.dump());
        case json::value_t::string:
            return fmt::format("string {}", value.dump());
        case json::value_t::array:
            return "sequence";
        case json::value_t::object:
            return "map";
        default:
            return "unexpected value";
    }
}

std::string invalid_type(const json& value, std::string_view expected) {
    return fmt::format("invalid type: {}, expected {}", describe(value), expected);
}

std::expected<std::string, std::string> read_string(const json& value) {
    if (!value.is_string()) return std::unexpected(invalid_type(value, "a string"));
    return value.get<std::string>();
}

std::expected<std::vector<HeaderPair>, std::string> read_headers(const json& value) {
    if (!value.is_array()) return std::unexpected(invalid_type(value, "a sequence"));
    std::vector<HeaderPair> headers;
    headers.reserve(value.size());
    for (const auto& pair : value) {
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

std::expected<ProxyRequestMeta, std::string> read_object_form(const json& head) {
    for (const char* name : {"method", "url", "headers"}) {
        if (!head.contains(name)) return std::unexpected(fmt::format("missing field `{}`", name));
    }
    return read_members(head.at("method"), head.at("url"), head.at("headers"));
}

std::expected<ProxyRequestMeta, std::string> read_array_form(const json& head) {
    if (head.size() != 3) {
        return std::unexpected(
            fmt::format("invalid length {}, expected struct ProxyRequestMeta with 3 elements", head.size()));
    }
    return read_members(head[0], head[1], head[2]);
}

void append_length(std::vector<std::uint8_t>& out, std::uint32_t length) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(length >> shift));
}

std::uint32_t read_length(std::span<const std::uint8_t> frame) {
    return (std::uint32_t{frame[0]} << 24) | (std::uint32_t{frame[1]} << 16) |
           (std::uint32_t{frame[2]} << 8) | std::uint32_t{frame[3]};
}

struct SplitFrame {
    std::string_view head;
    std::span<const std::uint8_t> body;
};

std::expected<SplitFrame, std::string> split_frame(std::span<const std::uint8_t> frame) {
    if (frame.size() <= 3) return std::unexpected(std::string(kFrameTooShort));
    const std::uint64_t head_length = read_length(frame);
    if (frame.size() - 4 < head_length) return std::unexpected(std::string(kFrameTruncated));
    auto head = frame.subspan(4, head_length);
    return SplitFrame{std::string_view(reinterpret_cast<const char*>(head.data()), head.size()),
                      frame.subspan(4 + head_length)};
}

std::vector<std::uint8_t> build_frame(const std::string& head, std::span<const std::uint8_t> body) {
    std::vector<std::uint8_t> frame;
    frame.reserve(4 + head.size() + body.size());
    append_length(frame, static_cast<std::uint32_t>(head.size()));
    frame.insert(frame.end(), head.begin(), head.end());
    frame.insert(frame.end(), body.begin(), body.end());
    return frame;
}

nlohmann::ordered_json headers_to_json(const std::vector<HeaderPair>& headers) {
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
    auto value = parse_strict_json(head);
    if (!value) return std::unexpected(value.error());
    if (value->is_object()) return read_object_form(*value);
    if (value->is_array()) return read_array_form(*value);
    return std::unexpected(invalid_type(*value, "struct ProxyRequestMeta"));
}

std::expected<RequestFrame, std::string> decode_request_frame(std::span<const std::uint8_t> frame) {
    auto split = split_frame(frame);
    if (!split) return std::unexpected(split.error());
    auto meta = parse_request_meta(split->head);
    if (!meta) return std::unexpected(meta.error());
    return RequestFrame{std::move(*meta), split->body};
}

std::string serialize_response_meta(const ProxyResponseMeta& meta) {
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
    auto head = parse_strict_json(split->head);
    if (!head) return std::unexpected(head.error());
    if (!head->is_object() || !head->contains("status") || !(*head)["status"].is_number_unsigned() ||
        !head->contains("statusText") || !(*head)["statusText"].is_string() || !head->contains("headers")) {
        return std::unexpected(std::string("response head is not a ProxyResponseMeta"));
    }
    auto headers = read_headers((*head)["headers"]);
    if (!headers) return std::unexpected(headers.error());
    return ResponseFrame{ProxyResponseMeta{(*head)["status"].get<std::uint16_t>(),
                                           (*head)["statusText"].get<std::string>(), std::move(*headers)},
                         std::vector<std::uint8_t>(split->body.begin(), split->body.end())};
}

}  // namespace vq::app::commands::local_proxy
