/*
 * Picks the resource folder from the environment, or else from the location of the running
 * program.
 */
#include "app/commands/backend/resource_dir.h"

#include <cstdlib>
#include <system_error>

#include "platform/os_error.h"

namespace vq::app::commands::backend {

std::expected<std::filesystem::path, std::string> default_resource_dir() {
    if (const char* override_dir = std::getenv("VQ_RESOURCE_DIR");
        override_dir != nullptr && *override_dir != '\0') {
        return std::filesystem::path(override_dir);
    }
    std::error_code error;
    // On Linux this link names the running executable, so the result does not depend on the
    // working directory.
    std::filesystem::path executable = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) return std::unexpected(platform::os_error_text(error.value()));
    return executable.parent_path();
}

}  // namespace vq::app::commands::backend
