#pragma once

#include <expected>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "framework/plugins/store/store.h"

namespace vq::app::commands::auth {

struct UserInfo {
    std::string username;
    std::optional<std::string> email;

    bool operator==(const UserInfo&) const = default;
};

// The answered form: {"username": ..., "email": text or null}, in that order.
[[nodiscard]] nlohmann::ordered_json user_info_to_json(const UserInfo& info);

// Reads a stored value: an object with "username" (and optionally "email"), or
// the array [username, email-or-null]. Anything else is a failure with a description.
[[nodiscard]] std::expected<UserInfo, std::string> user_info_from_value(const nlohmann::json& value);

std::expected<void, std::string> save_user_info(vq::fw::StoreRegistry& stores, const UserInfo& info);
std::expected<std::optional<UserInfo>, std::string> get_user_info(vq::fw::StoreRegistry& stores);
std::expected<void, std::string> clear_user_info(vq::fw::StoreRegistry& stores);

}  // namespace vq::app::commands::auth
