#include "framework/scheme/app_scheme.h"

#include <libsoup/soup.h>

#include <cstring>
#include <string>
#include <vector>

#include "framework/app/app_core.h"
#include "framework/app/main_loop.h"
#include "framework/assets/asset_resolver.h"
#include "framework/ipc/bridge_script.h"
#include "framework/ipc/bytes_delivery.h"
#include "framework/ipc/command_router.h"

namespace vq::fw {

namespace {

constexpr const char* kScheme = "tauri";
// Names a raw call's answer whose bytes come apart; the body is the ticket. Only
// the content type of a response is sure to be readable by the page.
constexpr const char* kBytesTicketType = "application/vnd.vq.bytes-ticket";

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
void finish(WebKitURISchemeRequest* request, int status, const char* content_type, Buffer body) {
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
    auto asset = serve_asset(core.context.assets, path);
    if (!asset) {
        finish(request, 404, "text/plain", std::string("Not Found"));
        return;
    }
    finish(request, 200, asset->mime_type.c_str(), std::move(asset->bytes));
}

std::vector<std::uint8_t> read_body(WebKitURISchemeRequest* request) {
    std::vector<std::uint8_t> body;
    GInputStream* stream = webkit_uri_scheme_request_get_http_body(request);
    if (stream == nullptr) return body;
    constexpr gsize kChunk = 1 << 20;
    for (;;) {
        const auto used = body.size();
        body.resize(used + kChunk);
        gsize got = 0;
        gboolean ok = g_input_stream_read_all(stream, body.data() + used, kChunk, &got, nullptr, nullptr);
        body.resize(used + got);
        if (!ok || got < kChunk) break;
    }
    g_object_unref(stream);
    return body;
}

std::map<std::string, std::string> request_headers(WebKitURISchemeRequest* request) {
    std::map<std::string, std::string> out;
    SoupMessageHeaders* headers = webkit_uri_scheme_request_get_http_headers(request);
    if (headers == nullptr) return out;
    SoupMessageHeadersIter iter;
    soup_message_headers_iter_init(&iter, headers);
    const char* name = nullptr;
    const char* value = nullptr;
    while (soup_message_headers_iter_next(&iter, &name, &value)) {
        std::string key(name);
        for (auto& c : key) c = static_cast<char>(g_ascii_tolower(c));
        out[key] = value;
    }
    return out;
}

ReplySink raw_reply_sink(const std::shared_ptr<AppCore>& core, WebKitURISchemeRequest* request) {
    g_object_ref(request);
    return [weak = std::weak_ptr<AppCore>(core), request](Reply answer) {
        run_on_main_loop([weak, request, answer = std::move(answer)]() mutable {
            if (auto* bytes = std::get_if<std::vector<std::uint8_t>>(&answer)) {
                auto app = weak.lock();
                WebKitWebView* view = webkit_uri_scheme_request_get_web_view(request);
                if (app && view != nullptr) {
                    const auto ticket = app->next_bytes_ticket++;
                    app->bytes_delivery.deliver(view, ticket, std::move(*bytes));
                    finish(request, 200, kBytesTicketType, std::to_string(ticket));
                } else {
                    finish(request, 503, "application/json", std::string(R"("The page has gone")"));
                }
            } else if (auto* value = std::get_if<nlohmann::ordered_json>(&answer)) {
                finish(request, 200, "application/json",
                       value->dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace));
            } else {
                nlohmann::json error = std::get<ReplyError>(answer).message;
                finish(request, 400, "application/json",
                       error.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
            }
            g_object_unref(request);
        });
    };
}

void serve_raw_call(AppCore& core, WebKitURISchemeRequest* request, const std::string& path) {
    Invocation invocation;
    invocation.command = path.substr(kRawIpcPath.size());
    Responder responder(invocation.command, raw_reply_sink(core.shared_from_this(), request));
    invocation.headers = request_headers(request);
    WebKitWebView* view = webkit_uri_scheme_request_get_web_view(request);
    for (const auto& label : core.labels()) {
        auto* record = core.find_window(label);
        if (record != nullptr && record->view == view) {
            invocation.window_label = label;
            const gchar* uri = webkit_web_view_get_uri(view);
            invocation.url = uri ? uri : "";
        }
    }
    // A request from a page of another origin carries that origin; the router
    // checks the page address, this catches frames and workers of other origins.
    if (auto origin = invocation.headers.find("origin");
        origin != invocation.headers.end() && origin->second != kAppOrigin) {
        invocation.url = origin->second;
    }
    invocation.body = read_body(request);
    core.bytes_delivery.note_body_road(false);
    core.route(std::move(invocation), responder);
}

void on_scheme_request(WebKitURISchemeRequest* request, gpointer user_data) {
    auto core = static_cast<std::weak_ptr<AppCore>*>(user_data)->lock();
    if (!core) {
        finish(request, 503, "text/plain", std::string("Service Unavailable"));
        return;
    }
    const std::string path = unescape(webkit_uri_scheme_request_get_path(request));
    const char* method = webkit_uri_scheme_request_get_http_method(request);
    if (method != nullptr && std::strcmp(method, "POST") == 0 && path.starts_with(kRawIpcPath)) {
        serve_raw_call(*core, request, path);
        return;
    }
    serve_asset_request(*core, request, path);
}

}  // namespace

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
