#pragma once

#include <atomic>
#include <cstdint>
#include <expected>
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "app/commands/updater/relaunch.h"
#include "framework/plugins/store/store.h"
#include "framework/updater/updater.h"

namespace vq::app::commands::updater {

// What check_for_update answers when a newer version is offered.
struct UpdateInfo {
    std::string version;
    std::string current_version;
    std::optional<std::string> release_notes;
    friend bool operator==(const UpdateInfo&, const UpdateInfo&) = default;
};

// {"version", "currentVersion", "releaseNotes"} in that order; releaseNotes is null when absent.
[[nodiscard]] nlohmann::ordered_json to_json(const UpdateInfo& info);

// The payload of "update-download-progress".
struct UpdateDownloadProgress {
    std::uint64_t downloaded = 0;
    std::optional<std::uint64_t> total;
    double percent = 0.0;
};

// {"downloaded", "total", "percent"} in that order; total is null when unknown.
[[nodiscard]] nlohmann::ordered_json to_json(const UpdateDownloadProgress& progress);

inline constexpr const char* kProgressEvent = "update-download-progress";
inline constexpr const char* kDownloadFinishedEvent = "update-download-finished";
inline constexpr const char* kReadyToRestartEvent = "update-ready-to-restart";

// Sends an event to every window. Sending is best effort: the commands go on
// whatever becomes of an event.
using EmitToAllWindows = std::function<void(const std::string& event, nlohmann::ordered_json payload)>;

// The check_for_update command. Never fails: with the update mode "disabled" it
// asks nobody; every failure is one warning line in the shell log and null.
[[nodiscard]] std::optional<UpdateInfo> check_for_update(fw::StoreRegistry& stores,
                                                         const fw::UpdaterConfig& config);

// Lets one download_and_install_update run at a time: a second one would race the
// first on the install folder. One per application, kept in its managed state.
class UpdateInstallSlot {
  public:
    [[nodiscard]] bool try_take() { return !busy_.exchange(true); }
    void give_back() { busy_.store(false); }

  private:
    std::atomic<bool> busy_{false};
};

inline constexpr const char* kUpdateAlreadyRunning = "An update download is already in progress";
inline constexpr const char* kSystemWideInstall =
    "Vasten Quire is installed for the whole system: updates come from the system's package manager";

// The download_and_install_update command: checks again, downloads with progress
// events to every window, verifies the signature and swaps the install folder.
// On success "update-ready-to-restart" is sent and restart_app is to follow.
// Errors are the texts the page shows.
[[nodiscard]] std::expected<void, std::string> download_and_install_update(const fw::UpdaterConfig& config,
                                                                           const EmitToAllWindows& emit,
                                                                           UpdateInstallSlot& slot);

// What ending the process for an update involves; each step is supplied by the
// part of the application that owns it.
struct ExitSteps {
    std::function<void()> stop_backend;             // stop_backend_on_exit
    std::function<void()> release_single_instance;  // SingleInstancePlugin::release
    std::function<void()> cleanup_before_exit;      // AppHandle::cleanup_before_exit
};

// Stops the processing server, then runs the framework's exit clean-up. The
// install step on this platform swaps the folder and returns, so nothing ends the
// process there: restart_app runs these steps itself.
void before_update_exit(const ExitSteps& steps);

// The restart_app command: stops the server, gives up the single-instance
// socket, runs the exit clean-up and replaces this process with `launch`
// (captured at start-up: the same program path, now holding the new version,
// and the original arguments). Returns only when the new program could not be
// started, with the logged reason.
[[nodiscard]] std::string restart_app(const ExitSteps& steps, const LaunchCommand& launch);

}  // namespace vq::app::commands::updater
