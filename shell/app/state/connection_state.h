#pragma once

#include <expected>
#include <functional>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace vq::app::state {

// Which kind of PDF server the front end works with.
enum class ConnectionMode { SaaS, SelfHosted, Local };

// The stored and transferred form: "saas", "selfhosted", "local".
[[nodiscard]] std::string_view connection_mode_text(ConnectionMode mode);
// The form log lines print: "SaaS", "SelfHosted", "Local".
[[nodiscard]] std::string_view connection_mode_name(ConnectionMode mode);
[[nodiscard]] nlohmann::json connection_mode_to_json(ConnectionMode mode);
// A stored value or command argument: the text (letter case counts) or {"<text>": null}.
[[nodiscard]] std::expected<ConnectionMode, std::string> connection_mode_from_value(
    const nlohmann::json& value);

// The address of a self-hosted server.
struct ServerConfig {
    std::string url;
    friend bool operator==(const ServerConfig&, const ServerConfig&) = default;
};

// {"url": text}
[[nodiscard]] nlohmann::json server_config_to_json(const ServerConfig& config);
// An object whose "url" is a string (other members ignored) or an array of exactly
// one string. Callers treat a failure as "no server configured".
[[nodiscard]] std::expected<ServerConfig, std::string> server_config_from_value(const nlohmann::json& value);

struct ConnectionStateValues {
    std::optional<ServerConfig> server_config;
    bool lock_connection_mode = false;
    ConnectionMode mode = ConnectionMode::SaaS;
};

// The in-memory mirror of the connection settings, shared by the connection
// commands, provisioning and the server start. It is not loaded from the store:
// it holds its initial values until one of the writers runs. The lock is held
// only for the copy in or out, never around store work.
class AppConnectionState {
  public:
    [[nodiscard]] ConnectionStateValues snapshot() const;
    void update(const std::function<void(ConnectionStateValues&)>& change);

  private:
    mutable std::mutex mutex_;
    ConnectionStateValues values_;
};

}  // namespace vq::app::state
