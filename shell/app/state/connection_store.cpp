/*
 * Turns raw JSON values from an open settings store into typed settings, with a default in place
 * of every absent or malformed value. The mode and server readers hand the value to a converter
 * and drop its failure.
 */
#include "app/state/connection_store.h"

namespace vq::app::state {
namespace {

bool is_literal_true(const std::optional<nlohmann::json>& value) {
    // The type check comes first because get<bool>() throws on JSON that is not a boolean.
    return value && value->is_boolean() && value->get<bool>();
}

}  // namespace

bool read_store_flag(fw::Store& store, const std::string& key) {
    return is_literal_true(store.get(key));
}

bool read_cloud_only(fw::Store& store) {
    auto cloud_only = store.get(store_keys::kCloudOnly);
    return cloud_only ? is_literal_true(cloud_only) : read_store_flag(store, store_keys::kSaasOnly);
}

ConnectionMode read_connection_mode(fw::Store& store) {
    auto value = store.get(store_keys::kConnectionMode);
    if (!value) return ConnectionMode::SaaS;
    return connection_mode_from_value(*value).value_or(ConnectionMode::SaaS);
}

std::optional<ServerConfig> read_server_config(fw::Store& store) {
    auto value = store.get(store_keys::kServerConfig);
    if (!value) return std::nullopt;
    auto config = server_config_from_value(*value);
    if (!config) return std::nullopt;
    return *config;
}

bool read_login_agreement_enabled(fw::StoreRegistry& registry) {
    auto store = registry.open(kConnectionStoreName);
    // Both dereferences run only after a successful open: one unwraps the result, the other the
    // handle.
    return store && read_store_flag(**store, store_keys::kLoginAgreementEnabled);
}

}  // namespace vq::app::state
