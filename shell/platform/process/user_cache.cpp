/*
 * Redirects this process's XDG cache variable to a private subfolder and undoes that for programs
 * started on the user's behalf. The state lives in two environment variables: confine_user_cache
 * writes both, and the launch context built later reads the saved one to restore or unset the
 * cache variable. Confinement has to run before the first reader of the cache folder and, as
 * setenv is not thread-safe, before other threads use the environment.
 */
#include "platform/process/user_cache.h"

#include <gio/gio.h>

#include <cstdlib>

#include "platform/fs/private_dirs.h"

namespace vq::platform {

namespace {

constexpr const char* kCacheVariable = "XDG_CACHE_HOME";
// Present once confined; empty when the user had no XDG_CACHE_HOME of their own.
constexpr const char* kOriginalVariable = "VQ_USER_CACHE_HOME";

std::optional<std::string> variable(const char* name) {
    const char* value = std::getenv(name);
    if (value == nullptr) return std::nullopt;
    return std::string(value);
}

std::filesystem::path default_cache_home() {
    const auto home = variable("HOME");
    return std::filesystem::path(home && !home->empty() ? *home : g_get_home_dir()) / ".cache";
}

}  // namespace

std::expected<std::filesystem::path, std::string> confine_user_cache(std::string_view folder_name) {
    // A relaunch inherits the confined folder: the user's own comes from the saved one.
    const auto saved = variable(kOriginalVariable);
    // An empty saved value means the user had none, so the inherited cache variable, already
    // confined, must not be used. With "" saved and ~/.cache/vasten-quire inherited, the base is
    // ~/.cache again and the result does not nest.
    const auto original = saved ? (saved->empty() ? std::nullopt : saved) : variable(kCacheVariable);
    // Relative values are invalid by the XDG rules and are ignored, as programs do.
    const bool usable = original && std::filesystem::path(*original).is_absolute();
    const auto base = usable ? std::filesystem::path(*original) : default_cache_home();
    const auto confined = base / folder_name;
    // The folder comes first, so a failure returns with both variables unchanged.
    if (auto made = create_private_directories(confined); !made) {
        return std::unexpected("cannot create " + confined.string() + ": " + made.error());
    }
    ::setenv(kOriginalVariable, original.value_or("").c_str(), 1);
    ::setenv(kCacheVariable, confined.c_str(), 1);
    return confined;
}

std::optional<std::string> user_cache_home_before_confinement() {
    const auto saved = variable(kOriginalVariable);
    if (!saved || saved->empty()) return std::nullopt;
    return saved;
}

GAppLaunchContext* launch_context_for_user_programs() {
    GAppLaunchContext* context = g_app_launch_context_new();
    // Without the saved variable nothing was confined, and the inherited environment is already
    // the user's.
    if (!variable(kOriginalVariable)) return context;
    if (const auto original = user_cache_home_before_confinement()) {
        g_app_launch_context_setenv(context, kCacheVariable, original->c_str());
    } else {
        g_app_launch_context_unsetenv(context, kCacheVariable);
    }
    g_app_launch_context_unsetenv(context, kOriginalVariable);
    return context;
}

std::expected<void, std::string> open_with_user_program(const std::string& uri) {
    GError* error = nullptr;
    GAppLaunchContext* launch = launch_context_for_user_programs();
    const gboolean opened = g_app_info_launch_default_for_uri(uri.c_str(), launch, &error);
    g_object_unref(launch);
    if (opened) return {};
    std::string message = error != nullptr ? error->message : "";
    g_clear_error(&error);
    return std::unexpected(message);
}

}  // namespace vq::platform
