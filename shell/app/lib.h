#pragma once

namespace vq::app {

// Assembles the application and hands the main thread to the window event loop;
// never returns (the process ends from the event loop). `--automation` lets
// WebKit's WebDriver drive the windows.
[[noreturn]] void run_application(int argc, char** argv);

}  // namespace vq::app
