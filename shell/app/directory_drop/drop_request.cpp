#include "app/directory_drop/drop_request.h"

#include <nlohmann/json.hpp>

#include "framework/json/bounded_json.h"

namespace vq::app::directory_drop {

namespace {

struct MemberCounts {
    int type = 0;
    int request_id = 0;
};

std::optional<DropRequest> from_array(const nlohmann::json& value) {
    if (value.size() != 2 || !value[0].is_string() || !value[1].is_string()) return std::nullopt;
    return DropRequest{value[0].get<std::string>(), value[1].get<std::string>()};
}

}  // namespace

std::optional<DropRequest> parse_drop_request(std::string_view text) {
    // The JSON reader would skip a byte order mark; a request has none.
    if (text.starts_with("\xEF\xBB\xBF")) return std::nullopt;
    MemberCounts counts;
    // Collapsing a repeated member would answer a request the page did not make
    // unambiguously; repeats of the skipped members do not matter.
    auto count_members = [&counts](std::size_t depth, const std::string& name) {
        if (depth != 1) return;
        if (name == "type") ++counts.type;
        if (name == "requestId") ++counts.request_id;
    };
    const auto parsed = vq::fw::parse_json_bounded(text, count_members);
    if (!parsed) return std::nullopt;
    const auto& value = *parsed;
    if (value.is_array()) return from_array(value);
    if (!value.is_object() || counts.type != 1 || counts.request_id != 1) return std::nullopt;
    const auto& type = value.at("type");
    const auto& request_id = value.at("requestId");
    if (!type.is_string() || !request_id.is_string()) return std::nullopt;
    return DropRequest{type.get<std::string>(), request_id.get<std::string>()};
}

}  // namespace vq::app::directory_drop
