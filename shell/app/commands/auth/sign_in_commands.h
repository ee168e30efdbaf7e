#pragma once

#include <expected>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>

#include "app/commands/auth/login.h"
#include "app/commands/auth/oauth.h"

namespace vq::app::commands::auth {

using CommandAnswer = std::expected<nlohmann::ordered_json, std::string>;

// Arguments taken from the call's JSON object in the command's order; the first
// missing or mistyped one gives "invalid args `<key>` for command `<command>`: <reason>".
[[nodiscard]] std::expected<LoginArgs, std::string> login_args_from_json(const nlohmann::json& args);
[[nodiscard]] std::expected<OAuthLoginArgs, std::string> oauth_login_args_from_json(
    const nlohmann::json& args);

// The command "login": the LoginResult as JSON, or the failure text unchanged.
[[nodiscard]] CommandAnswer login_command(const nlohmann::json& args, const LoginOptions& options = {});

// The command "start_oauth_login", blocking until the sign-in ends.
[[nodiscard]] CommandAnswer start_oauth_login_command(const nlohmann::json& args,
                                                      const OAuthOptions& options = {});

// Runs start_oauth_login_command on a thread of its own, so that the wait for
// the browser occupies no worker of the asynchronous runtime, and hands the
// answer to done on that thread.
void start_oauth_login_on_own_thread(nlohmann::json args, std::function<void(CommandAnswer)> done,
                                     OAuthOptions options = {});

}  // namespace vq::app::commands::auth
