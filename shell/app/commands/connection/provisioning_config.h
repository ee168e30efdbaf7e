#pragma once

#include <expected>
#include <optional>
#include <string>
#include <string_view>

#include "app/commands/connection/update_mode.h"

namespace vq::app::commands::connection {

// What an administrator's provisioning file asks for. Every member is optional;
// a null member counts as absent.
struct ProvisioningConfig {
    std::optional<std::string> server_url;
    std::optional<bool> lock_connection_mode;
    std::optional<bool> require_sign_in;
    std::optional<bool> cloud_only;  // also accepted under its earlier name saasOnly
    std::optional<bool> local_processing_only;
    std::optional<bool> login_agreement_enabled;
    std::optional<UpdateMode> update_mode;
};

// The file's text: one JSON object (serverUrl, lockConnectionMode, requireSignIn,
// cloudOnly or saasOnly, localProcessingOnly, loginAgreementEnabled, updateMode;
// other members ignored) or an array of exactly those seven values in that order.
// A member given twice, under one name or both, is an error; so is a wrongly typed one.
[[nodiscard]] std::expected<ProvisioningConfig, std::string> parse_provisioning_config(std::string_view text);

}  // namespace vq::app::commands::connection
