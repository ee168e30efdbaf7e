#pragma once

#include <array>
#include <cstdint>
#include <expected>
#include <span>
#include <string>
#include <string_view>

namespace vq::fw {

// A minisign public key: "Ed", an 8-byte key id and a 32-byte Ed25519 key.
struct MinisignPublicKey {
    std::array<std::uint8_t, 8> key_id{};
    std::array<std::uint8_t, 32> key{};

    // Accepts the bare base64 key line, the whole key file ("untrusted comment:"
    // line then the key line), or that file text base64-encoded once more.
    static std::expected<MinisignPublicKey, std::string> parse(std::string_view text);
};

// Checks a minisign signature (plain "Ed" or pre-hashed "ED" with BLAKE2b-512)
// over the data, including the global signature over the trusted comment.
// The signature is the signature file's text, or that text base64-encoded.
std::expected<void, std::string> verify_minisign(const MinisignPublicKey& key, std::span<const std::uint8_t> data,
                                                 std::string_view signature);

// Base64 (standard alphabet, padding required); nothing on invalid input.
std::expected<std::string, std::string> base64_decode(std::string_view text);

}  // namespace vq::fw
