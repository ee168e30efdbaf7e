#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace vq::fw {

// One file of the built front end, Brotli-compressed into the executable.
struct EmbeddedAsset {
    std::string_view path;  // URL path, always starting with "/"
    std::span<const std::uint8_t> compressed;
    std::size_t original_size = 0;
    std::string_view sha256_base64;  // hash of the original bytes, for content-security lists
};

// The table is sorted by path so that lookups are exact and logarithmic.
class AssetTable {
public:
    AssetTable() = default;
    explicit AssetTable(std::span<const EmbeddedAsset> sorted_assets) : assets_(sorted_assets) {}

    [[nodiscard]] const EmbeddedAsset* find(std::string_view path) const;
    [[nodiscard]] std::span<const EmbeddedAsset> all() const { return assets_; }

private:
    std::span<const EmbeddedAsset> assets_;
};

// Inflates an asset; nothing when its bytes are damaged.
[[nodiscard]] std::optional<std::string> decompress_asset(const EmbeddedAsset& asset);

}  // namespace vq::fw
