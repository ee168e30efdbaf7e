/*
 * Decides who handles a call and rejects it when nobody may or does. The page's origin is checked
 * first, then the authority for plugin: names, and only then is the call offered to a handler. A
 * handler that returns true has taken over the answer; false falls through to the final rejection.
 */
#include "framework/ipc/command_router.h"

#include <fmt/format.h>

namespace vq::fw {

bool is_app_origin_url(std::string_view url) {
    if (!url.starts_with(kAppOrigin)) return false;
    auto rest = url.substr(kAppOrigin.size());
    return rest.empty() || rest.front() == '/' || rest.front() == '?' || rest.front() == '#';
}

std::optional<std::pair<std::string, std::string>> split_plugin_command(std::string_view command) {
    constexpr std::string_view prefix = "plugin:";
    if (!command.starts_with(prefix)) return std::nullopt;
    auto rest = command.substr(prefix.size());
    auto bar = rest.find('|');
    if (bar == std::string_view::npos || bar == 0 || bar + 1 == rest.size()) return std::nullopt;
    return std::pair{std::string(rest.substr(0, bar)), std::string(rest.substr(bar + 1))};
}

void CommandRouter::route(Invocation invocation, const Responder& responder) const {
    const std::string name = invocation.command;
    if (!is_app_origin_url(invocation.url)) {
        responder.reject(fmt::format("Command {} not allowed from origin of {}", name, invocation.url));
        return;
    }
    if (name.starts_with("plugin:")) {
        // Without an authority no plugin command passes. The check takes the whole name and comes
        // before the split.
        if (authority == nullptr || !authority->is_allowed(name, invocation.window_label)) {
            responder.reject(fmt::format("Command {} not allowed by ACL", name));
            return;
        }
        auto parts = split_plugin_command(name);
        if (parts) {
            invocation.plugin_command = parts->second;
            if (plugin_call && plugin_call(parts->first, invocation, responder)) return;
        }
    } else if (app_call && app_call(invocation, responder)) {
        return;
    }
    responder.reject(fmt::format("Command {} not found", name));
}

}  // namespace vq::fw
