#pragma once

#include <expected>
#include <optional>
#include <string>
#include <string_view>

namespace vq::app::commands::auth {

// The hosted account service's answer to a password grant.
struct SupabaseUserMetadata {
    std::optional<std::string> full_name;
};

struct SupabaseUser {
    std::optional<std::string> email;
    std::optional<SupabaseUserMetadata> user_metadata;
};

struct SupabaseLoginResponse {
    std::string access_token;
    std::optional<std::string> refresh_token;
    SupabaseUser user;
};

// A self-hosted server's answer to a login.
struct SpringBootSession {
    std::string access_token;
};

struct SpringBootUser {
    std::string username;
    std::optional<std::string> email;
};

struct SpringBootLoginResponse {
    SpringBootSession session;
    SpringBootUser user;
};

// Strict readers of a whole 2xx answer body (object or array form; duplicates,
// a byte-order mark and trailing bytes refused). The error names the record
// expected, e.g. "struct SupabaseUser", with line and column.
[[nodiscard]] std::expected<SupabaseLoginResponse, std::string> parse_supabase_login_response(
    std::string_view body);
[[nodiscard]] std::expected<SpringBootLoginResponse, std::string> parse_spring_boot_login_response(
    std::string_view body);

}  // namespace vq::app::commands::auth
