/*
 * Checks minisign signatures with OpenSSL's Ed25519 and BLAKE2b. Keys and signatures come in the
 * same way: the text is unwrapped, cut into non-blank lines, and the base64 lines are decoded into
 * bytes with fixed offsets. Verification then goes through layout, algorithm, key id, the
 * signature over the data and last the signature over the trusted comment. Any failure returns at
 * once with an error text, so success means that both signatures held.
 */
#include "framework/updater/minisign.h"

#include <openssl/evp.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace vq::fw {
namespace {

std::string trim(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t' || text.front() == '\r' || text.front() == '\n')) {
        text.remove_prefix(1);
    }
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r' || text.back() == '\n')) {
        text.remove_suffix(1);
    }
    return std::string(text);
}

// Trims each piece and drops blank ones, so CRLF endings and a final newline make no difference:
// "a\r\n\nb\n" gives "a" and "b".
std::vector<std::string> lines_of(std::string_view text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        std::string line = trim(text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
        if (!line.empty()) lines.push_back(line);
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    return lines;
}

// The file text, whether given as is or base64-encoded once more.
std::string unwrap_file_text(std::string_view text) {
    std::string trimmed = trim(text);
    if (trimmed.find("untrusted comment:") != std::string::npos) return trimmed;
    // A bare key line may decode as well, but without the marker in the result it is kept
    // undecoded.
    if (auto decoded = base64_decode(trimmed); decoded && decoded->find("untrusted comment:") != std::string::npos) {
        return *decoded;
    }
    return trimmed;
}

bool ed25519_verify(std::span<const std::uint8_t, 32> public_key, std::span<const std::uint8_t> message,
                    std::span<const std::uint8_t> signature) {
    std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> key(
        EVP_PKEY_new_raw_public_key(EVP_PKEY_ED25519, nullptr, public_key.data(), public_key.size()), EVP_PKEY_free);
    if (!key) return false;
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context(EVP_MD_CTX_new(), EVP_MD_CTX_free);
    // Ed25519 does its own hashing, so the digest argument has to stay null.
    if (!context || EVP_DigestVerifyInit(context.get(), nullptr, nullptr, nullptr, key.get()) != 1) return false;
    // Failure can be 0 or negative, so only 1 counts as valid.
    return EVP_DigestVerify(context.get(), signature.data(), signature.size(), message.data(), message.size()) == 1;
}

std::expected<std::vector<std::uint8_t>, std::string> blake2b512(std::span<const std::uint8_t> data) {
    std::vector<std::uint8_t> digest(64);
    unsigned int length = 0;
    if (EVP_Digest(data.data(), data.size(), digest.data(), &length, EVP_blake2b512(), nullptr) != 1 || length != 64) {
        return std::unexpected(std::string("BLAKE2b is not available"));
    }
    return digest;
}

}  // namespace

std::expected<std::string, std::string> base64_decode(std::string_view text) {
    std::string clean;
    for (char c : text) {
        if (c != '\n' && c != '\r' && c != ' ' && c != '\t') clean.push_back(c);
    }
    // Whitespace is already gone here, so base64 wrapped over several lines passes the length
    // check.
    if (clean.empty() || clean.size() % 4 != 0) return std::unexpected(std::string("invalid base64"));
    std::string out(clean.size() / 4 * 3, '\0');
    int length = EVP_DecodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                                 reinterpret_cast<const unsigned char*>(clean.data()), static_cast<int>(clean.size()));
    if (length < 0) return std::unexpected(std::string("invalid base64"));
    // EVP_DecodeBlock counts padding as decoded zero bytes, which are cut off here: "QQ==" decodes
    // to 3 bytes, less 2, and leaves "A".
    std::size_t padding = 0;
    if (clean.ends_with("==")) {
        padding = 2;
    } else if (clean.ends_with("=")) {
        padding = 1;
    }
    out.resize(static_cast<std::size_t>(length) - padding);
    return out;
}

std::expected<MinisignPublicKey, std::string> MinisignPublicKey::parse(std::string_view text) {
    auto lines = lines_of(unwrap_file_text(text));
    if (lines.empty()) return std::unexpected(std::string("empty public key"));
    // The key is on the last line whether or not a comment line comes before it.
    auto raw = base64_decode(lines.back());
    // 42 bytes are 2 of tag, 8 of key id and 32 of key. The copies below rely on this check for
    // their offsets.
    if (!raw || raw->size() != 42 || raw->substr(0, 2) != "Ed") {
        return std::unexpected(std::string("invalid minisign public key"));
    }
    MinisignPublicKey key;
    std::copy_n(raw->begin() + 2, 8, key.key_id.begin());
    std::copy_n(raw->begin() + 10, 32, key.key.begin());
    return key;
}

std::expected<void, std::string> verify_minisign(const MinisignPublicKey& key, std::span<const std::uint8_t> data,
                                                 std::string_view signature) {
    auto lines = lines_of(unwrap_file_text(signature));
    // untrusted comment, signature line, trusted comment, global signature
    if (lines.size() != 4 || !lines[0].starts_with("untrusted comment:") || !lines[2].starts_with("trusted comment: ")) {
        return std::unexpected(std::string("malformed signature"));
    }
    auto sig = base64_decode(lines[1]);
    // 74 bytes are 2 of algorithm, 8 of key id and 64 of signature; the fixed offsets below depend
    // on it.
    if (!sig || sig->size() != 74) return std::unexpected(std::string("malformed signature"));
    std::string algorithm = sig->substr(0, 2);
    if (algorithm != "Ed" && algorithm != "ED") return std::unexpected(std::string("unsupported signature algorithm"));
    // Comparing the ids tells a wrong key apart from damaged data. A match proves nothing yet; the
    // signature check below decides.
    if (!std::equal(key.key_id.begin(), key.key_id.end(), reinterpret_cast<const std::uint8_t*>(sig->data()) + 2)) {
        return std::unexpected(std::string("the signature was made with another key"));
    }
    // This is a view into sig, which must stay alive and unchanged until the global signature is
    // checked.
    auto signature_bytes = std::span(reinterpret_cast<const std::uint8_t*>(sig->data()) + 10, 64);

    std::vector<std::uint8_t> message(data.begin(), data.end());
    // With "ED" the signature covers the 64-byte digest of the data, with "Ed" the data itself.
    if (algorithm == "ED") {
        auto digest = blake2b512(data);
        if (!digest) return std::unexpected(digest.error());
        message = std::move(*digest);
    }
    if (!ed25519_verify(key.key, message, signature_bytes)) {
        return std::unexpected(std::string("signature verification failed"));
    }

    // The global signature binds the trusted comment to this signature.
    auto global = base64_decode(lines[3]);
    if (!global || global->size() != 64) return std::unexpected(std::string("malformed signature"));
    std::string trusted_comment = lines[2].substr(std::string_view("trusted comment: ").size());
    // The signed text is the 64 signature bytes followed by the comment without its prefix; the
    // algorithm and key id are not part of it.
    std::vector<std::uint8_t> global_message(signature_bytes.begin(), signature_bytes.end());
    global_message.insert(global_message.end(), trusted_comment.begin(), trusted_comment.end());
    if (!ed25519_verify(key.key, global_message,
                        std::span(reinterpret_cast<const std::uint8_t*>(global->data()), global->size()))) {
        return std::unexpected(std::string("trusted comment signature verification failed"));
    }
    return {};
}

}  // namespace vq::fw
