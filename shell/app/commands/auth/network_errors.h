#pragma once

#include <string>
#include <string_view>

#include "app/commands/auth/http_client.h"

namespace vq::app::commands::auth {

enum class SignInCallSite { HostedPasswordGrant, SelfHostedLogin, OAuthCodeExchange };

// "DNS resolution failed: Cannot resolve hostname. Check if the server URL is correct."
[[nodiscard]] std::string dns_failure_message();

// Logs a request that could not be sent and gives the text the sign-in fails with.
// login_url is used by the self-hosted login only (the refused and time-out texts).
[[nodiscard]] std::string describe_network_error(SignInCallSite site, const TransportFailure& failure,
                                                 std::string_view login_url = {});

}  // namespace vq::app::commands::auth
