/*
 * Serves the embedded front end and the benchmark's byte traffic from memory to bare web views.
 * The constructor registers on_request for the floor scheme with a pointer to files_, open()
 * builds a window whose page loads through that handler, and the page's floorIpc messages go to
 * on_message. Both handlers run from the main loop, so a caller has to turn it, as wait_loaded and
 * run_in_page do, before anything is answered.
 */
#include "floor_view.h"

#include <gtk/gtk.h>
#include <libsoup/soup.h>
#include <webkit2/webkit2.h>

#include <cstdlib>
#include <cstring>
#include <vector>

namespace vq::bench {

namespace {

void respond(WebKitURISchemeRequest* request, std::string body, const char* type) {
    // GBytes points into this heap string without copying it; the free function deletes it with
    // the last reference, which can be after this function has returned.
    auto* owned = new std::string(std::move(body));
    GBytes* bytes = g_bytes_new_with_free_func(
        owned->data(), owned->size(), [](gpointer data) { delete static_cast<std::string*>(data); }, owned);
    GInputStream* stream = g_memory_input_stream_new_from_bytes(bytes);
    WebKitURISchemeResponse* response =
        webkit_uri_scheme_response_new(stream, static_cast<gint64>(g_bytes_get_size(bytes)));
    webkit_uri_scheme_response_set_content_type(response, type);
    SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
    soup_message_headers_append(headers, "Access-Control-Allow-Origin", "floor://localhost");
    // The response takes over the headers, which is why they have no unref below.
    webkit_uri_scheme_response_set_http_headers(response, headers);
    webkit_uri_scheme_request_finish_with_response(request, response);
    g_object_unref(response);
    g_object_unref(stream);
    g_bytes_unref(bytes);
}

void on_request(WebKitURISchemeRequest* request, gpointer data) {
    auto* files = static_cast<std::map<std::string, std::string>*>(data);
    // The path comes without its query, so a fetch of /app.js?r=3 still finds the key /app.js.
    const std::string path = webkit_uri_scheme_request_get_path(request);
    const char* method = webkit_uri_scheme_request_get_http_method(request);
    if (method != nullptr && std::strcmp(method, "POST") == 0) {
        std::string body;
        if (GInputStream* stream = webkit_uri_scheme_request_get_http_body(request)) {
            char chunk[1 << 16];
            gssize got = 0;
            while ((got = g_input_stream_read(stream, chunk, sizeof chunk, nullptr, nullptr)) > 0) {
                body.append(chunk, static_cast<std::size_t>(got));
            }
            g_object_unref(stream);
        }
        if (path == "/take") {
            respond(request, std::to_string(body.size()), "text/plain");
        } else {
            respond(request, std::move(body), "application/octet-stream");
        }
        return;
    }
    if (path == "/bytes") {
        const char* query = webkit_uri_scheme_request_get_uri(request);
        const char* size = query != nullptr ? std::strstr(query, "size=") : nullptr;
        // "?size=10485760" gives 10 MiB of zero bytes; without a size the answer is empty.
        std::string bytes(size != nullptr ? std::strtoull(size + 5, nullptr, 10) : 0, '\0');
        respond(request, std::move(bytes), "application/octet-stream");
        return;
    }
    auto it = files->find(path);
    // Unknown paths get the front end's page. That entry must exist, as it is used unchecked; both
    // benchmark programs exit early without it.
    if (it == files->end()) it = files->find("/index.html");
    const bool html = it->first.ends_with(".html");
    respond(request, it->second,
            html ? "text/html" : (it->first.ends_with(".css") ? "text/css" : "text/javascript"));
}

gboolean on_message(WebKitUserContentManager*, JSCValue* value, WebKitScriptMessageReply* reply, gpointer) {
    gchar* json = jsc_value_to_json(value, 0);
    // The answer is a JavaScript string holding JSON, so the page has to call JSON.parse on it.
    JSCValue* answer = jsc_value_new_string(jsc_value_get_context(value), json);
    webkit_script_message_reply_return_value(reply, answer);
    g_object_unref(answer);
    g_free(json);
    return TRUE;
}

}  // namespace

FloorProgram::FloorProgram(std::map<std::string, std::string> files) : files_(std::move(files)) {
    context_ = webkit_web_context_new_ephemeral();
    // The handler keeps the address of files_, so this object must stay in place and outlive its
    // views.
    webkit_web_context_register_uri_scheme(context_, "floor", on_request, &files_, nullptr);
    WebKitSecurityManager* security = webkit_web_context_get_security_manager(context_);
    webkit_security_manager_register_uri_scheme_as_secure(security, "floor");
    webkit_security_manager_register_uri_scheme_as_cors_enabled(security, "floor");
    webkit_security_manager_register_uri_scheme_as_local(security, "floor");
}

WebKitWebView* FloorProgram::open(const std::string& path) {
    WebKitUserContentManager* manager = webkit_user_content_manager_new();
    webkit_user_content_manager_register_script_message_handler_with_reply(manager, "floorIpc", nullptr);
    g_signal_connect(manager, "script-message-with-reply-received::floorIpc", G_CALLBACK(on_message),
                     nullptr);
    // Context and content manager can be set only at construction, hence g_object_new with
    // properties.
    auto* view = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context_,
                                              "user-content-manager", manager, nullptr));
    g_object_unref(manager);
    GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_default_size(GTK_WINDOW(window), 1280, 800);
    gtk_container_add(GTK_CONTAINER(window), GTK_WIDGET(view));
    gtk_widget_show_all(window);
    webkit_web_view_load_uri(view, ("floor://localhost" + path).c_str());
    return view;
}

void FloorProgram::close(WebKitWebView* view) {
    // Destroying the window takes the view with it, so the pointer from open() is dead afterwards.
    gtk_widget_destroy(gtk_widget_get_toplevel(GTK_WIDGET(view)));
}

}  // namespace vq::bench
