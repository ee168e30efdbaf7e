#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vq::fw::deep_link {

// The URL in its serialised form (lower-case scheme) when `text` parses as an
// absolute URL whose scheme is one of `schemes` (compared without letter case).
[[nodiscard]] std::optional<std::string> parse_deep_link(std::string_view text,
                                                         const std::vector<std::string>& schemes);

// The deep links among a launch's arguments, in order, skipping the program path.
[[nodiscard]] std::vector<std::string> deep_links_in_arguments(const std::vector<std::string>& args,
                                                               const std::vector<std::string>& schemes);

}  // namespace vq::fw::deep_link
