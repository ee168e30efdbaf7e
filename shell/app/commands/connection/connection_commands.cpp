/*
 * Keeps the connection settings in a persistent store and mirrors mode, server and lock in the
 * shared AppConnectionState. Every command that touches the store opens it first and returns the
 * error if that fails; changes are made with set or remove and then written by
 * save_connection_store. Reading refreshes the shared state from the store, while setting a mode
 * updates both. The setup-completed flag links the rest: set_connection_mode raises it,
 * reset_setup_completion clears it, and is_first_launch reports its opposite.
 */
#include "app/commands/connection/connection_commands.h"

#include "app/commands/connection/admin_policy.h"
#include "app/commands/connection/connection_log.h"
#include "app/commands/connection/store_access.h"
#include "app/state/connection_store.h"

namespace vq::app::commands::connection {

namespace keys = state::store_keys;

// The ordered type keeps the keys in the order they are added here.
nlohmann::ordered_json to_json(const ConnectionConfig& config) {
    nlohmann::ordered_json out;
    out["mode"] = state::connection_mode_text(config.mode);
    // Without a server the key is still written, as null, so a reader can count on it being there.
    out["server_config"] = config.server_config ? nlohmann::ordered_json{{"url", config.server_config->url}}
                                                : nlohmann::ordered_json(nullptr);
    out["lock_connection_mode"] = config.lock_connection_mode;
    out["require_sign_in"] = config.require_sign_in;
    out["cloud_only"] = config.cloud_only;
    out["local_processing_only"] = config.local_processing_only;
    return out;
}

std::expected<ConnectionConfig, std::string> get_connection_config(fw::StoreRegistry& registry,
                                                                   state::AppConnectionState& state) {
    auto store = open_connection_store(registry);
    if (!store) return std::unexpected(store.error());
    fw::Store& settings = **store;

    ConnectionConfig config;
    config.mode = state::read_connection_mode(settings);
    config.server_config = state::read_server_config(settings);
    config.lock_connection_mode = state::read_store_flag(settings, keys::kLockConnectionMode);
    // Only these three values are mirrored; the policy flags read below go back to the caller
    // without entering the shared state.
    state.update([&](state::ConnectionStateValues& values) {
        values.mode = config.mode;
        values.server_config = config.server_config;
        values.lock_connection_mode = config.lock_connection_mode;
    });
    config.require_sign_in = state::read_store_flag(settings, keys::kRequireSignIn);
    config.cloud_only = state::read_cloud_only(settings);
    config.local_processing_only = state::read_store_flag(settings, keys::kLocalProcessingOnly);
    return config;
}

std::expected<void, std::string> set_connection_mode(fw::StoreRegistry& registry,
                                                     state::AppConnectionState& state,
                                                     state::ConnectionMode mode,
                                                     const std::optional<state::ServerConfig>& server_config,
                                                     std::optional<bool> lock_connection_mode) {
    log_connection_info("Setting connection mode: " + std::string(state::connection_mode_name(mode)));
    auto store = open_connection_store(registry);
    if (!store) return std::unexpected(store.error());
    fw::Store& settings = **store;

    // The sign-in policy comes before the lock, so a refused call does not mark setup as done.
    if (auto refusal =
            admin_lock_message(state::read_store_flag(settings, keys::kRequireSignIn),
                               state::read_cloud_only(settings), mode, server_config.has_value())) {
        // Neither the shared state nor the store has been changed at this point.
        return std::unexpected(*refusal);
    }

    // A locked configuration turns the call into a success that changes only the setup flag. The
    // requested mode and server are ignored, and so is lock_connection_mode, so passing false here
    // does not unlock.
    if (state::read_store_flag(settings, keys::kLockConnectionMode)) {
        log_connection_warn(
            "set_connection_mode called while lock_connection_mode=true — preserving connection settings, "
            "but "
            "marking setup as completed");
        settings.set(keys::kSetupCompleted, true);
        return save_connection_store(settings);
    }

    state.update([&](state::ConnectionStateValues& values) {
        values.mode = mode;
        values.server_config = server_config;
        // An absent value means leave the lock as it is, which differs from false; the store write
        // below follows the same rule.
        if (lock_connection_mode) values.lock_connection_mode = *lock_connection_mode;
    });

    settings.set(keys::kConnectionMode, state::connection_mode_to_json(mode));
    if (server_config) {
        settings.set(keys::kServerConfig, state::server_config_to_json(*server_config));
    } else {
        // Removes the old entry, so that a later read does not pair the new mode with a server
        // from an earlier choice.
        settings.remove(keys::kServerConfig);
    }
    if (lock_connection_mode) settings.set(keys::kLockConnectionMode, *lock_connection_mode);
    // Saved together with the mode, so one save covers both the choice and the end of setup.
    settings.set(keys::kSetupCompleted, true);
    if (auto saved = save_connection_store(settings); !saved) return saved;

    log_connection_info("Connection mode saved successfully");
    return {};
}

std::expected<bool, std::string> is_first_launch(fw::StoreRegistry& registry) {
    auto store = open_connection_store(registry);
    if (!store) return std::unexpected(store.error());
    // True again after reset_setup_completion, so this means setup is not done rather than that
    // the app has never run.
    return !state::read_store_flag(**store, keys::kSetupCompleted);
}

// Clears only the flag; the stored mode, server and lock stay and are still returned by
// get_connection_config.
std::expected<void, std::string> reset_setup_completion(fw::StoreRegistry& registry) {
    log_connection_info("Resetting setup completion flag");
    auto store = open_connection_store(registry);
    if (!store) return std::unexpected(store.error());
    (*store)->set(keys::kSetupCompleted, false);
    if (auto saved = save_connection_store(**store); !saved) return saved;
    log_connection_info("Setup completion flag reset successfully");
    return {};
}

}  // namespace vq::app::commands::connection
