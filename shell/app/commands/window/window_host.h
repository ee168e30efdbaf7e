#pragma once

#include <expected>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace vq::app::commands::window {

// What the document and window commands need of the application's window layer. The framework's
// application handle is adapted to it once; copies are cheap and may be used from any thread.
struct WindowHost {
    // Labels of all windows open now.
    std::function<std::vector<std::string>()> window_labels;

    // Queue an event to every window, or to the windows with one label (and to listeners of any
    // target). Must never wait for the main loop: the disk watcher's thread emits while the main
    // thread may be joining it.
    std::function<std::expected<void, std::string>(const std::string& event, const nlohmann::json& payload)>
        emit_all;
    std::function<std::expected<void, std::string>(const std::string& label, const std::string& event,
                                                   const nlohmann::json& payload)>
        emit_to;

    // Hands a task to the main thread (runs it at once when the caller is the main thread). The error
    // is the hand-over's text when the main loop no longer takes tasks. A task the loop drops without
    // running is destroyed unrun.
    std::function<std::expected<void, std::string>(std::function<void()> task)> run_on_main_thread;

    // Builds a window with the main window's settings showing the front end at `page`; main thread only.
    std::function<std::expected<void, std::string>(const std::string& label, const std::string& page)>
        build_app_window;

    // Appends a path to the application-wide opened-file list (and logs it).
    std::function<void(const std::string& path)> remember_opened_file;
};

}  // namespace vq::app::commands::window
