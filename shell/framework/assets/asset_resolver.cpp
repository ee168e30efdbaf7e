/*
 * Maps a request path to a table entry by trying candidates in order, then inflates the entry and
 * adds its MIME type.
 */
#include "framework/assets/asset_resolver.h"

#include <array>

#include "framework/assets/mime_type.h"

namespace vq::fw {

const EmbeddedAsset* resolve_asset(const AssetTable& table, std::string_view request_path) {
    std::string path(request_path);
    while (!path.empty() && path.back() == '/') path.pop_back();
    if (path.empty() || path.front() != '/') path.insert(path.begin(), '/');
    // "/docs/" tries "/docs", "/docs.html", "/docs/index.html", "/index.html". For "/" the folder
    // part is emptied, or the third would be "//index.html".
    const std::array<std::string, 4> candidates{path, path + ".html",
                                                (path == "/" ? "" : path) + "/index.html", "/index.html"};
    for (const auto& candidate : candidates) {
        if (const auto* asset = table.find(candidate)) return asset;
    }
    return nullptr;
}

std::optional<ServedAsset> serve_asset(const AssetTable& table, std::string_view request_path) {
    const auto* asset = resolve_asset(table, request_path);
    if (asset == nullptr) return std::nullopt;
    auto bytes = decompress_asset(*asset);
    if (!bytes) return std::nullopt;
    // The type follows the entry found, not the request: "/merge" is served as "text/html".
    return ServedAsset{std::string(asset->path), std::string(mime_type_for_path(asset->path)),
                       std::move(*bytes)};
}

}  // namespace vq::fw
