/*
 * Keeps credentials in the desktop's Secret Service through libsecret. An item is found by its
 * service and user attributes, which writing, reading and deleting pass alike. Each operation
 * first makes sure that there is a session bus, then makes a blocking libsecret call, and turns a
 * GError into a CredentialError. Failures that mean the service cannot be reached become
 * no_logon_session, so callers can tell them from errors the service itself gave.
 */
#include "platform/credential_store/secret_service_store.h"

#include <gio/gio.h>
#include <libsecret/secret.h>

namespace vq::platform {
namespace {

// Static because libsecret gets a pointer to it. The entry with the null name ends the attribute
// list, and the names must match those passed in the calls below.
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

// Errors that say the Secret Service is not there to ask, as opposed to errors
// the service itself answered.
bool names_missing_service(const GError* error) {
    // Error codes are numbered per domain, so the code means a D-Bus error only after this check.
    if (error->domain != G_DBUS_ERROR) return false;
    switch (static_cast<GDBusError>(error->code)) {
        case G_DBUS_ERROR_SERVICE_UNKNOWN:
        case G_DBUS_ERROR_NAME_HAS_NO_OWNER:
        case G_DBUS_ERROR_NO_SERVER:
        case G_DBUS_ERROR_DISCONNECTED:
        case G_DBUS_ERROR_SPAWN_EXEC_FAILED:
        case G_DBUS_ERROR_SPAWN_FORK_FAILED:
        case G_DBUS_ERROR_SPAWN_CHILD_EXITED:
        case G_DBUS_ERROR_SPAWN_CHILD_SIGNALED:
        case G_DBUS_ERROR_SPAWN_FAILED:
        case G_DBUS_ERROR_SPAWN_SETUP_FAILED:
        case G_DBUS_ERROR_SPAWN_CONFIG_INVALID:
        case G_DBUS_ERROR_SPAWN_SERVICE_INVALID:
        case G_DBUS_ERROR_SPAWN_SERVICE_NOT_FOUND:
        case G_DBUS_ERROR_SPAWN_PERMISSIONS_INVALID:
        case G_DBUS_ERROR_SPAWN_FILE_INVALID:
        case G_DBUS_ERROR_SPAWN_NO_MEMORY:
            return true;
        default:
            return false;
    }
}

// Takes ownership of the error and frees it, so the message is copied first and the caller must
// not touch the error again. Null is allowed and gives a general text; the kind stays system_error
// unless the service is missing.
CredentialError error_from(GError* error) {
    CredentialError result;
    result.description = error != nullptr ? error->message : "unknown Secret Service failure";
    if (error != nullptr && names_missing_service(error))
        result.kind = CredentialError::Kind::no_logon_session;
    if (error != nullptr) g_error_free(error);
    return result;
}

// Without a session bus there is no Secret Service to reach. GIO keeps the
// connection once made, so this costs a lookup after the first call.
std::expected<void, CredentialError> session_bus_reachable() {
    GError* error = nullptr;
    GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error);
    if (bus == nullptr) {
        CredentialError result{
            CredentialError::Kind::no_logon_session,
            std::string("no session bus: ") + (error != nullptr ? error->message : "cannot connect")};
        if (error != nullptr) g_error_free(error);
        return std::unexpected(result);
    }
    // Only the fact that there is a connection matters here, so the reference is given back at
    // once.
    g_object_unref(bus);
    return {};
}

// The name a keyring manager shows for the item, "anna.mail" for user "anna" and service "mail".
// Lookups do not use it.
std::string label_for(const CredentialEntry& entry) { return entry.user + "." + entry.service; }

}  // namespace

std::expected<void, CredentialError> SecretServiceStore::write_secret(const CredentialEntry& entry,
                                                                      const std::string& secret) {
    // Checked before the bus, so a secret that is too long gets the same answer with or without a
    // service. Exactly 1280 units still pass.
    if (utf16_length(secret) > kMaxSecretUtf16Units) {
        return std::unexpected(CredentialError{CredentialError::Kind::too_long,
                                               "the secret is longer than the credential store allows"});
    }
    if (auto bus = session_bus_reachable(); !bus) return bus;
    GError* error = nullptr;
    // An item with the same attributes in the default collection is replaced, so writing again
    // updates the credential.
    gboolean stored = secret_password_store_sync(credential_schema(), SECRET_COLLECTION_DEFAULT,
                                                 label_for(entry).c_str(), secret.c_str(), nullptr, &error,
                                                 "service", entry.service.c_str(), "user", entry.user.c_str(),
                                                 nullptr);
    if (!stored) return std::unexpected(error_from(error));
    return {};
}

std::expected<std::string, CredentialError> SecretServiceStore::read_secret(const CredentialEntry& entry) {
    if (auto bus = session_bus_reachable(); !bus) return std::unexpected(bus.error());
    GError* error = nullptr;
    gchar* secret = secret_password_lookup_sync(credential_schema(), nullptr, &error, "service",
                                                entry.service.c_str(), "user", entry.user.c_str(), nullptr);
    // A null secret comes back both on failure and when nothing matches; only the error tells them
    // apart, so it is looked at first.
    if (error != nullptr) return std::unexpected(error_from(error));
    if (secret == nullptr) {
        return std::unexpected(CredentialError{CredentialError::Kind::not_found, "no matching credential"});
    }
    std::string text(secret);
    bool valid = g_utf8_validate(secret, -1, nullptr);
    // This wipes the memory as well as freeing it, so it has to follow both the copy and the UTF-8
    // check, which still read it.
    secret_password_free(secret);
    if (!valid) {
        return std::unexpected(CredentialError{CredentialError::Kind::bad_encoding, "the credential is not text"});
    }
    return text;
}

std::expected<void, CredentialError> SecretServiceStore::delete_secret(const CredentialEntry& entry) {
    if (auto bus = session_bus_reachable(); !bus) return bus;
    GError* error = nullptr;
    gboolean removed = secret_password_clear_sync(credential_schema(), nullptr, &error, "service",
                                                  entry.service.c_str(), "user", entry.user.c_str(), nullptr);
    // As in reading, FALSE alone may mean a failure or that nothing matched. Deleting an absent
    // credential is reported as not_found, which a caller may take as already done.
    if (error != nullptr) return std::unexpected(error_from(error));
    if (!removed) {
        return std::unexpected(CredentialError{CredentialError::Kind::not_found, "no matching credential"});
    }
    return {};
}

}  // namespace vq::platform
