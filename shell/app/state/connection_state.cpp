#include "app/state/connection_state.h"

#include <array>

#include "app/json/record_form.h"

namespace vq::app::state {
namespace {

// Indexed by the enumeration's value.
constexpr std::array<std::string_view, 3> kModeTexts = {"saas", "selfhosted", "local"};
constexpr std::array<std::string_view, 3> kModeNames = {"SaaS", "SelfHosted", "Local"};
constexpr std::array<json::RecordMember, 1> kServerConfigMembers = {{{"url"}}};

}  // namespace

std::string_view connection_mode_text(ConnectionMode mode) {
    return kModeTexts.at(static_cast<std::size_t>(mode));
}

std::string_view connection_mode_name(ConnectionMode mode) {
    return kModeNames.at(static_cast<std::size_t>(mode));
}

nlohmann::json connection_mode_to_json(ConnectionMode mode) {
    return std::string(connection_mode_text(mode));
}

std::expected<ConnectionMode, std::string> connection_mode_from_value(const nlohmann::json& value) {
    auto index = json::read_unit_variant(value, kModeTexts);
    if (!index) return std::unexpected(index.error());
    return static_cast<ConnectionMode>(*index);
}

nlohmann::json server_config_to_json(const ServerConfig& config) {
    return nlohmann::json{{"url", config.url}};
}

std::expected<ServerConfig, std::string> server_config_from_value(const nlohmann::json& value) {
    auto members = json::read_record(value, "ServerConfig", kServerConfigMembers);
    if (!members) return std::unexpected(members.error());
    const auto& url = (*members)[0];
    if (!url) return std::unexpected("missing field `url`");
    if (!url->is_string()) {
        return std::unexpected("invalid type: " + json::describe_value(*url) +
                               ", expected a string for member `url`");
    }
    return ServerConfig{url->get<std::string>()};
}

ConnectionStateValues AppConnectionState::snapshot() const {
    std::lock_guard lock(mutex_);
    return values_;
}

void AppConnectionState::update(const std::function<void(ConnectionStateValues&)>& change) {
    std::lock_guard lock(mutex_);
    change(values_);
}

}  // namespace vq::app::state
