#pragma once

#include <expected>
#include <filesystem>
#include <string>
#include <string_view>

// Where a page's download lands and under which name. WebKitGTK left alone
// replaces a same-named file silently; these never replace anything.
namespace vq::fw::downloads {

// The user's download folder (XDG "DOWNLOAD"), else the home folder.
[[nodiscard]] std::filesystem::path default_download_folder();

// The suggested name made fit for a file name: its last path segment, without
// control characters; "download" when nothing usable remains.
[[nodiscard]] std::string safe_download_name(std::string_view suggested);

// "report.pdf" for 0, "report (1).pdf" for 1, …; the extension stays last.
// A name longer than a file name may be loses the end of its stem, in whole
// characters, so that it fits with its number and extension.
[[nodiscard]] std::string numbered_name(const std::string& name, int number);

// A hidden name in the same folder to write into while the download runs; it
// fits a file name's limit however long the name is.
[[nodiscard]] std::filesystem::path temporary_download_path(const std::filesystem::path& folder,
                                                            const std::string& name);

// Moves the finished file to the first free name of the folder, atomically and
// without ever replacing an existing file, even one that appears meanwhile.
[[nodiscard]] std::expected<std::filesystem::path, std::string> move_to_free_name(
    const std::filesystem::path& finished, const std::filesystem::path& folder, const std::string& name);

}  // namespace vq::fw::downloads
