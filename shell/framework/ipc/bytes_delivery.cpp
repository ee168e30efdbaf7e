/*
 * Sends the bytes of an answered call to the page under their ticket. Delivery first tries memory
 * lent from the pool, passed to the web process by file descriptor, and turns to a Base64 script
 * when no block is lent or the page does not take the message. The reply callback decides which of
 * these happened and gives the block back. The flags and the pool live in a shared state, so that
 * a reply arriving after the delivery object has gone can tell that it is too late.
 */
#include "framework/ipc/bytes_delivery.h"

#include <fmt/format.h>
#include <gio/gunixfdlist.h>
#include <webkit2/webkit2.h>

#include <cerrno>
#include <cstring>

#include "framework/ipc/raw_bytes_message.h"
#include "framework/plugins/log/log.h"

namespace vq::fw {

namespace {

constexpr std::string_view kLogTarget = "vq_framework::ipc::bytes";
constexpr const char* kSharedMemoryRoad = "Raw bytes reach the page through shared memory (web process extension)";
constexpr const char* kScriptRoad = "Raw bytes reach the page as Base64 script text (no web process extension)";
constexpr const char* kSharedMemoryBodyRoad =
    "Raw bytes from the page reach the shell through shared memory (web process extension)";

// Each road has its own flag, so a switch from shared memory to script during a run is still
// logged once.
void log_road(bool& logged, const char* text) {
    if (logged) return;
    logged = true;
    log::info(kLogTarget, text);
}

void deliver_by_script(WebKitWebView* view, std::uint64_t ticket, const std::uint8_t* data, std::size_t size) {
    const std::string script = bytes_delivery_script(ticket, data, size);
    webkit_web_view_evaluate_javascript(view, script.c_str(), static_cast<gssize>(script.size()), nullptr,
                                        nullptr, nullptr, nullptr, nullptr);
}

// Lives on the heap from the send until the reply callback deletes it. The weak pointer keeps a
// message under way from holding the pool alive. The lease points into the pool's memory, so it
// may be used only while the state can be locked.
struct PendingMessage {
    std::weak_ptr<BytesDelivery::State> state;
    std::uint64_t ticket;
    SharedMemoryPool::Lease lease;
};

}  // namespace

void BytesDelivery::deliver(WebKitWebView* view, std::uint64_t ticket, std::vector<std::uint8_t> bytes) {
    // Empty answers go by script, as there is nothing to share. Once the extension is known to be
    // absent, the pool is not asked again.
    const auto lease = state_->extension_absent || bytes.empty()
                           ? std::nullopt
                           : state_->answers.fill(bytes.data(), bytes.size());
    if (!lease) {
        log_road(state_->script_logged, kScriptRoad);
        deliver_by_script(view, ticket, bytes.data(), bytes.size());
        return;
    }
    // From here on the lease is the only copy, and the fallback in the callback reads the bytes
    // from it.
    bytes = {};  // the lent memory holds them now
    GUnixFDList* fds = g_unix_fd_list_new();
    g_unix_fd_list_append(fds, lease->fd, nullptr);  // appends a duplicate: the pool keeps its own
    WebKitUserMessage* message = webkit_user_message_new_with_fd_list(
        kRawBytesMessage, g_variant_new("(tt)", guint64{ticket}, guint64{lease->size}), fds);
    g_object_unref(fds);
    webkit_web_view_send_message_to_page(
        view, message, nullptr,
        [](GObject* source, GAsyncResult* result, gpointer user_data) {
            auto* pending = static_cast<PendingMessage*>(user_data);
            auto* sender = WEBKIT_WEB_VIEW(source);
            GError* error = nullptr;
            WebKitUserMessage* reply = webkit_web_view_send_message_to_page_finish(sender, result, &error);
            const bool taken =
                reply != nullptr && std::strcmp(webkit_user_message_get_name(reply), kRawBytesMessage) == 0;
            if (reply != nullptr) g_object_unref(reply);
            // Without the state the pool is gone with its memory: the application is closing.
            if (auto state = pending->state.lock()) {
                if (taken) {
                    log_road(state->shared_memory_logged, kSharedMemoryRoad);
                } else {
                    // Only an unhandled message proves that nobody listens. Other errors send this
                    // one answer by script and leave shared memory open for the next.
                    const bool unhandled = g_error_matches(error, WEBKIT_USER_MESSAGE_ERROR,
                                                           WEBKIT_USER_MESSAGE_UNHANDLED_MESSAGE);
                    if (unhandled) state->extension_absent = true;
                    log_road(state->script_logged, kScriptRoad);
                    // The page did not take the memory: its bytes go by script after all.
                    deliver_by_script(sender, pending->ticket, pending->lease.data, pending->lease.size);
                }
                // The web process has copied the bytes out (or never will): the block may be lent again.
                state->answers.release(pending->lease.block);
            }
            if (error != nullptr) g_error_free(error);
            delete pending;
        },
        new PendingMessage{state_, ticket, *lease});
}

void BytesDelivery::note_shared_memory_body() {
    log_road(state_->shared_memory_body_logged, kSharedMemoryBodyRoad);
}

// Base64 has no quote or backslash, so the text fits between single quotes unescaped. Bytes 1, 2,
// 3 under ticket 7 give __deliverBytes(7, 'AQID'). The encoded text is allocated by GLib and has
// to be freed with g_free after it is copied.
std::string bytes_delivery_script(std::uint64_t ticket, const std::uint8_t* data, std::size_t size) {
    gchar* encoded = g_base64_encode(data, size);
    std::string script = fmt::format("window.__TAURI_INTERNALS__.__deliverBytes({}, '", ticket);
    script += encoded;
    script += "');";
    g_free(encoded);
    return script;
}

}  // namespace vq::fw
