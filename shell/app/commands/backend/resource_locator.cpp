/*
 * Finds what a server launch needs inside the resource folder: the bundled Java program, the
 * newest server archive and the variables for the bundled OCR tool. A missing Java program or
 * archive is logged and returned as the same text, while a missing OCR tool just yields no
 * variables. Archives are filtered by name and then ranked by the version parsed from that name.
 */
#include "app/commands/backend/resource_locator.h"

#include <algorithm>
#include <system_error>

#include "app/commands/backend/jar_version.h"
#include "app/commands/backend/utf8_text.h"
#include "app/utils/logging.h"
#include "platform/os_error.h"

namespace vq::app::commands::backend {
namespace {

// A lookup error gives false too, so a path that cannot be examined is treated as missing.
bool metadata_readable(const std::filesystem::path& path) {
    std::error_code error;
    return std::filesystem::exists(path, error);
}

// Only `text` is lower-cased; `needle` must already be in lower case.
bool contains_ascii_case_insensitive(std::string text, std::string_view needle) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; });
    return text.find(needle) != std::string::npos;
}

// The extension as the platform's path library defines it: after the last dot,
// but a leading dot of the name (".jar") and the name ".." have none.
std::optional<std::string> file_extension(const std::string& name) {
    if (name == "..") return std::nullopt;
    auto dot = name.rfind('.');
    if (dot == std::string::npos || dot == 0) return std::nullopt;
    return name.substr(dot + 1);
}

// Hands the text back so that a caller can log and return it in one expression.
std::string fail_and_log(std::string text) {
    append_log(text);
    return text;
}

}  // namespace

// Puts a backslash before quotes and backslashes, so a folder named a"b is shown as "a\"b".
std::string quoted_path(const std::filesystem::path& path) {
    std::string quoted = "\"";
    for (char c : utf8_lossy(path.native())) {
        if (c == '\\' || c == '"') quoted += '\\';
        quoted += c;
    }
    quoted += '"';
    return quoted;
}

std::expected<std::filesystem::path, std::string> find_bundled_java(
    const std::filesystem::path& resource_dir) {
    std::filesystem::path java = resource_dir / "runtime" / "jre" / "bin" / "java";
    if (metadata_readable(java)) {
        append_log("✅ Found bundled JRE: " + quoted_path(java));
        return java;
    }
    return std::unexpected(fail_and_log("❌ Bundled JRE not found at: " + quoted_path(java)));
}

// Judges the name alone and does not look at the file itself. Names that are not valid UTF-8 are
// refused.
bool is_backend_jar(const std::filesystem::path& entry) {
    const std::string name = entry.filename().native();
    if (!is_valid_utf8(name)) return false;
    auto extension = file_extension(name);
    // Together with the length of 3, the search amounts to a case-insensitive comparison with
    // "jar".
    if (!extension || extension->size() != 3 || !contains_ascii_case_insensitive(*extension, "jar"))
        return false;
    return contains_ascii_case_insensitive(name, "tarnwell-pdf");
}

// True when `a` is the newer one. The swapped operands make a sort put the newest archive first.
bool compare_jar_versions(const std::filesystem::path& a, const std::filesystem::path& b) {
    return parse_jar_version(b.filename().native()) < parse_jar_version(a.filename().native());
}

std::expected<std::filesystem::path, std::string> find_backend_jar(
    const std::filesystem::path& resource_dir) {
    std::error_code error;
    std::filesystem::directory_iterator listing(resource_dir / "libs", error);
    if (error) {
        return std::unexpected(
            fail_and_log("Failed to read libs directory: " + platform::os_error_text(error.value()) +
                         ". Make sure the JAR is copied to libs/"));
    }
    std::vector<std::filesystem::path> archives;
    for (auto it = listing; it != std::filesystem::directory_iterator(); it.increment(error)) {
        if (error)
            break;  // an entry the listing cannot deliver is skipped, and the listing cannot go on past it
        if (is_backend_jar(it->path())) archives.push_back(it->path());
    }
    if (archives.empty()) return std::unexpected(fail_and_log("No backend JAR found in libs directory."));
    // Archives of equal version, such as "-dev" and "-SNAPSHOT" of the same number, keep the order
    // of the listing.
    std::stable_sort(archives.begin(), archives.end(), compare_jar_versions);
    append_log("📋 Selected JAR: " + quoted_path(archives.front().filename()));
    return archives.front();
}

std::filesystem::path normalize_path(const std::filesystem::path& path) {
    return path;
}

// An empty result means the server's environment needs no OCR entries.
std::vector<std::pair<std::string, std::string>> ocr_environment(
    const std::filesystem::path& resource_dir, const std::optional<std::string>& inherited_path) {
    std::filesystem::path ocr = resource_dir / "ocr";
    if (!metadata_readable(ocr / "bin" / "tesseract")) return {};
    std::string ocr_bin = utf8_lossy((ocr / "bin").native());
    // A folder holding the list separator cannot be put on PATH.
    if (ocr_bin.find(':') != std::string::npos) return {};
    std::string path_value = ocr_bin;
    // The bundled folder comes first, so its programs are found before inherited ones:
    // "/app/ocr/bin" and "/usr/bin" give "/app/ocr/bin:/usr/bin". Without an inherited value no
    // separator is added, since an empty PATH entry would mean the current directory.
    if (inherited_path) path_value += ":" + utf8_lossy(*inherited_path);
    return {{"PATH", path_value}, {"TESSDATA_PREFIX", utf8_lossy((ocr / "tessdata").native())}};
}

}  // namespace vq::app::commands::backend
