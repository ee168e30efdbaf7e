/*
 * Builds the table of plugin commands that the application's windows may call. The lists are plain
 * data: build_capability() walks the grouped table, then the window commands, and passes each
 * plugin and command pair to grant_once(), which forms the full name and attaches the window
 * patterns. A third list adds a second grant for some commands, and the opener's link patterns go
 * in last as a scope of the whole plugin. Of the single commands, only the HTTP fetch is granted
 * with a scope.
 */
#include <array>
#include <string_view>

#include "app/manifest/manifest.h"

namespace vq::app::manifest {

namespace {

// One plugin's commands, without the "plugin:" prefix. The views own no text, so entries must be
// string literals or other data that lives as long as the table.
struct PluginGrants {
    std::string_view plugin;
    std::vector<std::string_view> commands;
};

// Every plugin command the pages may call, by plugin.
const std::array<PluginGrants, 16> kGrants{{
    {"app",
     {"bundle_type", "identifier", "name", "register_listener", "remove_listener", "tauri_version",
      "version"}},
    {"dialog", {"message", "open", "save"}},
    {"event", {"emit", "emit_to", "listen", "unlisten"}},
    // Only what the front end calls: reading the files handed over to it.
    {"fs", {"read_file", "stat"}},
    {"http", {"fetch", "fetch_cancel", "fetch_cancel_body", "fetch_read_body", "fetch_send"}},
    {"image", {"from_bytes", "from_path", "new", "rgba", "size"}},
    {"menu",
     {"append",
      "create_default",
      "get",
      "insert",
      "is_checked",
      "is_enabled",
      "items",
      "new",
      "popup",
      "prepend",
      "remove",
      "remove_at",
      "set_accelerator",
      "set_as_app_menu",
      "set_as_help_menu_for_nsapp",
      "set_as_window_menu",
      "set_as_windows_menu_for_nsapp",
      "set_checked",
      "set_enabled",
      "set_icon",
      "set_text",
      "text"}},
    {"notification", {"is_permission_granted", "notify", "request_permission"}},
    {"opener", {"open_url", "reveal_item_in_dir"}},
    {"path",
     {"basename", "dirname", "extname", "is_absolute", "join", "normalize", "resolve", "resolve_directory"}},
    {"resources", {"close"}},
    {"shell", {"open"}},
    {"tray",
     {"get_by_id", "new", "remove_by_id", "set_icon", "set_icon_as_template", "set_menu",
      "set_show_menu_on_left_click", "set_temp_dir_path", "set_title", "set_tooltip", "set_visible"}},
    {"updater", {"check", "download", "download_and_install", "install"}},
    {"webview", {"get_all_webviews", "internal_toggle_devtools", "webview_position", "webview_size"}},
    {"window-state", {"filename", "restore_state", "save_window_state"}},
}};

// The window group is listed apart: it is the longest.
const std::vector<std::string_view> kWindowCommands{"available_monitors",
                                                    "close",
                                                    "current_monitor",
                                                    "cursor_position",
                                                    "destroy",
                                                    "get_all_windows",
                                                    "inner_position",
                                                    "inner_size",
                                                    "internal_toggle_maximize",
                                                    "is_always_on_top",
                                                    "is_closable",
                                                    "is_decorated",
                                                    "is_enabled",
                                                    "is_focused",
                                                    "is_fullscreen",
                                                    "is_maximizable",
                                                    "is_maximized",
                                                    "is_minimizable",
                                                    "is_minimized",
                                                    "is_resizable",
                                                    "is_visible",
                                                    "minimize",
                                                    "monitor_from_point",
                                                    "outer_position",
                                                    "outer_size",
                                                    "primary_monitor",
                                                    "scale_factor",
                                                    "set_title",
                                                    "start_dragging",
                                                    "theme",
                                                    "title",
                                                    "toggle_maximize"};

// Commands that two permissions name, and so are granted twice.
const std::vector<std::string_view> kGrantedTwice{"plugin:app|name",
                                                  "plugin:dialog|message",
                                                  "plugin:dialog|open",
                                                  "plugin:dialog|save",
                                                  "plugin:http|fetch",
                                                  "plugin:http|fetch_cancel",
                                                  "plugin:http|fetch_read_body",
                                                  "plugin:http|fetch_send",
                                                  "plugin:updater|check",
                                                  "plugin:updater|download",
                                                  "plugin:updater|download_and_install",
                                                  "plugin:updater|install",
                                                  "plugin:window|internal_toggle_maximize",
                                                  "plugin:window|is_maximized"};

// Wraps URL patterns in the JSON shape used for scopes: mailto:* and tel:* give {"allow": [{"url":
// "mailto:*"}, {"url": "tel:*"}]}. The JSON value copies the text, so the views need to live only
// during the call.
nlohmann::json url_scope(std::initializer_list<std::string_view> urls) {
    nlohmann::json allow = nlohmann::json::array();
    // The doubled braces make an object with the key url; a single pair would append a two-element
    // array instead.
    for (auto url : urls) allow.push_back({{"url", url}});
    return {{"allow", allow}};
}

// Built on the first call and returned by reference afterwards; the grant takes its own copy. The
// list holds five rows of four patterns, and the manifest test expects exactly 20, so the two
// change together.
const nlohmann::json& http_fetch_scope() {
    static const nlohmann::json scope = url_scope({
        "http://*",           "http://*:*",           "https://*",           "https://*:*",
        "http://192.168.*.*", "http://192.168.*.*:*", "https://192.168.*.*", "https://192.168.*.*:*",
        "http://10.*.*.*",    "http://10.*.*.*:*",    "https://10.*.*.*",    "https://10.*.*.*:*",
        "http://172.16.*.*",  "http://172.16.*.*:*",  "https://172.16.*.*",  "https://172.16.*.*:*",
        "http://localhost:*", "https://localhost:*",  "http://127.0.0.1:*",  "https://127.0.0.1:*",
    });
    return scope;
}

// Forms the name that commands are granted and routed under: fs and read_file give
// plugin:fs|read_file.
std::string command_name(std::string_view plugin, std::string_view command) {
    return "plugin:" + std::string(plugin) + "|" + std::string(command);
}

// Adds one grant for the window patterns main and main-*, so a window labelled main-7 is covered
// and one labelled viewer is not.
void grant_once(vq::fw::RuntimeAuthority& authority, std::string_view plugin, std::string_view command) {
    // The fs grants carry no path pattern: they reach only the files the shell
    // handed over to the pages (the application's FsScope).
    vq::fw::Grant grant{kWindowPatterns, nullptr};
    // Only fetch gets the URL scope; fetch_send, fetch_read_body and the other http commands stay
    // without one. It has to be set before the grant is moved away below.
    if (plugin == "http" && command == "fetch") grant.scope = http_fetch_scope();
    authority.grant(command_name(plugin, command), std::move(grant));
}

}  // namespace

// Returns a complete new authority on each call. A plugin command missing from the lists is
// refused even to the main window, so a page that needs another one needs an entry here, and the
// counts in the manifest test change with it.
vq::fw::RuntimeAuthority build_capability() {
    vq::fw::RuntimeAuthority authority;
    for (const auto& group : kGrants) {
        for (auto command : group.commands) grant_once(authority, group.plugin, command);
    }
    for (auto command : kWindowCommands) grant_once(authority, "window", command);
    // These names are already complete, so they bypass grant_once(), which would prefix them
    // again. Each must also appear in the lists above, or it would become a newly granted command
    // instead of a second grant.
    for (auto name : kGrantedTwice) {
        // The second permission naming a command carries no scope of its own.
        authority.grant(std::string(name), vq::fw::Grant{kWindowPatterns, nullptr});
    }
    // Links are limited for the whole plugin, since open_url itself is granted without a scope. A
    // file: URL matches none of the four patterns and is refused.
    authority.set_global_scope("opener", url_scope({"mailto:*", "tel:*", "http://*", "https://*"}));
    return authority;
}

}  // namespace vq::app::manifest
