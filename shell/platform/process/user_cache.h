#pragma once

#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

typedef struct _GAppLaunchContext GAppLaunchContext;

namespace vq::platform {

// Points this process's XDG cache folder at a folder of its own under the user's cache
// folder, before anything reads it. WebKit's web-process sandbox shares the cache folder
// with the page process read-write; confined, the page sees only this application's
// cache instead of every program's. The folder the user had is kept in the environment
// (`VQ_USER_CACHE_HOME`), so a relaunch of this process does not nest a second level.
// Returns the confined folder.
[[nodiscard]] std::expected<std::filesystem::path, std::string> confine_user_cache(
    std::string_view folder_name);

// The cache folder the user had before the confinement: nullopt when the variable was
// unset (programs then use their default), or when nothing was confined.
[[nodiscard]] std::optional<std::string> user_cache_home_before_confinement();

// A launch context for the user's own programs (the browser, the mail client): they get
// the user's cache folder back, not this application's.
[[nodiscard]] GAppLaunchContext* launch_context_for_user_programs();

// Starts the desktop's default program for the address's scheme through GIO, never
// through a shell, with that launch context. The error is GLib's text (empty if it gave none).
[[nodiscard]] std::expected<void, std::string> open_with_user_program(const std::string& uri);

}  // namespace vq::platform
