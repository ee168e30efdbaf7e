#pragma once

#include <filesystem>

namespace vq::platform {

// Whether this user can render on a GPU: a DRM render node (renderD*) in the given folder
// that the process may open for reading and writing. Without one, OpenGL runs in software.
[[nodiscard]] bool has_render_node(const std::filesystem::path& dri_dir = "/dev/dri");

}  // namespace vq::platform
