#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "framework/ipc/shared_memory_pool.h"

typedef struct _WebKitWebView WebKitWebView;

namespace vq::fw {

// Hands raw-byte answers to the page, under the ticket the call was answered with.
//
// The quick road: the bytes go into shared memory lent from a pool (a memfd
// only the shell can write) that is passed to the web process extension with a
// user message; the extension copies them into the page's own ArrayBuffer.
// Without the extension the bytes travel as a script evaluation carrying Base64
// text, the quickest of WebKitGTK's own roads (a custom-scheme response reaches
// the page in 8 KiB pieces; a reply value is serialised).
// The road in use is logged once.
class BytesDelivery {
  public:
    // Main thread only.
    void deliver(WebKitWebView* view, std::uint64_t ticket, std::vector<std::uint8_t> bytes);

    // Logs once that bodies sent by the page reach the shell through shared memory
    // from the web process extension.
    void note_shared_memory_body();

    struct State {
        bool extension_absent = false;  // set once a message to a page came back unhandled
        bool shared_memory_logged = false;
        bool script_logged = false;
        bool shared_memory_body_logged = false;
        SharedMemoryPool answers;
    };

  private:
    std::shared_ptr<State> state_ = std::make_shared<State>();
};

// The script that hands the page the bytes of a ticket as Base64 text.
[[nodiscard]] std::string bytes_delivery_script(std::uint64_t ticket, const std::uint8_t* data, std::size_t size);
[[nodiscard]] inline std::string bytes_delivery_script(std::uint64_t ticket, const std::vector<std::uint8_t>& bytes) {
    return bytes_delivery_script(ticket, bytes.data(), bytes.size());
}

}  // namespace vq::fw
