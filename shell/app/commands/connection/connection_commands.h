#pragma once

#include <expected>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "app/state/connection_state.h"
#include "framework/plugins/store/store.h"

namespace vq::app::commands::connection {

// The answer of get_connection_config.
struct ConnectionConfig {
    state::ConnectionMode mode = state::ConnectionMode::SaaS;
    std::optional<state::ServerConfig> server_config;
    bool lock_connection_mode = false;
    bool require_sign_in = false;
    bool cloud_only = false;
    bool local_processing_only = false;
};

// The command's JSON answer, members in the order the front end documents:
// mode, server_config (null when none), lock_connection_mode, require_sign_in,
// cloud_only, local_processing_only.
[[nodiscard]] nlohmann::ordered_json to_json(const ConnectionConfig& config);

// Reads the stored settings and copies mode, server and lock into `state`.
// Errors: "Failed to access store: {}".
[[nodiscard]] std::expected<ConnectionConfig, std::string> get_connection_config(
    fw::StoreRegistry& registry, state::AppConnectionState& state);

// Chooses the connection mode, subject to the administrator's policy and lock.
// `server_config` absent means none (the stored one is removed);
// `lock_connection_mode` absent leaves the lock as it is. Answers null on success.
[[nodiscard]] std::expected<void, std::string> set_connection_mode(
    fw::StoreRegistry& registry, state::AppConnectionState& state, state::ConnectionMode mode,
    const std::optional<state::ServerConfig>& server_config, std::optional<bool> lock_connection_mode);

// True until setup_completed holds the JSON literal true.
[[nodiscard]] std::expected<bool, std::string> is_first_launch(fw::StoreRegistry& registry);

[[nodiscard]] std::expected<void, std::string> reset_setup_completion(fw::StoreRegistry& registry);

}  // namespace vq::app::commands::connection
