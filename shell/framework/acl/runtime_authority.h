#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

namespace vq::fw {

// One permission entry naming a plugin command: the window labels it is granted to
// (glob patterns) and the scope it carries ({"allow": [...], "deny": [...]}, or null).
struct Grant {
    std::vector<std::string> windows;
    nlohmann::json scope = nullptr;
};

// Decides which plugin commands a window may call and with which scopes. The
// application's own commands never pass through here.
class RuntimeAuthority {
  public:
    void grant(std::string command, Grant grant);
    void set_global_scope(std::string plugin, nlohmann::json scope);

    [[nodiscard]] bool is_allowed(std::string_view command, std::string_view window_label) const;

    // The scopes of the grants that let this window call the command.
    [[nodiscard]] std::vector<nlohmann::json> command_scopes(std::string_view command,
                                                             std::string_view window_label) const;
    // The plugin-wide scope, or null.
    [[nodiscard]] const nlohmann::json& global_scope(std::string_view plugin) const;

    [[nodiscard]] std::size_t command_count() const { return grants_.size(); }
    [[nodiscard]] std::size_t grant_count() const;
    [[nodiscard]] std::vector<std::string> commands() const;

  private:
    std::map<std::string, std::vector<Grant>, std::less<>> grants_;
    std::map<std::string, nlohmann::json, std::less<>> global_scopes_;
};

// Shell-style glob: "*" matches any run of characters (slashes included), "?" one.
[[nodiscard]] bool glob_match(std::string_view pattern, std::string_view text);

// Whether a value is allowed by a list of scopes: some "allow" entry's `key`
// pattern matches and no "deny" entry's does.
[[nodiscard]] bool scope_allows(const std::vector<nlohmann::json>& scopes, std::string_view key,
                                std::string_view value);

}  // namespace vq::fw
