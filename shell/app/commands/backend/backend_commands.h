#pragma once

#include <cstdint>
#include <expected>
#include <filesystem>
#include <optional>
#include <string>

namespace vq::app::commands::backend {

// What a start needs from the rest of the shell.
struct BackendStartOptions {
    // The stored connection mode ("local", "selfhosted", "saas"; anything else
    // counts as "saas"), or the text of the failure to read the connection state.
    std::expected<std::string, std::string> connection_mode = std::string("saas");
    // read_login_agreement_enabled() of the connection settings.
    bool login_agreement_enabled = false;
    // The resource folder; default_resource_dir() when not given.
    std::optional<std::filesystem::path> resource_dir;
};

// The start_backend command: finds the runtime and the archive and spawns the
// server. A running or starting server is a success ("Backend already running",
// "Backend startup already in progress"); a spawn is "Backend startup initiated
// successfully with bundled JRE". Failures are the logged texts. Does not wait
// for the server to come up.
[[nodiscard]] std::expected<std::string, std::string> start_backend(const BackendStartOptions& options);

// The launch-time start: runs start_backend on a thread of its own and logs a failure.
void start_backend_in_background(BackendStartOptions options);

// The get_backend_port command: the port the current server reported, none
// before it has (the command answers null then).
[[nodiscard]] std::optional<std::uint16_t> get_backend_port();

// Asks the server to stop through its shutdown file and waits up to 10 s for its
// end to be reported, then kills it. Returns at once when no server runs. Blocks
// the caller (the main thread on exit); the end is observed by the server's
// monitor thread, never through the main loop.
void stop_backend_on_exit();

}  // namespace vq::app::commands::backend
