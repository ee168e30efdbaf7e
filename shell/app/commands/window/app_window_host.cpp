/*
 * Adapts the framework's application handle to the callbacks that the document and window commands
 * call. The callbacks that need the handle capture a copy of it, so the returned host does not
 * depend on the caller's reference. Emits answer success as soon as the framework call returns,
 * while building a window passes the framework's error text on.
 */
#include "app/commands/window/app_window_host.h"

#include "app/commands/files/opened_files.h"
#include "app/commands/window/app_windows.h"

namespace vq::app::commands::window {

WindowHost window_host_for(const fw::AppHandle& app) {
    WindowHost host;
    host.window_labels = [app] { return app.window_labels(); };
    // The framework queues every emit on the main loop, so none of these waits for it.
    host.emit_all = [app](const std::string& event,
                          const nlohmann::json& payload) -> std::expected<void, std::string> {
        app.emit(event, payload);
        return {};
    };
    host.emit_to = [app](const std::string& label, const std::string& event,
                         const nlohmann::json& payload) -> std::expected<void, std::string> {
        app.emit_to(label, event, payload);
        return {};
    };
    host.run_on_main_thread = [app](std::function<void()> task) -> std::expected<void, std::string> {
        // On the main thread the task runs inline: a queued one could not start before the current
        // call returns to the loop, so a caller waiting here for its result would block for ever.
        if (app.is_main_thread()) {
            task();
        } else {
            app.run_on_main_thread(std::move(task));
        }
        return {};
    };
    host.build_app_window = [app](const std::string& label,
                                  const std::string& page) -> std::expected<void, std::string> {
        auto built = build_app_window(app, label, page);
        if (!built) return std::unexpected(built.error());
        return {};
    };
    host.remember_opened_file = [](const std::string& path) { files::remember_opened_file(path); };
    return host;
}

}  // namespace vq::app::commands::window
