/*
 * Makes the PKCE values and encodes text for use in a URL. A verifier is drawn character by
 * character from the random generator, and its challenge is the SHA-256 digest of those characters
 * in base64url. The functions share no state of their own.
 */
#include "app/commands/auth/pkce.h"

#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/rand.h>
#include <openssl/sha.h>

#include <array>
#include <cstdint>

namespace vq::app::commands::auth {
namespace {

constexpr std::string_view kVerifierAlphabet =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";

// Words at or above 62 * 2^26 would make the top six bits reach past the
// alphabet; drawing again keeps every character uniform.
constexpr std::uint32_t kFirstRejectedWord = 0xF8000000u;

// For a 32-byte digest the buffer is 4 * 11 + 1 = 45 bytes. EVP_EncodeBlock returns 44, not
// counting its terminator, and dropping the single = leaves 43.
std::string base64url_without_padding(const unsigned char* data, std::size_t size) {
    // One byte more for the terminator that EVP_EncodeBlock always writes.
    std::string out(4 * ((size + 2) / 3) + 1, '\0');
    int written = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()), data, static_cast<int>(size));
    out.resize(static_cast<std::size_t>(written));
    while (!out.empty() && out.back() == '=') out.pop_back();
    for (char& c : out) {
        if (c == '+') c = '-';
        if (c == '/') c = '_';
    }
    return out;
}

}  // namespace

std::string pkce_challenge(std::string_view code_verifier) {
    std::array<unsigned char, SHA256_DIGEST_LENGTH> digest{};
    SHA256(reinterpret_cast<const unsigned char*>(code_verifier.data()), code_verifier.size(), digest.data());
    return base64url_without_padding(digest.data(), digest.size());
}

std::expected<std::string, std::string> make_code_verifier() {
    std::string verifier;
    verifier.reserve(kCodeVerifierLength);
    while (verifier.size() < kCodeVerifierLength) {
        std::array<unsigned char, 4> bytes{};
        if (RAND_bytes(bytes.data(), static_cast<int>(bytes.size())) != 1) {
            // The error queue gives a numeric code; the sized call cuts its text to fit the buffer
            // and terminates it.
            unsigned long code = ERR_get_error();
            std::array<char, 256> text{};
            ERR_error_string_n(code, text.data(), text.size());
            return std::unexpected(std::string("random generator failed: ") + text.data());
        }
        std::uint32_t word = (std::uint32_t{bytes[0]} << 24) | (std::uint32_t{bytes[1]} << 16) |
                             (std::uint32_t{bytes[2]} << 8) | bytes[3];
        // A rejected word adds nothing and the loop draws again, which happens for 2 of 64 top
        // values, so the length is still exact.
        if (word >= kFirstRejectedWord) continue;
        // The top six bits give an index from 0 to 61: 0x04000000 gives 1, the letter B.
        verifier += kVerifierAlphabet[word >> 26];
    }
    return verifier;
}

std::string percent_encode(std::string_view text) {
    static constexpr std::string_view kHex = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        // Plain char may be signed, and a negative value would break the shift and index below. As
        // unsigned, 0xC3 gives 12 and 3, hence %C3.
        auto byte = static_cast<unsigned char>(c);
        bool unreserved = (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') ||
                          (byte >= '0' && byte <= '9') || byte == '-' || byte == '.' || byte == '_' ||
                          byte == '~';
        if (unreserved) {
            out += c;
        } else {
            out += '%';
            out += kHex[byte >> 4];
            out += kHex[byte & 15];
        }
    }
    return out;
}

}  // namespace vq::app::commands::auth
