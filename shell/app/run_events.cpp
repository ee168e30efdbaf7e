#include "app/run_events.h"

#include <fmt/format.h>
#include <glib.h>

#include <type_traits>

#include "app/commands/backend/backend_commands.h"
#include "app/commands/files/disk_watch.h"
#include "app/commands/files/opened_files.h"
#include "app/commands/window/app_window_host.h"
#include "app/navigation_guard.h"
#include "app/utils/logging.h"

namespace vq::app {
namespace {

bool is_utf8(const std::string& text) {
    return g_utf8_validate(text.data(), static_cast<gssize>(text.size()), nullptr);
}

void append_quoted(std::string& out, const std::string& path) {
    out += '"';
    const char* cursor = path.data();
    const char* end = cursor + path.size();
    while (cursor < end) {
        const char* valid_end = nullptr;
        g_utf8_validate(cursor, end - cursor, &valid_end);
        for (; cursor < valid_end; ++cursor) {
            if (*cursor == '\\' || *cursor == '"') out += '\\';
            out += *cursor;
        }
        if (cursor < end) {
            out += fmt::format("\\x{:02x}", static_cast<unsigned char>(*cursor));
            ++cursor;
        }
    }
    out += '"';
}

void on_exit_requested(fw::AppHandle& app) {
    append_log("🔄 App exit requested, cleaning up...");
    commands::backend::stop_backend_on_exit();
    app.cleanup_before_exit();
}

void on_close_requested(fw::AppHandle& app, const std::string& label) {
    append_log("🔄 Window close requested (will cleanup on actual exit)...");
    auto window = app.window(label);
    if (!window) return;
    auto url = window->url();
    if (!url || is_allowed_navigation_url(*url)) return;
    append_log(fmt::format("🚨 Webview '{}' is off-app, destroying window directly", label));
    (void)window->destroy();
}

void on_files_dropped(fw::AppHandle& app, const std::string& label, const std::vector<std::string>& paths) {
    append_log(fmt::format("📂 Files dropped on window '{}': {}", label, quoted_path_list(paths)));
    std::vector<std::string> texts;
    for (const auto& path : paths) {
        if (is_utf8(path)) texts.push_back(path);
    }
    if (!texts.empty()) commands::files::deliver_files_to_window(app, label, std::move(texts));
}

}  // namespace

std::string quoted_path_list(const std::vector<std::string>& paths) {
    std::string out = "[";
    for (std::size_t i = 0; i < paths.size(); ++i) {
        if (i > 0) out += ", ";
        append_quoted(out, paths[i]);
    }
    out += ']';
    return out;
}

void on_run_event(fw::AppHandle& app, fw::RunEvent& event) {
    std::visit(
        [&app](auto& happened) {
            using Event = std::decay_t<decltype(happened)>;
            if constexpr (std::is_same_v<Event, fw::ExitRequested>) {
                on_exit_requested(app);
            } else if constexpr (std::is_same_v<Event, fw::CloseRequested>) {
                on_close_requested(app, happened.label);
            } else if constexpr (std::is_same_v<Event, fw::WindowDestroyed>) {
                commands::files::release_window_watches(commands::window::window_host_for(app),
                                                        happened.label);
            } else if constexpr (std::is_same_v<Event, fw::DragDrop>) {
                on_files_dropped(app, happened.label, happened.paths);
            }
        },
        event);
}

}  // namespace vq::app
