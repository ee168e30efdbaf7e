#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "framework/assets/embedded_asset.h"

namespace vq::testing {

// Builds an asset table in memory, Brotli-compressing each file like the build does
// (at the fastest quality: the reader does not tell them apart).
class AssetTableBuilder {
  public:
    AssetTableBuilder& add(std::string path, std::string_view content);
    // Adds a file of testing/framework/pages under a URL path.
    AssetTableBuilder& add_page(std::string path, std::string_view file_name);
    // Valid while the builder lives and gets no more files.
    [[nodiscard]] vq::fw::AssetTable table();

  private:
    std::deque<std::string> paths_;
    std::deque<std::vector<std::uint8_t>> blobs_;
    std::vector<vq::fw::EmbeddedAsset> assets_;
};

}  // namespace vq::testing
