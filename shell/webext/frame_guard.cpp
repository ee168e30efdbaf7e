/*
 * Gives each new window object its script functions: the main frame gets two native post functions
 * and the drop channel, a frame inside the page gets a bridge that rejects. A posted call leaves
 * as a user message to the view, while its promise callbacks wait in a PendingCall until
 * on_call_replied settles one of them and frees the record. Calls with bytes borrow a block from
 * one SharedMemoryPool, which is stored on the extension and must be there before the signal is
 * connected. Native functions keep a page id and look the page up on each call.
 */
#include "webext/frame_guard.h"

#include <gio/gunixfdlist.h>

#include <cstdint>
#include <string>

#include "framework/ipc/shared_memory_pool.h"
#include "webext/channel_names.h"
#include "webext/drop_channel.h"

namespace vq::webext {

namespace {

constexpr const char* kBodiesKey = "vq-body-memory";

// What a native function needs to find its page again: pages may go away
// while their functions are still referenced from script.
struct PageRef {
    WebKitWebExtension* extension;
    guint64 page_id;
    vq::fw::SharedMemoryPool* bodies;  // lives as long as the web process
};

// Carries one call from its post function to on_call_replied, which deletes it. It holds a
// reference on both callbacks, since script may drop its own while the shell is still working.
struct PendingCall {
    JSCValue* resolve;
    JSCValue* reject;
    vq::fw::SharedMemoryPool* bodies = nullptr;  // set when a block of it holds the call's body
    // Read only when bodies is set, so the default 0 of a call without a body releases nothing.
    std::size_t body_block = 0;
};

// Null once the page is gone, so callers check the result before they use it.
WebKitWebPage* page_of(const PageRef& ref) {
    return webkit_web_extension_get_page(ref.extension, ref.page_id);
}

void settle(JSCValue* callback, const char* text) {
    JSCValue* result = jsc_value_function_call(callback, G_TYPE_STRING, text, G_TYPE_NONE);
    if (result != nullptr) g_object_unref(result);
}

// Runs for answered and failed sends alike, which makes it the one place where the block, the two
// references and the record are given up.
void on_call_replied(GObject* source, GAsyncResult* result, gpointer data) {
    auto* pending = static_cast<PendingCall*>(data);
    GError* error = nullptr;
    WebKitUserMessage* reply =
        webkit_web_page_send_message_to_view_finish(WEBKIT_WEB_PAGE(source), result, &error);
    // Only a string reply resolves. A failed send leaves reply null and rejects with the error's
    // message; a reply without a string leaves error null too and rejects with the fixed text.
    GVariant* parameters = reply != nullptr ? webkit_user_message_get_parameters(reply) : nullptr;
    if (parameters != nullptr && g_variant_is_of_type(parameters, G_VARIANT_TYPE_STRING)) {
        settle(pending->resolve, g_variant_get_string(parameters, nullptr));
    } else {
        settle(pending->reject, error != nullptr ? error->message : "The shell gave no answer");
    }
    // Freed only after settle, because the text handed to the callback belongs to the error or to
    // the reply.
    g_clear_error(&error);
    if (reply != nullptr) g_object_unref(reply);
    // The shell copies a body out before it answers (or never will): its block may be lent again.
    if (pending->bodies != nullptr) pending->bodies->release(pending->body_block);
    g_object_unref(pending->resolve);
    g_object_unref(pending->reject);
    delete pending;
}

// The top-level page's post function: (call JSON text, resolve, reject).
void post_call(const char* text, JSCValue* resolve, JSCValue* reject, gpointer data) {
    const auto& ref = *static_cast<PageRef*>(data);
    WebKitWebPage* page = page_of(ref);
    // Refusing before a PendingCall exists leaves nothing to clean up: the callbacks are still
    // only borrowed here.
    if (page == nullptr || text == nullptr) {
        settle(reject, "The command bridge is not available");
        return;
    }
    const char* uri = webkit_web_page_get_uri(page);
    // A GVariant string cannot be null, so a page without a URI sends an empty one.
    WebKitUserMessage* message =
        webkit_user_message_new(kCallMessage, g_variant_new("(ss)", uri != nullptr ? uri : "", text));
    // The arguments are borrowed for this call only and the answer comes after it returns, hence
    // the extra references.
    auto* pending = new PendingCall{JSC_VALUE(g_object_ref(resolve)), JSC_VALUE(g_object_ref(reject))};
    webkit_web_page_send_message_to_view(page, message, nullptr, on_call_replied, pending);
}

// The top-level page's function for calls with a body: (call JSON text, Uint8Array, resolve, reject).
// The bytes are copied once, into shared memory lent from the pool, while the
// page waits: it cannot change them under the copy.
void post_bytes_call(const char* text, JSCValue* bytes, JSCValue* resolve, JSCValue* reject, gpointer data) {
    const auto& ref = *static_cast<PageRef*>(data);
    WebKitWebPage* page = page_of(ref);
    // The array check comes first because the element type can be asked of a typed array only.
    // With one-byte elements the length reported below is also the byte count; four 32-bit
    // elements would report 4 for 16 bytes.
    if (page == nullptr || text == nullptr || !jsc_value_is_typed_array(bytes) ||
        jsc_value_typed_array_get_type(bytes) != JSC_TYPED_ARRAY_UINT8) {
        settle(reject, "The command bridge is not available");
        return;
    }
    gsize length = 0;
    const auto* body = static_cast<const std::uint8_t*>(jsc_value_typed_array_get_data(bytes, &length));
    // From here the block stays lent until on_call_replied releases it, so each later path has to
    // reach the send.
    const auto lease = ref.bodies->fill(body, length);
    if (!lease) {
        settle(reject, "The bytes could not be handed to the shell");
        return;
    }
    GUnixFDList* fds = g_unix_fd_list_new();
    g_unix_fd_list_append(fds, lease->fd, nullptr);  // appends a duplicate: the pool keeps its own
    const char* uri = webkit_web_page_get_uri(page);
    // The "t" in the format reads a 64-bit value from variable arguments, which are not converted,
    // so the size is made a guint64 explicitly.
    WebKitUserMessage* message = webkit_user_message_new_with_fd_list(
        kBytesCallMessage, g_variant_new("(sst)", uri != nullptr ? uri : "", text, guint64{lease->size}), fds);
    g_object_unref(fds);
    // Naming the pool and the block here is what makes on_call_replied return the block; post_call
    // leaves both at their defaults.
    auto* pending = new PendingCall{JSC_VALUE(g_object_ref(resolve)), JSC_VALUE(g_object_ref(reject)),
                                    ref.bodies, lease->block};
    webkit_web_page_send_message_to_view(page, message, nullptr, on_call_replied, pending);
}

// A frame inside the page: its first call is reported, every call is refused.
void report_refused_frame(const char* frame_uri, gpointer data) {
    const auto& ref = *static_cast<PageRef*>(data);
    WebKitWebPage* page = page_of(ref);
    if (page == nullptr) return;
    WebKitUserMessage* message =
        webkit_user_message_new(kRefusedFrameMessage, g_variant_new_string(frame_uri ? frame_uri : ""));
    // No reply callback: the frame's promise is rejected in script without waiting for the shell.
    webkit_web_page_send_message_to_view(page, message, nullptr, nullptr, nullptr);
}

// Evaluates to a function that takes the native report function, which thus stays in a closure and
// off the window. A property defined without flags can be neither reassigned nor deleted, and the
// frozen value keeps its members. The reported flag belongs to one window object, so a frame that
// loads a new document can report again.
constexpr const char* kRefusingBridge = R"JS((function (report) {
  let reported = false;
  function invoke(cmd) {
    if (!reported) {
      reported = true;
      report(String(location.href));
    }
    return Promise.reject('Command ' + cmd + ' not allowed from a frame inside the page');
  }
  Object.defineProperty(window, '__TAURI_INTERNALS__', {
    value: Object.freeze({ invoke, transformCallback: () => 0, unregisterCallback: () => undefined }),
  });
}))JS";

