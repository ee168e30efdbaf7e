#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "framework/assets/embedded_asset.h"

namespace vq::fw {

struct ServedAsset {
    std::string path;  // the table entry that answered
    std::string mime_type;
    std::string bytes;  // decompressed
};

// The table entry a request path is answered with: the path itself, then the path
// with ".html", then the path followed by "/index.html", then "/index.html". A
// trailing slash is dropped first. Nothing when even the application page is missing.
[[nodiscard]] const EmbeddedAsset* resolve_asset(const AssetTable& table, std::string_view request_path);

// Resolves and inflates; nothing when no entry answers or its bytes are damaged.
[[nodiscard]] std::optional<ServedAsset> serve_asset(const AssetTable& table, std::string_view request_path);

}  // namespace vq::fw
