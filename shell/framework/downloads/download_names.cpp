#include "framework/downloads/download_names.h"

#include <fcntl.h>
#include <glib.h>
#include <stdio.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace vq::fw::downloads {
namespace {

constexpr int kMaxNumberedNames = 10'000;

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
    if (const gchar* folder = g_get_user_special_dir(G_USER_DIRECTORY_DOWNLOAD); folder != nullptr && *folder != '\0') {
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
    if (number == 0) return name;
    auto dot = name.find_last_of('.');
    bool has_extension = dot != std::string::npos && dot != 0;
    std::string stem = has_extension ? name.substr(0, dot) : name;
    std::string extension = has_extension ? name.substr(dot) : "";
    return stem + " (" + std::to_string(number) + ")" + extension;
}

std::filesystem::path temporary_download_path(const std::filesystem::path& folder, const std::string& name) {
    gchar* random = g_uuid_string_random();
    std::filesystem::path path = folder / ("." + name + "." + random + ".part");
    g_free(random);
    return path;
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
