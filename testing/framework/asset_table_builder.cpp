#include "asset_table_builder.h"

#include <brotli/encode.h>

#include <algorithm>
#include <fstream>
#include <sstream>

namespace vq::testing {

namespace {

// The reader decodes every quality alike, so the tables made here take the fastest: the
// build's top quality spent minutes of every engine-harness process on its 55 MB before
// the first check ran (about 4 s of processor time per MB), and that again per process.
constexpr int kQuality = BROTLI_MIN_QUALITY;

}  // namespace

AssetTableBuilder& AssetTableBuilder::add(std::string path, std::string_view content) {
    std::vector<std::uint8_t> compressed(BrotliEncoderMaxCompressedSize(content.size()) + 16);
    std::size_t size = compressed.size();
    BrotliEncoderCompress(kQuality, BROTLI_DEFAULT_WINDOW, BROTLI_MODE_GENERIC, content.size(),
                          reinterpret_cast<const std::uint8_t*>(content.data()), &size, compressed.data());
    compressed.resize(size);
    const auto& stored_path = paths_.emplace_back(std::move(path));
    const auto& blob = blobs_.emplace_back(std::move(compressed));
    assets_.push_back({stored_path, blob, content.size(), ""});
    return *this;
}

AssetTableBuilder& AssetTableBuilder::add_page(std::string path, std::string_view file_name) {
    std::ifstream in(std::string(VQ_FRAMEWORK_TEST_PAGES) + "/" + std::string(file_name), std::ios::binary);
    std::stringstream content;
    content << in.rdbuf();
    return add(std::move(path), content.str());
}

vq::fw::AssetTable AssetTableBuilder::table() {
    std::sort(assets_.begin(), assets_.end(),
              [](const vq::fw::EmbeddedAsset& a, const vq::fw::EmbeddedAsset& b) { return a.path < b.path; });
    return vq::fw::AssetTable(assets_);
}

}  // namespace vq::testing