// Arity 1 uses only the first type; any other value is treated as 3.
JSCValue* native_function(JSCContext* context, const char* name, GCallback callback, const PageRef& ref,
                          guint arity, GType first, GType second, GType third) {
    // Each function owns its copy of the PageRef, freed when script no longer holds the function,
    // so the caller's may live on the stack.
    auto* data = new PageRef(ref);
    GDestroyNotify free_data = [](gpointer p) { delete static_cast<PageRef*>(p); };
    if (arity == 1) {
        return jsc_value_new_function(context, name, callback, data, free_data, G_TYPE_NONE, 1, first);
    }
    return jsc_value_new_function(context, name, callback, data, free_data, G_TYPE_NONE, 3, first, second,
                                  third);
}

void give_top_level_channel(JSCContext* context, const PageRef& ref) {
    JSCValue* post = native_function(context, kChannelProperty, G_CALLBACK(post_call), ref, 3, G_TYPE_STRING,
                                     JSC_TYPE_VALUE, JSC_TYPE_VALUE);
    // Made directly because native_function stops at three parameters.
    JSCValue* post_bytes = jsc_value_new_function(
        context, kBytesChannelProperty, G_CALLBACK(post_bytes_call), new PageRef(ref),
        [](gpointer p) { delete static_cast<PageRef*>(p); }, G_TYPE_NONE, 4, G_TYPE_STRING, JSC_TYPE_VALUE,
        JSC_TYPE_VALUE, JSC_TYPE_VALUE);
    JSCValue* global = jsc_context_get_global_object(context);
    // Configurable, so that the bridge script can take them off the window again.
    jsc_value_object_define_property_data(global, kChannelProperty, JSC_VALUE_PROPERTY_CONFIGURABLE, post);
    jsc_value_object_define_property_data(global, kBytesChannelProperty, JSC_VALUE_PROPERTY_CONFIGURABLE,
                                          post_bytes);
    // The window's properties hold their own references, so these can go.
    g_object_unref(global);
    g_object_unref(post_bytes);
    g_object_unref(post);
}

