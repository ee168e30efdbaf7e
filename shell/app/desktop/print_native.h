#pragma once

#include <expected>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

namespace vq::app::desktop {

inline constexpr const char* kNativePrintUnsupported = "Native PDF printing is only implemented on macOS";

// Printing through the operating system exists only on macOS: always that error.
// The file is neither opened nor checked and the title is ignored.
[[nodiscard]] std::expected<void, std::string> print_pdf_file_native(const std::string& file_path,
                                                                     const std::optional<std::string>& title);

// The command with its call arguments: `filePath` (required text), `title` (optional text).
[[nodiscard]] std::expected<nlohmann::json, std::string> print_pdf_file_native_command(
    const nlohmann::json& args);

}  // namespace vq::app::desktop
