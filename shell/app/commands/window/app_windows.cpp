/*
 * Builds the application's windows from one shared configuration and picks the window that should
 * receive something from outside. Both builders start from the same settings and pass the
 * framework's result through unchanged; the main window differs in its fixed label and page and in
 * how it takes drops.
 */
#include "app/commands/window/app_windows.h"

#include <algorithm>

#include "app/manifest/manifest.h"

namespace vq::app::commands::window {

fw::WindowConfig app_window_config(const std::string& label, const std::string& page) {
    fw::WindowConfig config;
    config.label = label;
    config.page = page;
    config.title = std::string(manifest::kProductName);
    config.width = 1280;
    config.height = 800;
    config.min_width = 1030;
    config.min_height = 600;
    config.resizable = true;
    config.decorations = true;  // the platform's own frame on Linux; the page draws no title bar
    config.native_drag_drop = true;
    return config;
}

std::expected<fw::WindowHandle, std::string> build_app_window(const fw::AppHandle& app,
                                                              const std::string& label,
                                                              const std::string& page) {
    return app.create_window(app_window_config(label, page));
}

std::expected<fw::WindowHandle, std::string> build_main_window(const fw::AppHandle& app) {
    auto config = app_window_config(kMainWindowLabel, "/");
    config.native_drag_drop = false;  // the page takes drops on the main window as browser files
    return app.create_window(std::move(config));
}

std::optional<std::string> target_window_label(const fw::AppHandle& app) {
    const auto labels = app.window_labels();
    // The labels are a snapshot, so one whose window is not found is passed over, and a focus
    // query that fails counts as not focused.
    for (const auto& label : labels) {
        auto window = app.window(label);
        if (window && window->is_focused().value_or(false)) return label;
    }
    // With "main-2" and "main" open and neither focused, this answers "main" even when "main-2" is
    // listed first.
    if (std::ranges::find(labels, kMainWindowLabel) != labels.end()) return std::string(kMainWindowLabel);
    if (labels.empty()) return std::nullopt;
    return labels.front();
}

}  // namespace vq::app::commands::window
