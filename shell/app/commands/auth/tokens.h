#pragma once

#include <expected>
#include <optional>
#include <string>

#include "framework/plugins/store/store.h"
#include "platform/credential_store/credential_store.h"

namespace vq::app::commands::auth {

// Where the token commands keep their tokens: the credential store first, the
// store file "tokens.json" when the credential store fails.
struct TokenStorage {
    vq::fw::StoreRegistry& stores;
    vq::platform::CredentialStore& credentials;
};

inline constexpr const char* kCredentialService = "vasten-quire";
inline constexpr const char* kTokensStoreFile = "tokens.json";

std::expected<vq::platform::CredentialEntry, std::string> auth_token_entry();
std::expected<vq::platform::CredentialEntry, std::string> refresh_token_entry();

std::expected<void, std::string> save_auth_token(TokenStorage storage, const std::string& token);
std::expected<std::optional<std::string>, std::string> get_auth_token(TokenStorage storage);
std::expected<void, std::string> clear_auth_token(TokenStorage storage);

std::expected<void, std::string> save_refresh_token(TokenStorage storage, const std::string& token);
std::expected<std::optional<std::string>, std::string> get_refresh_token(TokenStorage storage);
std::expected<void, std::string> clear_refresh_token(TokenStorage storage);

// True when the credential store kept the token and gives it back unchanged.
bool store_refresh_token_verified(vq::platform::CredentialStore& credentials, const std::string& token);

}  // namespace vq::app::commands::auth
