/*
 * Looks up embedded files by binary search and inflates them in one call.
 */
#include "framework/assets/embedded_asset.h"

#include <brotli/decode.h>

#include <algorithm>

namespace vq::fw {

const EmbeddedAsset* AssetTable::find(std::string_view path) const {
    // Needs the table in ascending byte order of path; an unsorted one would miss entries that
    // exist.
    auto it = std::lower_bound(assets_.begin(), assets_.end(), path,
                               [](const EmbeddedAsset& asset, std::string_view key) { return asset.path < key; });
    if (it == assets_.end() || it->path != path) return nullptr;
    return &*it;
}

std::optional<std::string> decompress_asset(const EmbeddedAsset& asset) {
    std::string out(asset.original_size, '\0');
    std::size_t decoded_size = out.size();
    auto status = BrotliDecoderDecompress(asset.compressed.size(), asset.compressed.data(), &decoded_size,
                                          reinterpret_cast<std::uint8_t*>(out.data()));
    // decoded_size went in as the buffer's capacity and comes back as the bytes written, so output
    // shorter than original_size is refused too.
    if (status != BROTLI_DECODER_RESULT_SUCCESS || decoded_size != asset.original_size) return std::nullopt;
    return out;
}

}  // namespace vq::fw
