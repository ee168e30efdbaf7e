#pragma once

#include <expected>
#include <string>

namespace vq::platform {

struct CredentialError {
    // no_logon_session: no credential storage can be reached for this login (no
    // session bus, no Secret Service on it, the service refusing to start), so
    // nothing can be stored in it and nothing can be left behind in it either.
    enum class Kind { not_found, no_logon_session, system_error, bad_encoding, too_long };
    Kind kind = Kind::system_error;
    std::string description;
};

[[nodiscard]] inline bool is_unreachable(const CredentialError& error) {
    return error.kind == CredentialError::Kind::no_logon_session;
}

// Names one credential (service and user); holds no secret itself.
struct CredentialEntry {
    std::string service;
    std::string user;
};

// The system's credential store. Secrets are text; a secret longer than 1280
// UTF-16 code units is refused with too_long before anything is written, the
// same limit everywhere the product runs so a token never lands in one store on
// one machine and in the other elsewhere.
class CredentialStore {
public:
    virtual ~CredentialStore() = default;
    virtual std::expected<void, CredentialError> write_secret(const CredentialEntry& entry,
                                                              const std::string& secret) = 0;
    virtual std::expected<std::string, CredentialError> read_secret(const CredentialEntry& entry) = 0;
    virtual std::expected<void, CredentialError> delete_secret(const CredentialEntry& entry) = 0;
};

inline constexpr std::size_t kMaxSecretUtf16Units = 1280;

// Number of UTF-16 code units the UTF-8 text takes.
[[nodiscard]] std::size_t utf16_length(const std::string& utf8);

}  // namespace vq::platform
