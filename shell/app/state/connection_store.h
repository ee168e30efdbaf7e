#pragma once

#include <optional>
#include <string>

#include "app/state/connection_state.h"
#include "framework/plugins/store/store.h"

namespace vq::app::state {

// The settings store file shared by the connection settings, the update mode and
// the signed-in user's information.
inline constexpr const char* kConnectionStoreName = "connection.json";

namespace store_keys {
inline constexpr const char* kConnectionMode = "connection_mode";
inline constexpr const char* kServerConfig = "server_config";
inline constexpr const char* kLockConnectionMode = "lock_connection_mode";
inline constexpr const char* kRequireSignIn = "require_sign_in";
inline constexpr const char* kCloudOnly = "cloud_only";
inline constexpr const char* kSaasOnly =
    "saas_only";  // earlier name of cloud_only; read only when it is absent
inline constexpr const char* kLocalProcessingOnly = "local_processing_only";
inline constexpr const char* kLoginAgreementEnabled = "login_agreement_enabled";
inline constexpr const char* kSetupCompleted = "setup_completed";
inline constexpr const char* kUpdateMode = "update_mode";
inline constexpr const char* kUpdateModeLocked = "update_mode_locked";
}  // namespace store_keys

// The reading rules every reader of the file applies. A flag is true only when it
// holds the JSON literal true: a missing key, null, "true", 1 all read false.
[[nodiscard]] bool read_store_flag(fw::Store& store, const std::string& key);

// cloud_only by the flag rule whenever the key is present (even as null); only
// when it is absent does the earlier saas_only decide.
[[nodiscard]] bool read_cloud_only(fw::Store& store);

// Absent or unreadable: SaaS.
[[nodiscard]] ConnectionMode read_connection_mode(fw::Store& store);

// Absent or unreadable: no server.
[[nodiscard]] std::optional<ServerConfig> read_server_config(fw::Store& store);

// For the server launch: whether the login agreement switch is on. A store that
// cannot be opened reads as off, silently.
[[nodiscard]] bool read_login_agreement_enabled(fw::StoreRegistry& registry);

}  // namespace vq::app::state
