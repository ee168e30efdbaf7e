/*
 * Turns a count of consumed bytes into a line and column, and strips the bracketed id from
 * nlohmann's messages.
 */
#include "app/json/text_position.h"

#include <algorithm>

namespace vq::app::json {

TextPosition position_after(std::string_view text, std::size_t consumed) {
    std::string_view read = text.substr(0, std::min(consumed, text.size()));
    std::size_t newline = read.rfind('\n');
    std::size_t line = 1 + static_cast<std::size_t>(std::count(read.begin(), read.end(), '\n'));
    std::size_t column = newline == std::string_view::npos ? read.size() : read.size() - newline - 1;
    return TextPosition{line, column};
}

std::string without_exception_id(std::string message) {
    if (message.starts_with("[json.exception.")) {
        auto end = message.find("] ");
        if (end != std::string::npos) message.erase(0, end + 2);
    }
    return message;
}

}  // namespace vq::app::json
