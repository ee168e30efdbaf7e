#include "framework/downloads/download_names.h"

#include <fcntl.h>
#include <glib.h>
#include <stdio.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string_view>
#include <utility>

namespace vq::fw::downloads {
namespace {

constexpr int kMaxNumberedNames = 10'000;
// The longest file name Linux file systems take, in bytes.
constexpr std::size_t kMaxNameBytes = 255;
// WebKit writes a download into its destination's name with this appended, then renames it.
constexpr std::string_view kWebKitWritingSuffix = ".wkdownload";
// A longer "extension" is part of the name rather than a type worth keeping.
constexpr std::size_t kMaxExtensionBytes = 32;

// At most `limit` bytes of UTF-8 text, never ending inside a character.
std::string utf8_prefix(const std::string& text, std::size_t limit) {
    if (text.size() <= limit) return text;
    std::size_t end = limit;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
    return text.substr(0, end);
}

// The name as stem and extension ("report", ".pdf"); a leading dot starts no extension.
std::pair<std::string, std::string> split_extension(const std::string& name) {
    const auto dot = name.find_last_of('.');
    if (dot == std::string::npos || dot == 0 || name.size() - dot > kMaxExtensionBytes) return {name, ""};
    return {name.substr(0, dot), name.substr(dot)};
}

// The stem shortened so that stem, suffix and extension fit `limit` bytes.
std::string fitted_name(const std::string& name, const std::string& suffix, std::size_t limit) {
    const auto [stem, extension] = split_extension(name);
    const std::size_t room =
        limit > suffix.size() + extension.size() ? limit - suffix.size() - extension.size() : 0;
    return utf8_prefix(stem, room) + suffix + extension;
}

// Linux's no-replace rename, else a hard link (which never replaces either).
int rename_no_replace(const std::filesystem::path& from, const std::filesystem::path& to) {
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
    if (errno != EINVAL && errno != ENOSYS) return -1;
    if (::link(from.c_str(), to.c_str()) != 0) return -1;
    ::unlink(from.c_str());
    return 0;
}

}  // namespace

std::filesystem::path default_download_folder() {
    if (const gchar* folder = g_get_user_special_dir(G_USER_DIRECTORY_DOWNLOAD);
        folder != nullptr && *folder != '\0') {
        return folder;
    }
    return g_get_home_dir();
}

std::string safe_download_name(std::string_view suggested) {
    auto slash = suggested.find_last_of("/\\");
    std::string_view last = slash == std::string_view::npos ? suggested : suggested.substr(slash + 1);
    std::string name;
    for (char c : last) {
        auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x20 && byte != 0x7f) name += c;
    }
    auto first = name.find_first_not_of(' ');
    auto end = name.find_last_not_of(' ');
    name = first == std::string::npos ? "" : name.substr(first, end - first + 1);
    if (name.empty() || name == "." || name == "..") return "download";
    return name;
}

std::string numbered_name(const std::string& name, int number) {
    return fitted_name(name, number == 0 ? "" : " (" + std::to_string(number) + ")", kMaxNameBytes);
}

std::filesystem::path temporary_download_path(const std::filesystem::path& folder, const std::string& name) {
    gchar* random = g_uuid_string_random();
    const std::string tail = std::string(".") + random + ".part";
    g_free(random);
    return folder /
           ("." + utf8_prefix(name, kMaxNameBytes - kWebKitWritingSuffix.size() - 1 - tail.size()) + tail);
}

std::expected<std::filesystem::path, std::string> move_to_free_name(const std::filesystem::path& finished,
                                                                    const std::filesystem::path& folder,
                                                                    const std::string& name) {
    for (int number = 0; number < kMaxNumberedNames; ++number) {
        std::filesystem::path candidate = folder / numbered_name(name, number);
        if (rename_no_replace(finished, candidate) == 0) return candidate;
        if (errno != EEXIST) return std::unexpected(std::strerror(errno));
    }
    return std::unexpected("no free file name is left for " + name);
}

}  // namespace vq::fw::downloads
