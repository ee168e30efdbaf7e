/*
 * Keeps the current list of deep links and announces new ones. The list starts with the links
 * found among the launch arguments, and each delivery replaces it whole before the event goes out.
 * The mutex guards that list alone; the schemes and the emitter are set at construction and read
 * without it.
 */
#include "framework/plugins/deep_link/deep_link.h"

#include <nlohmann/json.hpp>
#include <system_error>

#include "framework/plugins/deep_link/deep_link_url.h"

namespace vq::fw::deep_link {

// current_ is computed from the member schemes_, since the parameter has been moved from by then.
// This relies on schemes_ being declared before current_ in the class, because members are
// initialised in declaration order.
DeepLinkPlugin::DeepLinkPlugin(std::vector<std::string> schemes, const std::vector<std::string>& launch_args,
                               Emitter emit)
    : schemes_(std::move(schemes)),
      emit_(std::move(emit)),
      current_(deep_links_in_arguments(launch_args, schemes_)) {}

std::expected<void, std::string> DeepLinkPlugin::register_all() const {
    std::error_code error;
    // The kernel's link to the running binary, which does not depend on the working directory or
    // on how the program was started.
    const auto program = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) return std::unexpected("cannot find the running executable: " + error.message());
    return register_all(program, user_registration_paths());
}

std::expected<void, std::string> DeepLinkPlugin::register_all(const std::filesystem::path& program,
                                                              const RegistrationPaths& paths) const {
    return register_schemes(schemes_, program, paths);
}

std::optional<std::vector<std::string>> DeepLinkPlugin::current_urls() const {
    std::lock_guard lock(mutex_);
    if (current_.empty()) return std::nullopt;
    return current_;
}

void DeepLinkPlugin::deliver(std::vector<std::string> urls) {
    // Must come before urls is moved into current_. The replace handler swaps invalid UTF-8 for
    // U+FFFD, where the default one would throw.
    const std::string payload =
        nlohmann::json(urls).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    {
        std::lock_guard lock(mutex_);
        current_ = std::move(urls);
    }
    if (emit_) emit_(kNewUrlEvent, payload);
}

}  // namespace vq::fw::deep_link
