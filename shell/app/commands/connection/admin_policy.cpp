/*
 * Turns the policy flags and a requested mode into a refusal or nothing; the cloud-only rule comes
 * first, so it holds even when sign-in is not required.
 */
#include "app/commands/connection/admin_policy.h"

namespace vq::app::commands::connection {

std::optional<std::string> admin_lock_message(bool require_sign_in, bool cloud_only,
                                              state::ConnectionMode requested, bool has_server_config) {
    using state::ConnectionMode;
    if (cloud_only && requested == ConnectionMode::SelfHosted) {
        return "Your administrator requires Tarnwell Cloud sign-in";
    }
    if (!require_sign_in) return std::nullopt;
    // SelfHosted passes here even without a server config.
    if (requested == ConnectionMode::Local || (requested == ConnectionMode::SaaS && !has_server_config)) {
        return "Your administrator requires sign-in before using this app";
    }
    return std::nullopt;
}

}  // namespace vq::app::commands::connection
