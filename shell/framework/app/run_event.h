#pragma once

#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace vq::fw {

// The application is asked to end: by AppHandle::exit (with its code), by the
// system (SIGTERM, SIGINT, SIGHUP: code 0) or because the last window closed (no code).
struct ExitRequested {
    std::optional<int> code;
    bool exit_prevented = false;
    void prevent_exit() { exit_prevented = true; }
};

// A window is about to close (its close button, or WindowHandle::close).
struct CloseRequested {
    std::string label;
    bool close_prevented = false;
    void prevent_close() { close_prevented = true; }
};

// A window is gone.
struct WindowDestroyed {
    std::string label;
};

// Files were dropped on a window that keeps native drop handling.
struct DragDrop {
    std::string label;
    std::vector<std::string> paths;
};

// The setup closure has run and the loop is turning.
struct Ready {};

// The process ends right after this event.
struct Exit {};

using RunEvent = std::variant<ExitRequested, CloseRequested, WindowDestroyed, DragDrop, Ready, Exit>;

}  // namespace vq::fw
