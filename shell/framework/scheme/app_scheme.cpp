#include "framework/scheme/app_scheme.h"

#include <libsoup/soup.h>

#include <cstring>
#include <string>

#include "framework/app/app_core.h"
#include "framework/app/context.h"
#include "framework/assets/asset_resolver.h"
#include "framework/ipc/command_router.h"

namespace vq::fw {

namespace {

constexpr const char* kScheme = "tauri";

template <class Buffer>
GInputStream* stream_owning(Buffer buffer) {
    auto* owned = new Buffer(std::move(buffer));
    GBytes* bytes = g_bytes_new_with_free_func(
        owned->data(), owned->size(), [](gpointer data) { delete static_cast<Buffer*>(data); }, owned);
    GInputStream* stream = g_memory_input_stream_new_from_bytes(bytes);
    g_bytes_unref(bytes);
    return stream;
}

template <class Buffer>
void finish(WebKitURISchemeRequest* request, const std::string& policy, int status, const char* content_type,
            Buffer body) {
    const auto size = static_cast<gint64>(body.size());
    GInputStream* stream = stream_owning(std::move(body));
    WebKitURISchemeResponse* response = webkit_uri_scheme_response_new(stream, size);
    webkit_uri_scheme_response_set_status(response, static_cast<guint>(status), nullptr);
    webkit_uri_scheme_response_set_content_type(response, content_type);
    // Module scripts and fetches are CORS requests even from the application's own pages.
    SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
    soup_message_headers_append(headers, "Access-Control-Allow-Origin", std::string(kAppOrigin).c_str());
    // Headers given here replace all others, so the type is repeated for the page's fetch.
    soup_message_headers_append(headers, "Content-Type", content_type);
    // On every answer: a worker's policy is the one its own script came with.
    if (!policy.empty()) soup_message_headers_append(headers, "Content-Security-Policy", policy.c_str());
    webkit_uri_scheme_response_set_http_headers(response, headers);  // takes ownership
    webkit_uri_scheme_request_finish_with_response(request, response);
    g_object_unref(response);
    g_object_unref(stream);
}

std::string unescape(const char* text) {
    gchar* plain = g_uri_unescape_string(text, nullptr);
    if (plain == nullptr) return {};
    std::string out(plain);
    g_free(plain);
    return out;
}

void serve_asset_request(AppCore& core, WebKitURISchemeRequest* request, const std::string& path) {
    const std::string& policy = content_security_policy_for(core.context, path);
    auto asset = serve_asset(core.context.assets, path);
    if (!asset) {
        finish(request, policy, 404, "text/plain", std::string("Not Found"));
        return;
    }
    finish(request, policy, 200, asset->mime_type.c_str(), std::move(asset->bytes));
}

void on_scheme_request(WebKitURISchemeRequest* request, gpointer user_data) {
    auto core = static_cast<std::weak_ptr<AppCore>*>(user_data)->lock();
    if (!core) {
        finish(request, std::string(), 503, "text/plain", std::string("Service Unavailable"));
        return;
    }
    // Only the embedded assets are served: commands travel on the top-level page's
    // own channel, which no frame and no fetch can reach.
    const char* method = webkit_uri_scheme_request_get_http_method(request);
    if (method != nullptr && std::strcmp(method, "GET") != 0 && std::strcmp(method, "HEAD") != 0) {
        finish(request, core->context.content_security_policy, 405, "text/plain",
               std::string("Method Not Allowed"));
        return;
    }
    serve_asset_request(*core, request, unescape(webkit_uri_scheme_request_get_path(request)));
}

}  // namespace

const std::string& content_security_policy_for(const Context& context, std::string_view path) {
    for (const auto& [page, policy] : context.page_policies) {
        if (path == page ||
            (path.starts_with(page) && path.size() > page.size() && path[page.size()] == '/')) {
            return policy;
        }
    }
    return context.content_security_policy;
}

void register_app_scheme(const std::shared_ptr<AppCore>& core, WebKitWebContext* context) {
    webkit_web_context_register_uri_scheme(
        context, kScheme, on_scheme_request, new std::weak_ptr<AppCore>(core),
        [](gpointer data) { delete static_cast<std::weak_ptr<AppCore>*>(data); });
    WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
    webkit_security_manager_register_uri_scheme_as_secure(security, kScheme);
    webkit_security_manager_register_uri_scheme_as_cors_enabled(security, kScheme);
    // Deliberately not registered as local: a local scheme makes WebKitGTK refuse every
    // Blob read of the page ("The I/O read operation failed."), so no opened file could be read.
}

}  // namespace vq::fw
