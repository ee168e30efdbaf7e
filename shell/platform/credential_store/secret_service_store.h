#pragma once

#include "platform/credential_store/credential_store.h"

namespace vq::platform {

// The Secret Service (GNOME Keyring, KWallet) through libsecret. Items carry the
// attributes "service" and "user", so `secret-tool lookup service S user U` finds them.
class SecretServiceStore final : public CredentialStore {
public:
    std::expected<void, CredentialError> write_secret(const CredentialEntry& entry,
                                                      const std::string& secret) override;
    std::expected<std::string, CredentialError> read_secret(const CredentialEntry& entry) override;
    std::expected<void, CredentialError> delete_secret(const CredentialEntry& entry) override;
};

}  // namespace vq::platform
