#pragma once

#include <string_view>

namespace vq::fw {

// MIME type of a served file by its extension (case-insensitive);
// "application/octet-stream" for anything unknown.
[[nodiscard]] std::string_view mime_type_for_path(std::string_view path);

}  // namespace vq::fw
