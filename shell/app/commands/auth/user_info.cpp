/*
 * Keeps a user's name and optional email under one key of a JSON store file and converts them to
 * and from JSON. Saving and clearing open the store, change that key and then save the store.
 * Reading passes the stored value through the same conversion that other callers can use, which
 * accepts an object or a two-element array. Store failures come back as error text, while a stored
 * value of the wrong shape reads as no user.
 */
#include "app/commands/auth/user_info.h"

#include "app/commands/auth/auth_log.h"
#include "app/json/record_form.h"

namespace vq::app::commands::auth {
namespace {

using vq::app::json::invalid_type;

constexpr const char* kStoreFile = "connection.json";
constexpr const char* kKey = "user_info";

// The outer result tells whether the type was acceptable, the inner optional whether there is an
// email. Null succeeds with no email, a string succeeds as it is, and a number such as 5 is an
// error.
std::expected<std::optional<std::string>, std::string> read_email(const nlohmann::json& value) {
    if (value.is_null()) return std::optional<std::string>{};
    if (value.is_string()) return std::optional<std::string>{value.get<std::string>()};
    return std::unexpected(invalid_type(value, "a string"));
}

// Unknown members are ignored and email may be absent, but username is required. Members are
// visited in sorted order, so {"email": 5} reports the email's type, not the missing username.
std::expected<UserInfo, std::string> from_object(const nlohmann::json& value) {
    UserInfo info;
    bool has_username = false;
    for (const auto& [name, member] : value.items()) {
        if (name == "username") {
            if (!member.is_string()) return std::unexpected(invalid_type(member, "a string"));
            info.username = member.get<std::string>();
            has_username = true;
        } else if (name == "email") {
            auto email = read_email(member);
            if (!email) return std::unexpected(email.error());
            info.email = *email;
        }
    }
    if (!has_username) return std::unexpected(std::string("missing field `username`"));
    return info;
}

// Elements are checked in turn before any surplus: [5] reports a type, ["a"] reports length 1, and
// ["a", null, 1] reports length 3. Unlike in the object form, the email must be present, if only
// as null.
std::expected<UserInfo, std::string> from_array(const nlohmann::json& value) {
    if (value.empty())
        return std::unexpected(std::string("invalid length 0, expected struct UserInfo with 2 elements"));
    if (!value[0].is_string()) return std::unexpected(invalid_type(value[0], "a string"));
    UserInfo info{value[0].get<std::string>(), std::nullopt};
    if (value.size() < 2)
        return std::unexpected(std::string("invalid length 1, expected struct UserInfo with 2 elements"));
    auto email = read_email(value[1]);
    if (!email) return std::unexpected(email.error());
    info.email = *email;
    if (value.size() > 2) {
        return std::unexpected("invalid length " + std::to_string(value.size()) +
                               ", expected fewer elements in array");
    }
    return info;
}

}  // namespace

// The ordered type keeps insertion order, so username comes out before email, and a missing email
// is written as null instead of being left out.
nlohmann::ordered_json user_info_to_json(const UserInfo& info) {
    nlohmann::ordered_json out;
    out["username"] = info.username;
    out["email"] = info.email ? nlohmann::ordered_json(*info.email) : nlohmann::ordered_json(nullptr);
    return out;
}

std::expected<UserInfo, std::string> user_info_from_value(const nlohmann::json& value) {
    if (value.is_object()) return from_object(value);
    if (value.is_array()) return from_array(value);
    return std::unexpected(invalid_type(value, "struct UserInfo"));
}

std::expected<void, std::string> save_user_info(vq::fw::StoreRegistry& stores, const UserInfo& info) {
    auto store = stores.open(kStoreFile);
    if (!store) return std::unexpected("Failed to access store: " + store.error());
    // Stored with sorted members and email always present (null when there is none).
    nlohmann::json stored = {{"email", info.email ? nlohmann::json(*info.email) : nlohmann::json(nullptr)},
                             {"username", info.username}};
    (*store)->set(kKey, std::move(stored));
    // By now the opened store already holds the new value, and a failed save does not put the old
    // one back.
    if (auto saved = (*store)->save(); !saved)
        return std::unexpected("Failed to save store: " + saved.error());
    return {};
}

std::expected<std::optional<UserInfo>, std::string> get_user_info(vq::fw::StoreRegistry& stores) {
    auth_log(AuthLogLevel::Debug, "Retrieving user info");
    auto store = stores.open(kStoreFile);
    if (!store) return std::unexpected("Failed to access store: " + store.error());
    auto value = (*store)->get(kKey);
    if (!value) return std::optional<UserInfo>{};
    auto info = user_info_from_value(*value);
    // The conversion error is dropped on purpose of the return type: callers see an empty optional
    // both for a missing key and for a malformed value.
    if (!info) return std::optional<UserInfo>{};
    return std::optional<UserInfo>{*info};
}

std::expected<void, std::string> clear_user_info(vq::fw::StoreRegistry& stores) {
    auto store = stores.open(kStoreFile);
    if (!store) return std::unexpected("Failed to access store: " + store.error());
    (*store)->remove(kKey);
    // Saved whether or not the key was there, so clearing twice goes through the same steps and
    // can fail in the same ways.
    if (auto saved = (*store)->save(); !saved)
        return std::unexpected("Failed to save store: " + saved.error());
    return {};
}

}  // namespace vq::app::commands::auth
