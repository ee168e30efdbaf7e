#pragma once

#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace vq::app::commands::backend {

// The log's quoted path form: the text in double quotes, with a backslash before
// every backslash and double quote.
[[nodiscard]] std::string quoted_path(const std::filesystem::path& path);

// "<resource>/runtime/jre/bin/java", when it exists. Logs the outcome; the error
// text is the logged one ("❌ Bundled JRE not found at: ...").
[[nodiscard]] std::expected<std::filesystem::path, std::string> find_bundled_java(
    const std::filesystem::path& resource_dir);

// The newest server archive in "<resource>/libs" (newest first, listing order
// among equal versions). Logs the choice or the failure.
[[nodiscard]] std::expected<std::filesystem::path, std::string> find_backend_jar(
    const std::filesystem::path& resource_dir);

// A "libs" entry that is a server archive: extension "jar" and a name containing
// "tarnwell-pdf", both in any ASCII case, both valid UTF-8.
[[nodiscard]] bool is_backend_jar(const std::filesystem::path& entry);

// Comes-before test of the newest-first order: b's version is older than a's.
[[nodiscard]] bool compare_jar_versions(const std::filesystem::path& a, const std::filesystem::path& b);

// Long-path prefixes do not exist on this platform: the identity.
[[nodiscard]] std::filesystem::path normalize_path(const std::filesystem::path& path);

// ("PATH", ocr/bin first, then the inherited entries) and ("TESSDATA_PREFIX",
// ocr/tessdata) when "<resource>/ocr/bin/tesseract" exists; otherwise no pairs.
[[nodiscard]] std::vector<std::pair<std::string, std::string>> ocr_environment(
    const std::filesystem::path& resource_dir, const std::optional<std::string>& inherited_path);

}  // namespace vq::app::commands::backend
