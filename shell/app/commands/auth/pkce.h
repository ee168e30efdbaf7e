#pragma once

#include <expected>
#include <string>
#include <string_view>

namespace vq::app::commands::auth {

inline constexpr std::size_t kCodeVerifierLength = 128;

// BASE64URL(SHA256(verifier)) without padding: always 43 characters.
[[nodiscard]] std::string pkce_challenge(std::string_view code_verifier);

// 128 characters drawn uniformly from A-Z, a-z and 0-9 with the system's
// cryptographic generator. Fails only when that generator fails.
[[nodiscard]] std::expected<std::string, std::string> make_code_verifier();

// Keeps ASCII letters, digits and "-._~"; every other byte becomes %XX (upper case).
[[nodiscard]] std::string percent_encode(std::string_view text);

}  // namespace vq::app::commands::auth
