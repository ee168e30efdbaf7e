/*
 * Checks for a newer version, downloads and installs it, and restarts the program into it. The
 * check and the install each create their own fw::Updater and ask it for the offer, so an install
 * does not rely on an earlier check. A failed check ends as a log line and an empty answer,
 * whereas a failed install returns its error text. Progress leaves as JSON payloads through the
 * emit callback while the caller's UpdateInstallSlot is held. Restarting is a separate call, made
 * once an install has succeeded.
 */
#include "app/commands/updater/update_commands.h"

#include <fmt/format.h>

#include <mutex>

#include "app/commands/connection/update_mode.h"
#include "app/utils/logging.h"

namespace vq::app::commands::updater {
namespace {

// Calling an empty std::function throws std::bad_function_call, so a step that was left unset is
// skipped.
void run_step(const std::function<void()>& step) {
    if (step) step();
}

// Gives the slot back however the command ends.
class SlotHold {
  public:
    explicit SlotHold(UpdateInstallSlot& slot) : slot_(slot) {}
    ~SlotHold() { slot_.give_back(); }
    SlotHold(const SlotHold&) = delete;
    SlotHold& operator=(const SlotHold&) = delete;

  private:
    UpdateInstallSlot& slot_;
};

std::expected<void, std::string> download_and_install(const fw::Updater& updater,
                                                      const fw::OfferedUpdate& update,
                                                      const EmitToAllWindows& emit) {
    std::mutex counter_mutex;
    std::uint64_t downloaded = 0;
    auto on_chunk = [&](std::uint64_t length, std::optional<std::uint64_t> total) {
        std::lock_guard lock(counter_mutex);
        // `length` is the size of this chunk alone. Chunks of 250, 250 and 500 bytes out of 1000
        // report 25, 50 and 100 percent; without a total the percentage stays at 0.0.
        downloaded += length;
        UpdateDownloadProgress progress{downloaded, total, 0.0};
        if (total) progress.percent = static_cast<double>(downloaded) / static_cast<double>(*total) * 100.0;
        // Sent under the lock so that the windows see the counts in order.
        if (emit) emit(kProgressEvent, to_json(progress));
    };
    auto on_finished = [&] {
        append_log("✅ Download finished, applying update...");
        if (emit) emit(kDownloadFinishedEvent, nullptr);
    };
    auto bytes = updater.download(update, on_chunk, on_finished);
    if (!bytes) return std::unexpected(bytes.error());
    // The finished event has already gone out at this point and says nothing about the install. A
    // bad signature still ends the command with an error after it.
    return updater.install(update, *bytes);
}

}  // namespace

nlohmann::ordered_json to_json(const UpdateInfo& info) {
    nlohmann::ordered_json out;
    out["version"] = info.version;
    out["currentVersion"] = info.current_version;
    // Wrapping the text in ordered_json gives both branches one type, so nullptr turns into a JSON
    // null.
    out["releaseNotes"] = info.release_notes ? nlohmann::ordered_json(*info.release_notes) : nullptr;
    return out;
}

nlohmann::ordered_json to_json(const UpdateDownloadProgress& progress) {
    nlohmann::ordered_json out;
    out["downloaded"] = progress.downloaded;
    out["total"] = progress.total ? nlohmann::ordered_json(*progress.total) : nullptr;
    out["percent"] = progress.percent;
    return out;
}

std::optional<UpdateInfo> check_for_update(fw::StoreRegistry& stores, const fw::UpdaterConfig& config) {
    // The mode is read before an updater exists, so a disabled mode causes no request.
    if (connection::read_update_mode(stores).mode == connection::UpdateMode::Disabled) {
        append_log("🔕 Update check skipped — update mode is disabled");
        return std::nullopt;
    }
    append_log("🔍 Checking for updates...");
    const std::string& current_version = config.current_version;
    auto updater = fw::Updater::create(config);
    if (!updater) {
        append_log(fmt::format("⚠️ Updater not available (plugin not configured?): {}", updater.error()));
        return std::nullopt;
    }
    auto offered = updater->check();
    if (!offered) {
        append_log(fmt::format("⚠️ Update check failed: {}", offered.error()));
        return std::nullopt;
    }
    // The outer expected tells whether the check worked, the inner optional whether there is an
    // offer. Hence the double dereference below.
    if (!offered->has_value()) {
        append_log("✅ App is up to date");
        return std::nullopt;
    }
    const auto& update = **offered;
    append_log(fmt::format("✅ Update available: {} → {}", current_version, update.version));
    return UpdateInfo{update.version, current_version, update.notes};
}

std::expected<void, std::string> download_and_install_update(const fw::UpdaterConfig& config,
                                                             const EmitToAllWindows& emit,
                                                             UpdateInstallSlot& slot) {
    append_log("📥 Starting update download and install...");
    if (!slot.try_take()) {
        append_log(fmt::format("⚠️ {}", kUpdateAlreadyRunning));
        return std::unexpected(std::string(kUpdateAlreadyRunning));
    }
    // Created only after try_take has succeeded. Placed earlier, a refused call would free the
    // slot that the running install still holds.
    SlotHold hold(slot);

    auto updater = fw::Updater::create(config);
    if (!updater) {
        std::string error = fmt::format("Updater plugin unavailable: {}", updater.error());
        append_log("⚠️ " + error);
        return std::unexpected(error);
    }
    auto offered = updater->check();
    if (!offered) return std::unexpected(offered.error());
    if (!offered->has_value()) return std::unexpected(std::string("No update is currently available"));
    const auto& update = **offered;
    append_log(fmt::format("📥 Downloading version {}...", update.version));

    if (auto installed = download_and_install(*updater, update, emit); !installed) {
        std::string error = fmt::format("Update installation failed: {}", installed.error());
        append_log("❌ " + error);
        return std::unexpected(error);
    }
    append_log("✅ Update installed — waiting for restart");
    if (emit) emit(kReadyToRestartEvent, nullptr);
    return {};
}

void before_update_exit(const ExitSteps& steps) {
    run_step(steps.stop_backend);
    run_step(steps.cleanup_before_exit);
}

std::string restart_app(const ExitSteps& steps, const LaunchCommand& launch) {
    append_log("🔄 Restarting app to apply update...");
    run_step(steps.stop_backend);
    // The new program must find the socket free, or it would hand its launch
    // over to this process and end.
    run_step(steps.release_single_instance);
    run_step(steps.cleanup_before_exit);
    // exec_in_place comes back only when the launch failed. The steps above have run by then and
    // are not undone.
    std::string error = exec_in_place(launch);
    append_log("❌ Restart failed: " + error);
    return error;
}

}  // namespace vq::app::commands::updater
