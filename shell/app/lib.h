#pragma once

namespace vq::app {

// Assembles the application and hands the main thread to the window event loop.
int run_application(int argc, char** argv);

}  // namespace vq::app
