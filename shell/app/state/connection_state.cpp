#include "app/state/connection_state.h"

#include <array>

#include "app/json/record_form.h"

namespace vq::app::state {
namespace {

constexpr json::UnitEnum<ConnectionMode, 3> kModes{{"saas", "selfhosted", "local"},
                                                   {"SaaS", "SelfHosted", "Local"}};
constexpr std::array<json::RecordMember, 1> kServerConfigMembers = {{{"url"}}};

}  // namespace

std::string_view connection_mode_text(ConnectionMode mode) {
    return kModes.text(mode);
}

std::string_view connection_mode_name(ConnectionMode mode) {
    return kModes.name(mode);
}

nlohmann::json connection_mode_to_json(ConnectionMode mode) {
    return std::string(kModes.text(mode));
}

std::expected<ConnectionMode, std::string> connection_mode_from_value(const nlohmann::json& value) {
    return kModes.from_value(value);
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
