/*
 * Opens addresses outside the web view when a page asks for it. The injected script turns
 * qualifying clicks into the open_url command, the plugin checks the address against the command's
 * scopes together with the opener's global scope, and an accepted address loses its mail
 * attachment fields before it goes to the user's program. Opening is a function of its own that
 * checks no scope, so its callers must do that first.
 */
#include "framework/plugins/opener/opener_plugin.h"

#include <fmt/format.h>
#include <gio/gio.h>

#include "framework/acl/runtime_authority.h"
#include "framework/app/app_handle.h"
#include "framework/ipc/command_args.h"
#include "platform/process/user_cache.h"

namespace vq::fw {

namespace {

// A primary-button click, without Meta or Alt and not handled by the page, on a
// link that opens a new tab (target "_blank", or Ctrl/Shift held) to a web, mail
// or phone address goes to the system instead of the web view.
constexpr const char* kClickScript = R"JS((function () {
  if (window.__VQ_OPENER_CLICKS__) return;
  window.__VQ_OPENER_CLICKS__ = true;
  window.addEventListener('click', function (event) {
    if (event.defaultPrevented || event.button !== 0 || event.metaKey || event.altKey) return;
    const link = event.composedPath().find(function (node) {
      return node instanceof Element && node.tagName === 'A' && node.hasAttribute('href');
    });
    if (!link) return;
    if (!(link.target === '_blank' || event.ctrlKey || event.shiftKey)) return;
    let url;
    try {
      url = new URL(link.href, window.location.href);
    } catch (_) {
      return;
    }
    if (!['http:', 'https:', 'mailto:', 'tel:'].includes(url.protocol)) return;
    event.preventDefault();
    window.__TAURI_INTERNALS__.invoke('plugin:opener|open_url', { url: url.toString() });
  });
})();
)JS";

class OpenerPlugin final : public Plugin {
  public:
    [[nodiscard]] std::string_view name() const override { return "opener"; }
    [[nodiscard]] std::optional<std::string> page_script() const override { return kClickScript; }

    bool handle_command(AppHandle& app, Invocation& call, const Responder& responder) override {
        if (call.plugin_command != "open_url") return false;
        auto url = required_string(call, "url");
        if (!url) {
            responder.reject(url.error());
            return true;
        }
        auto scopes = app.context().authority.command_scopes(call.command, call.window_label);
        // Null means that there is no global scope, and it must not end up in the list as if it
        // were an entry.
        if (const auto& global = app.context().authority.global_scope("opener"); !global.is_null()) {
            scopes.push_back(global);
        }
        if (!opener_allows_url(scopes, *url)) {
            responder.reject(fmt::format("Not allowed to open url {}", *url));
            return true;
        }
        open_with_default_handler(*url, responder);
        return true;
    }
};

}  // namespace

bool opener_allows_url(const std::vector<nlohmann::json>& scopes, std::string_view url) {
    return scope_allows(scopes, "url", url);
}

std::string without_mail_attachments(std::string_view uri) {
    const auto query = uri.find('?');
    // Only a mailto address with a query can carry such fields. The scheme is compared without
    // regard to case, so MAILTO: is handled too.
    if (query == std::string_view::npos || g_ascii_strncasecmp(uri.data(), "mailto:", 7) != 0) {
        return std::string(uri);
    }
    std::string kept;
    std::string_view rest = uri.substr(query + 1);
    // For mailto:me?subject=Hi&Attach=f&body=Yo the loop keeps subject=Hi behind "?", drops
    // Attach=f and keeps body=Yo behind "&", which gives mailto:me?subject=Hi&body=Yo.
    for (;;) {
        const auto end = rest.find('&');
        const std::string_view field = rest.substr(0, end);
        // The name as the mail client reads it: unescaped, any case. One that will not
        // unescape (an escaped NUL) is dropped too.
        const std::string escaped(field.substr(0, field.find('=')));
        gchar* name = g_uri_unescape_string(escaped.c_str(), nullptr);
        // g_strstrip trims the name in place, so the second comparison sees the trimmed name as
        // well and has to stay after the first.
        const bool attaches = name == nullptr || g_ascii_strcasecmp(g_strstrip(name), "attach") == 0 ||
                              g_ascii_strcasecmp(name, "attachment") == 0;
        g_free(name);
        if (!field.empty() && !attaches) {
            kept += kept.empty() ? "?" : "&";
            // The field is copied in its escaped form; the unescaped name serves only for the
            // comparison.
            kept += field;
        }
        // The last field has no "&" behind it. This test must come before the prefix is removed:
        // npos + 1 wraps to 0, nothing would be removed and the loop would not end.
        if (end == std::string_view::npos) break;
        rest.remove_prefix(end + 1);
    }
    // When no field was kept, the "?" disappears along with the query.
    return std::string(uri.substr(0, query)) + kept;
}

void open_with_default_handler(const std::string& uri, const Responder& responder) {
    if (auto opened = platform::open_with_user_program(without_mail_attachments(uri)); !opened) {
        responder.reject(fmt::format("Failed to open {}: {}", uri,
                                     opened.error().empty() ? "unknown error" : opened.error()));
        return;
    }
    responder.resolve(nullptr);
}

std::unique_ptr<Plugin> make_opener_plugin() {
    return std::make_unique<OpenerPlugin>();
}

}  // namespace vq::fw
