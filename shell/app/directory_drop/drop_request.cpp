#include "app/directory_drop/drop_request.h"

#include <nlohmann/json.hpp>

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
    auto count_members = [&counts](int depth, nlohmann::json::parse_event_t event, nlohmann::json& parsed) {
        if (event == nlohmann::json::parse_event_t::key && depth == 1) {
            if (parsed == "type") ++counts.type;
            if (parsed == "requestId") ++counts.request_id;
        }
        return true;
    };
    const auto value = nlohmann::json::parse(text, count_members, false);
    if (value.is_discarded()) return std::nullopt;
    if (value.is_array()) return from_array(value);
    if (!value.is_object() || counts.type != 1 || counts.request_id != 1) return std::nullopt;
    const auto& type = value.at("type");
    const auto& request_id = value.at("requestId");
    if (!type.is_string() || !request_id.is_string()) return std::nullopt;
    return DropRequest{type.get<std::string>(), request_id.get<std::string>()};
}

}  // namespace vq::app::directory_drop
