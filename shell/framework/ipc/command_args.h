#pragma once

#include <expected>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

#include "framework/ipc/invocation.h"

namespace vq::fw {

// "invalid args `{key}` for command `{command}`: {reason}"
[[nodiscard]] std::string invalid_args_text(std::string_view key, std::string_view command,
                                            std::string_view reason);

// A required text argument, or the invalid-args text (missing key or wrong type).
[[nodiscard]] std::expected<std::string, std::string> required_string(const Invocation& invocation,
                                                                      std::string_view key);
// An optional text argument: nothing when missing or null, an error when of another type.
[[nodiscard]] std::expected<std::optional<std::string>, std::string> optional_string(
    const Invocation& invocation, std::string_view key);

}  // namespace vq::fw