void give_refusing_bridge(JSCContext* context, const PageRef& ref) {
    JSCValue* report = native_function(context, "report", G_CALLBACK(report_refused_frame), ref, 1,
                                       G_TYPE_STRING, G_TYPE_NONE, G_TYPE_NONE);
    JSCValue* install = jsc_context_evaluate(context, kRefusingBridge, -1);
    if (install != nullptr && jsc_value_is_function(install)) {
        JSCValue* done = jsc_value_function_call(install, JSC_TYPE_VALUE, report, G_TYPE_NONE);
        if (done != nullptr) g_object_unref(done);
    }
    if (install != nullptr) g_object_unref(install);
    g_object_unref(report);
    // A script error during the evaluation or the installation would otherwise stay pending in the
    // context.
    jsc_context_clear_exception(context);
}

// Runs again for each new document, before its scripts, so a reload gets fresh functions.
void on_window_object_cleared(WebKitScriptWorld* world, WebKitWebPage* page, WebKitFrame* frame,
                              gpointer data) {
    auto* extension = static_cast<WebKitWebExtension*>(data);
    auto* bodies = static_cast<vq::fw::SharedMemoryPool*>(g_object_get_data(G_OBJECT(extension), kBodiesKey));
    const PageRef ref{extension, webkit_web_page_get_id(page), bodies};
    JSCContext* context = webkit_frame_get_js_context_for_script_world(frame, world);
    if (context == nullptr) return;
    if (webkit_frame_is_main_frame(frame)) {
        give_top_level_channel(context, ref);
        give_drop_channel(context, extension, page, frame);
    } else {
        give_refusing_bridge(context, ref);
    }
    g_object_unref(context);
}

}  // namespace

void install_frame_guard(WebKitWebExtension* extension) {
    create_drop_world(extension);
    // Stored before the signal is connected, because the handler passes the pool on without a null
    // check. The extension owns it and deletes it when it is finalized.
    g_object_set_data_full(G_OBJECT(extension), kBodiesKey, new vq::fw::SharedMemoryPool(),
                           [](gpointer pool) { delete static_cast<vq::fw::SharedMemoryPool*>(pool); });
    // The default world is the one the page's own scripts run in.
    g_signal_connect(webkit_script_world_get_default(), "window-object-cleared",
                     G_CALLBACK(on_window_object_cleared), extension);
}

}  // namespace vq::webext
