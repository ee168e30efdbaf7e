#pragma once

#include <string>
#include <vector>

#include "framework/app/app_handle.h"
#include "framework/app/run_event.h"

namespace vq::app {

// The application's run-event handler, on the main thread: stops the processing server on an exit
// request (the exit code is left as it came), destroys a closing window whose page has left the
// application, releases a destroyed window's disk watches and delivers files dropped on a window. It
// never prevents an exit or a close.
void on_run_event(fw::AppHandle& app, fw::RunEvent& event);

// The dropped paths as the drop log line shows them: ["a", "b"], backslashes and double quotes
// escaped, bytes that are not UTF-8 written as \xNN.
[[nodiscard]] std::string quoted_path_list(const std::vector<std::string>& paths);

}  // namespace vq::app
