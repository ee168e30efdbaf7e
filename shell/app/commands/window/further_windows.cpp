#include "app/commands/window/further_windows.h"

#include <future>
#include <memory>

#include "app/commands/files/file_metadata.h"
#include "app/commands/files/window_files.h"
#include "app/utils/logging.h"

namespace vq::app::commands::window {
namespace {

using LabelResult = std::expected<std::string, std::string>;

std::string take_window_label() {
    return "main-" + std::to_string(NEXT_WINDOW_NUMBER().fetch_add(1));
}

// Runs `task` on the main thread and waits for its answer on a one-shot channel. The promise lives
// only inside the handed-over task, so a task that the loop destroys unrun breaks the channel.
LabelResult await_on_main_thread(const WindowHost& host, std::function<LabelResult()> task) {
    auto promise = std::make_shared<std::promise<LabelResult>>();
    std::future<LabelResult> answer = promise->get_future();
    auto handed = host.run_on_main_thread(
        [promise = std::move(promise), task = std::move(task)] { promise->set_value(task()); });
    if (!handed) return std::unexpected(handed.error());
    try {
        return answer.get();
    } catch (const std::future_error&) {
        return std::unexpected(kChannelClosed);
    }
}

}  // namespace

std::atomic<std::uint32_t>& NEXT_WINDOW_NUMBER() {
    static std::atomic<std::uint32_t> next{2};
    return next;
}

std::vector<std::string> keep_existing_paths(const std::vector<std::string>& paths) {
    std::vector<std::string> existing;
    for (const auto& path : paths) {
        if (files::read_metadata(path)) {
            existing.push_back(path);
        } else {
            append_log("⚠️ Ignoring non-existent path for new window: " + path);
        }
    }
    return existing;
}

LabelResult spawn_window_with_files(const WindowHost& host, const std::vector<std::string>& paths) {
    std::string label = take_window_label();
    // Stored before the window exists, so the new page finds them with its first request.
    for (const auto& path : paths) host.remember_opened_file(path);
    if (auto built = host.build_app_window(label, "/"); !built) {
        append_log("❌ Failed to spawn new window '" + label + "': " + built.error());
        return std::unexpected(built.error());
    }
    append_log("🪟 Spawned new window '" + label + "' with " + std::to_string(paths.size()) +
               " initial file(s)");
    if (!paths.empty()) (void)host.emit_to(label, kFilesChangedEvent, nullptr);
    return label;
}

LabelResult open_in_new_window(const WindowHost& host, std::vector<std::string> paths) {
    std::vector<std::string> existing = keep_existing_paths(paths);
    return await_on_main_thread(
        host, [host, existing = std::move(existing)] { return spawn_window_with_files(host, existing); });
}

LabelResult open_files_in_new_window(const WindowHost& host, std::vector<std::string> file_ids) {
    // Taken before the hand-over: the number is used up even when the main loop refuses the task.
    std::string label = take_window_label();
    return await_on_main_thread(host, [host, label, file_ids = std::move(file_ids)]() -> LabelResult {
        if (auto built = host.build_app_window(label, "/"); !built) return std::unexpected(built.error());
        files::add_window_file_ids(label, file_ids);
        append_log("🪟 Spawned new window '" + label + "' for " + std::to_string(file_ids.size()) +
                   " stored file(s)");
        (void)host.emit_to(label, kWindowFilesReadyEvent, nullptr);
        return label;
    });
}

}  // namespace vq::app::commands::window
