#pragma once

#include <optional>
#include <string>

#include "app/state/connection_state.h"

namespace vq::app::commands::connection {

// The administrator's sign-in policy for a requested connection mode: the
// refusal text, or nothing when the mode may be chosen. Cloud-only refuses a
// self-hosted server whatever else holds; a sign-in requirement refuses local
// use and the hosted service without a server to sign in to.
[[nodiscard]] std::optional<std::string> admin_lock_message(bool require_sign_in, bool cloud_only,
                                                            state::ConnectionMode requested,
                                                            bool has_server_config);

}  // namespace vq::app::commands::connection
