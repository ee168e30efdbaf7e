#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "framework/acl/runtime_authority.h"
#include "framework/ipc/invocation.h"
#include "framework/ipc/responder.h"

namespace vq::fw {

inline constexpr std::string_view kAppOrigin = "tauri://localhost";

// Whether a page address belongs to the application's own origin.
[[nodiscard]] bool is_app_origin_url(std::string_view url);

// "plugin:fs|read_file" -> {"fs", "read_file"}; nothing for other names.
[[nodiscard]] std::optional<std::pair<std::string, std::string>> split_plugin_command(
    std::string_view command);

// Sends each call where it belongs: calls from other origins are refused; plugin
// commands are checked against the capability by window label and go to their
// plugin; every other name goes to the application's handler.
struct CommandRouter {
    const RuntimeAuthority* authority = nullptr;
    // Offers a plugin call to the plugin of that name; false when there is none or it declines.
    std::function<bool(std::string_view plugin, Invocation&, const Responder&)> plugin_call;
    // The application's own commands; false when the name is not one of them.
    std::function<bool(Invocation&, const Responder&)> app_call;

    void route(Invocation invocation, const Responder& responder) const;
};

}  // namespace vq::fw
