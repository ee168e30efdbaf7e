#pragma once

#include <expected>
#include <string>
#include <string_view>
#include <vector>

#include "framework/app/app_handle.h"

namespace vq::app {

// Assembles the application and hands the main thread to the window event loop;
// never returns (the process ends from the event loop). `--automation` lets
// WebKit's WebDriver drive the windows.
[[noreturn]] void run_application(int argc, char** argv);

inline constexpr std::string_view kManagedSettingsErrorTitle = "Vasten Quire — managed settings error";

// The managed-settings error box's text around the provisioning error.
[[nodiscard]] std::string managed_settings_error_text(const std::string& error);

// The setup closure: provisioning, the main window, the command-line paths
// (`args`, program path first), deep links, then the server in the background.
// Only a main window that cannot be built is an error; a provisioning failure
// shows the managed-settings box, which ends the process with code 1 once closed.
std::expected<void, std::string> setup_application(fw::AppHandle& app, const std::vector<std::string>& args);

}  // namespace vq::app
