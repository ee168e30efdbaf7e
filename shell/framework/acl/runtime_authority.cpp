/*
 * Decides which windows may call a plugin command, and which values the attached scopes let
 * through. Grants are filed under the command name, and a call is refused unless one of them has a
 * pattern matching the window's label. Scopes are a second step: command_scopes gathers them from
 * the matching grants, and scope_allows weighs a value against such a list.
 */
#include "framework/acl/runtime_authority.h"

#include <fnmatch.h>

#include <algorithm>

namespace vq::fw {

// Grants for the same command add up; none replaces an earlier one.
void RuntimeAuthority::grant(std::string command, Grant grant) {
    grants_[std::move(command)].push_back(std::move(grant));
}

void RuntimeAuthority::set_global_scope(std::string plugin, nlohmann::json scope) {
    // Unlike grants, a second scope for the same plugin replaces the first.
    global_scopes_[std::move(plugin)] = std::move(scope);
}

// A grant with an empty window list matches no window.
static bool window_matches(const Grant& grant, std::string_view label) {
    return std::any_of(grant.windows.begin(), grant.windows.end(),
                       [&](const std::string& pattern) { return glob_match(pattern, label); });
}

bool RuntimeAuthority::is_allowed(std::string_view command, std::string_view window_label) const {
    auto it = grants_.find(command);
    if (it == grants_.end()) return false;
    return std::any_of(it->second.begin(), it->second.end(),
                       [&](const Grant& grant) { return window_matches(grant, window_label); });
}

std::vector<nlohmann::json> RuntimeAuthority::command_scopes(std::string_view command,
                                                             std::string_view window_label) const {
    std::vector<nlohmann::json> scopes;
    auto it = grants_.find(command);
    if (it == grants_.end()) return scopes;
    for (const auto& grant : it->second) {
        // A matching grant with a null scope still allows the command but adds nothing here, so an
        // empty list does not mean the call is refused.
        if (window_matches(grant, window_label) && !grant.scope.is_null()) scopes.push_back(grant.scope);
    }
    return scopes;
}

const nlohmann::json& RuntimeAuthority::global_scope(std::string_view plugin) const {
    // Static, so that the returned reference outlives the call.
    static const nlohmann::json none = nullptr;
    auto it = global_scopes_.find(plugin);
    return it == global_scopes_.end() ? none : it->second;
}

std::size_t RuntimeAuthority::grant_count() const {
    std::size_t count = 0;
    for (const auto& [command, grants] : grants_) count += grants.size();
    return count;
}

std::vector<std::string> RuntimeAuthority::commands() const {
    std::vector<std::string> names;
    names.reserve(grants_.size());
    // The map iterates by key, so the names come out sorted.
    for (const auto& [command, grants] : grants_) names.push_back(command);
    return names;
}

bool glob_match(std::string_view pattern, std::string_view text) {
    // fnmatch needs terminated strings; without FNM_PATHNAME and FNM_PERIOD a
    // star also crosses "/" and matches leading dots, which the scopes rely on.
    return fnmatch(std::string(pattern).c_str(), std::string(text).c_str(), 0) == 0;
}

static bool any_entry_matches(const nlohmann::json& entries, std::string_view key, std::string_view value) {
    if (!entries.is_array()) return false;
    return std::any_of(entries.begin(), entries.end(), [&](const nlohmann::json& entry) {
        // On an entry that is not an object find returns end(), so a bare string in the list
        // matches nothing.
        auto field = entry.find(key);
        return field != entry.end() && field->is_string() && glob_match(field->get<std::string>(), value);
    });
}

bool scope_allows(const std::vector<nlohmann::json>& scopes, std::string_view key, std::string_view value) {
    bool allowed = false;
    for (const auto& scope : scopes) {
        if (!scope.is_object()) continue;
        if (auto deny = scope.find("deny"); deny != scope.end() && any_entry_matches(*deny, key, value))
            return false;
        if (auto allow = scope.find("allow"); allow != scope.end() && any_entry_matches(*allow, key, value)) {
            allowed = true;
        }
    }
    return allowed;
}

}  // namespace vq::fw
