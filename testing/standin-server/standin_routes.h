#pragma once

#include <httplib.h>

#include <chrono>

#include "standin_options.h"

namespace vq::standin {

// The application's own origin, the only one granted CORS.
inline constexpr const char* kAppOrigin = "tauri://localhost";

// The /api/v1/ boot endpoints, recommendations, the file-run reports, tool replies (scripted by the
// fixture file, else an echo), the request journal and CORS for the app origin (FIXTURES.md).
void install_routes(httplib::Server& server, const StandinOptions& options,
                    std::chrono::steady_clock::time_point started);

}  // namespace vq::standin
