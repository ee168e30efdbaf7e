#include "platform/credential_store/secret_service_store.h"

#include <gio/gio.h>
#include <libsecret/secret.h>

namespace vq::platform {
namespace {

const SecretSchema* credential_schema() {
    // DONT_MATCH_NAME lets other tools (secret-tool) find the items by attributes alone.
    static const SecretSchema schema = {
        "com.vastenquire.desktop.Credential",
        SECRET_SCHEMA_DONT_MATCH_NAME,
        {
            {"service", SECRET_SCHEMA_ATTRIBUTE_STRING},
            {"user", SECRET_SCHEMA_ATTRIBUTE_STRING},
            {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING},
        },
        0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
    return &schema;
}

CredentialError error_from(GError* error) {
    CredentialError result;
    result.description = error != nullptr ? error->message : "unknown Secret Service failure";
    // No session bus or no Secret Service on it: the counterpart of "no credential storage for this logon".
    if (error != nullptr && (g_error_matches(error, G_DBUS_ERROR, G_DBUS_ERROR_SERVICE_UNKNOWN) ||
                             g_error_matches(error, G_DBUS_ERROR, G_DBUS_ERROR_NO_SERVER) ||
                             g_error_matches(error, G_IO_ERROR, G_IO_ERROR_NOT_FOUND) ||
                             g_error_matches(error, G_DBUS_ERROR, G_DBUS_ERROR_SPAWN_EXEC_FAILED))) {
        result.kind = CredentialError::Kind::no_logon_session;
    }
    if (error != nullptr) g_error_free(error);
    return result;
}

std::string label_for(const CredentialEntry& entry) { return entry.user + "." + entry.service; }

}  // namespace

std::expected<void, CredentialError> SecretServiceStore::write_secret(const CredentialEntry& entry,
                                                                      const std::string& secret) {
    if (utf16_length(secret) > kMaxSecretUtf16Units) {
        return std::unexpected(CredentialError{CredentialError::Kind::too_long,
                                               "the secret is longer than the credential store allows"});
    }
    GError* error = nullptr;
    gboolean stored = secret_password_store_sync(credential_schema(), SECRET_COLLECTION_DEFAULT,
                                                 label_for(entry).c_str(), secret.c_str(), nullptr, &error,
                                                 "service", entry.service.c_str(), "user", entry.user.c_str(),
                                                 nullptr);
    if (!stored) return std::unexpected(error_from(error));
    return {};
}

std::expected<std::string, CredentialError> SecretServiceStore::read_secret(const CredentialEntry& entry) {
    GError* error = nullptr;
    gchar* secret = secret_password_lookup_sync(credential_schema(), nullptr, &error, "service",
                                                entry.service.c_str(), "user", entry.user.c_str(), nullptr);
    if (error != nullptr) return std::unexpected(error_from(error));
    if (secret == nullptr) {
        return std::unexpected(CredentialError{CredentialError::Kind::not_found, "no matching credential"});
    }
    std::string text(secret);
    bool valid = g_utf8_validate(secret, -1, nullptr);
    secret_password_free(secret);
    if (!valid) {
        return std::unexpected(CredentialError{CredentialError::Kind::bad_encoding, "the credential is not text"});
    }
    return text;
}

std::expected<void, CredentialError> SecretServiceStore::delete_secret(const CredentialEntry& entry) {
    GError* error = nullptr;
    gboolean removed = secret_password_clear_sync(credential_schema(), nullptr, &error, "service",
                                                  entry.service.c_str(), "user", entry.user.c_str(), nullptr);
    if (error != nullptr) return std::unexpected(error_from(error));
    if (!removed) {
        return std::unexpected(CredentialError{CredentialError::Kind::not_found, "no matching credential"});
    }
    return {};
}

}  // namespace vq::platform
