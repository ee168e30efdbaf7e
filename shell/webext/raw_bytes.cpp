/*
 * Receives bytes from the shell as a file descriptor in a user message and hands them to the
 * page's bridge as an ArrayBuffer. The window signal stores the main frame on its page, and
 * take_bytes later needs that frame to reach a script context. The path is on_user_message,
 * take_bytes, array_buffer_from, deliver; a failure at any of these steps becomes a refusal in the
 * reply. Both signals must be connected before the page is created and loaded.
 */
#include "webext/raw_bytes.h"

#include <fcntl.h>
#include <gio/gunixfdlist.h>
#include <sys/stat.h>
#include <unistd.h>
#include <webkit2/webkit-web-extension.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "framework/ipc/huge_pages.h"
#include "framework/ipc/raw_bytes_message.h"
#include "framework/ipc/sealed_memory.h"

namespace vq::webext {

namespace {

constexpr const char* kMainFrameKey = "vq-raw-bytes-main-frame";

struct Settings {
    std::string app_origin;
};

// JavaScriptCore refuses an ArrayBuffer over memory of our own inside a web
// process (it must live in its own guarded heap), so the bytes are read
// straight from the shared memory into a buffer the page's heap allocates:
// one copy, no encoding. That buffer is fresh memory, so it gets huge pages.
JSCValue* array_buffer_from(JSCContext* context, int fd, std::size_t size) {
    // A null result becomes a refusal, so an empty body does not travel this way.
    if (size == 0 || !vq::fw::readable_shared_memory(fd, size)) return nullptr;
    JSCValue* bytes = jsc_value_new_typed_array(context, JSC_TYPED_ARRAY_UINT8, size);
    gsize length = 0;
    auto* data = static_cast<std::uint8_t*>(jsc_value_typed_array_get_data(bytes, &length));
    // Given before the read, since the kernel picks the page size when memory is first touched.
    if (data != nullptr && length == size) vq::fw::advise_huge_pages(data, size);
    // A short read yields no buffer, so the page never sees a partly filled one.
    JSCValue* buffer = data != nullptr && length == size && vq::fw::read_exactly(fd, data, size)
                           ? jsc_value_typed_array_get_buffer(bytes)
                           : nullptr;
    g_object_unref(bytes);
    return buffer;
}

bool is_app_page(WebKitFrame* frame, const std::string& origin) {
    const char* uri = webkit_frame_get_uri(frame);
    return uri != nullptr && std::string_view(uri).starts_with(origin + "/");
}

// Calls the bridge's __deliverBytes(ticket, buffer); false when the page has no bridge.
bool deliver(JSCContext* context, guint64 ticket, JSCValue* buffer) {
    JSCValue* internals = jsc_context_get_value(context, "__TAURI_INTERNALS__");
    bool delivered = false;
    if (jsc_value_is_object(internals) && jsc_value_object_has_property(internals, "__deliverBytes")) {
        // The ticket travels as a script number, which is exact up to 2^53.
        JSCValue* result = jsc_value_object_invoke_method(internals, "__deliverBytes", G_TYPE_DOUBLE,
                                                          static_cast<double>(ticket), JSC_TYPE_VALUE, buffer,
                                                          G_TYPE_NONE);
        // An exception thrown by the bridge counts as not delivered; it is cleared so that it does
        // not linger in the page's context.
        delivered = jsc_context_get_exception(context) == nullptr;
        jsc_context_clear_exception(context);
        g_object_unref(result);
    }
    g_object_unref(internals);
    return delivered;
}

// Returns true only when the bridge took the buffer without throwing.
bool take_bytes(WebKitWebPage* page, WebKitUserMessage* message, const Settings& settings) {
    auto* frame = static_cast<WebKitFrame*>(g_object_get_data(G_OBJECT(page), kMainFrameKey));
    GVariant* parameters = webkit_user_message_get_parameters(message);
    GUnixFDList* fds = webkit_user_message_get_fd_list(message);
    // The type is checked before g_variant_get, which requires a matching format. The frame is
    // null until the page has had its first window object.
    if (frame == nullptr || !is_app_page(frame, settings.app_origin) || parameters == nullptr ||
        !g_variant_is_of_type(parameters, G_VARIANT_TYPE("(tt)")) || fds == nullptr ||
        g_unix_fd_list_get_length(fds) != 1) {
        return false;
    }
    guint64 ticket = 0;
    guint64 size = 0;
    g_variant_get(parameters, "(tt)", &ticket, &size);
    // This is a duplicate of the list's descriptor, so it is closed here whether or not the read
    // succeeds.
    const int fd = g_unix_fd_list_get(fds, 0, nullptr);
    if (fd < 0) return false;
    JSCContext* context = webkit_frame_get_js_context(frame);
    JSCValue* buffer = array_buffer_from(context, fd, static_cast<std::size_t>(size));
    ::close(fd);
    const bool delivered = buffer != nullptr && deliver(context, ticket, buffer);
    if (buffer != nullptr) g_object_unref(buffer);
    g_object_unref(context);
    return delivered;
}

// FALSE leaves messages of other names to other handlers. TRUE claims this one, and the reply's
// name alone tells the shell the outcome.
gboolean on_user_message(WebKitWebPage* page, WebKitUserMessage* message, gpointer user_data) {
    if (std::strcmp(webkit_user_message_get_name(message), vq::fw::kRawBytesMessage) != 0) return FALSE;
    // Refused, the shell sends the bytes by its other road.
    const bool taken = take_bytes(page, message, *static_cast<Settings*>(user_data));
    webkit_user_message_send_reply(
        message, webkit_user_message_new(taken ? vq::fw::kRawBytesMessage : vq::fw::kRawBytesRefused, nullptr));
    return TRUE;
}

void on_window_object_cleared(WebKitScriptWorld*, WebKitWebPage* page, WebKitFrame* frame, gpointer) {
    if (!webkit_frame_is_main_frame(frame)) return;
    // The page holds a reference on the frame; setting the key again drops the previous one.
    g_object_set_data_full(G_OBJECT(page), kMainFrameKey, g_object_ref(frame), g_object_unref);
}

void on_page_created(WebKitWebExtension*, WebKitWebPage* page, gpointer user_data) {
    g_signal_connect(page, "user-message-received", G_CALLBACK(on_user_message), user_data);
}

}  // namespace

void attach_raw_bytes(WebKitWebExtension* extension, std::string app_origin) {
    auto* settings = new Settings{std::move(app_origin)};  // lives as long as the web process
    // Sees windows of all pages, so it needs no settings; the origin is checked when a message
    // arrives.
    g_signal_connect(webkit_script_world_get_default(), "window-object-cleared",
                     G_CALLBACK(on_window_object_cleared), nullptr);
    g_signal_connect(extension, "page-created", G_CALLBACK(on_page_created), settings);
}

}  // namespace vq::webext
