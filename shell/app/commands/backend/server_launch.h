#pragma once

#include <sys/types.h>

#include <cstdint>
#include <expected>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace vq::app::commands::backend {

using EnvironmentPairs = std::vector<std::pair<std::string, std::string>>;

struct ServerFolders {
    std::filesystem::path data;     // the per-user product folder
    std::filesystem::path logs;     // the server's log folder, shared with the shell log
    std::filesystem::path work;     // current directory of the server; holds the shutdown file
    std::filesystem::path configs;  // the server's configuration folder
};

[[nodiscard]] ServerFolders server_folders(const std::filesystem::path& data_dir);

// ".backend-stop-<pid>-<milliseconds since 1970>"; the server stops when "stop" appears in it.
[[nodiscard]] std::string shutdown_file_name(pid_t shell_pid, std::int64_t unix_millis);

// Removes the shutdown files of earlier starts (names beginning ".backend-stop") except `keep`; failures are
// ignored.
void remove_stale_shutdown_files(const std::filesystem::path& work_dir, const std::filesystem::path& keep);

// The server's Java command line, program excluded.
[[nodiscard]] std::vector<std::string> server_arguments(const ServerFolders& folders,
                                                        const std::filesystem::path& jar,
                                                        bool login_agreement_enabled);

// Variables set over the shell's own environment, in order.
[[nodiscard]] EnvironmentPairs server_environment(const ServerFolders& folders,
                                                  const std::filesystem::path& shutdown_file, pid_t shell_pid,
                                                  const EnvironmentPairs& ocr_pairs);

// Prepares the folders and the shutdown file, spawns the server and starts its
// output monitor on a thread of its own (so that its end is seen even while the
// main thread is blocked stopping it). The error is the logged
// "❌ Failed to spawn sidecar: ..." text.
[[nodiscard]] std::expected<void, std::string> start_backend_process(const std::filesystem::path& java,
                                                                     const std::filesystem::path& jar,
                                                                     const EnvironmentPairs& ocr_pairs,
                                                                     bool login_agreement_enabled);

}  // namespace vq::app::commands::backend
