#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace vq::app::json {

// Where a JSON reader stopped: the line counted from 1, the column as the number of
// bytes read on that line (so it names the last byte read, and is 0 right after a
// line feed).
struct TextPosition {
    std::size_t line = 1;
    std::size_t column = 0;
};

[[nodiscard]] TextPosition position_after(std::string_view text, std::size_t consumed);

// nlohmann prefixes its messages with an exception id that means nothing to a reader.
[[nodiscard]] std::string without_exception_id(std::string message);

}  // namespace vq::app::json
