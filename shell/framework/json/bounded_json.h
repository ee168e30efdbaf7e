#pragma once

#include <cstddef>
#include <expected>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace vq::fw {

// How deep JSON from outside the process may nest. Real documents stay far below
// it; a text of nothing but "[" would otherwise cost memory and time in
// proportion to its length before any check runs, and the stack of any code that
// walks the value recursively.
inline constexpr std::size_t kMaxJsonNesting = 128;

// Called with each member name as it is read and the depth of its object (1 for
// the outermost one).
using JsonMemberObserver = std::function<void(std::size_t depth, const std::string& name)>;

// nlohmann::json::parse, except that reading stops at once, with an error, when
// arrays and objects nest deeper than kMaxJsonNesting. Never throws.
[[nodiscard]] std::expected<nlohmann::json, std::string> parse_json_bounded(
    std::string_view text, const JsonMemberObserver& observer = {});

}  // namespace vq::fw
