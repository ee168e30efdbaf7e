#include "platform/gpu/render_node.h"

#include <unistd.h>

#include <string_view>
#include <system_error>

namespace vq::platform {

bool has_render_node(const std::filesystem::path& dri_dir) {
    std::error_code error;
    std::filesystem::directory_iterator entries(dri_dir, error);
    if (error) return false;
    // A display-only device (card*) cannot render, and a node the user may not open
    // (not in its group) leaves Mesa on its software renderer.
    for (const auto& entry : entries) {
        if (std::string_view(entry.path().filename().native()).starts_with("renderD") &&
            ::access(entry.path().c_str(), R_OK | W_OK) == 0)
            return true;
    }
    return false;
}

}  // namespace vq::platform
