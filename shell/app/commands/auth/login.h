#pragma once

#include <chrono>
#include <expected>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

namespace vq::app::commands::auth {

struct LoginArgs {
    std::string server_url;
    std::string username;
    std::string password;
    std::optional<std::string> mfa_code;
    std::string supabase_key;
    std::string saas_server_url;
};

struct LoginResult {
    std::string token;
    std::string username;
    std::optional<std::string> email;
    std::optional<std::string> refresh_token;
};

// {"token", "username", "email", "refresh_token"}, absent values as null.
[[nodiscard]] nlohmann::ordered_json to_json(const LoginResult& result);

struct LoginOptions {
    std::chrono::milliseconds timeout{30000};
};

// Password sign-in: the hosted account service's password grant when serverUrl
// names saasServerUrl (trailing "/" aside), else a self-hosted server's login.
// One request; nothing stored. Fails with the text the user is shown.
[[nodiscard]] std::expected<LoginResult, std::string> login_impl(const LoginArgs& args,
                                                                 const LoginOptions& options = {});

}  // namespace vq::app::commands::auth
