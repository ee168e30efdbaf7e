#pragma once

// Names shared by the web process extension and the shell's side of the bridge.
namespace vq::webext {

// The window property holding the top-level page's private post function; the
// bridge script removes it from the window when it takes it.
inline constexpr const char* kChannelProperty = "__VQ_BRIDGE_CHANNEL__";
// A call: parameters "(ss)", the page's address and the call as JSON text; the
// reply's parameter is the answer envelope as a string.
inline constexpr const char* kCallMessage = "vq-bridge-call";
// The top-level page's private function for calls carrying raw bytes:
// (call JSON text without its arguments, Uint8Array, resolve, reject).
inline constexpr const char* kBytesChannelProperty = "__VQ_BRIDGE_BYTES__";
// Such a call: parameters "(sst)", kCallMessage's and the body's length, and
// one file descriptor: a memfd whose first bytes are the body, sealed against
// growing, shrinking and writing by anyone but the web process (which lends it
// again once the reply has come); the reply is as kCallMessage's.
// It spares the body WebKit's custom-scheme POST road, which reads a body in
// small pieces and took seconds for 10 MiB.
inline constexpr const char* kBytesCallMessage = "vq-bridge-bytes-call";
// The top-level page's private function for drop requests: (request JSON text,
// resolve, reject), taken off the window by the drop page script. The extension
// hands each request to the drop message handler, which the shell registers in a
// script world of its own: no page script, in the page or in a frame, sees that
// world's objects, so only this function reaches the handler. The request text
// is handed over as the object it describes; resolve gets the answer text, and
// reject is called when there is none.
inline constexpr const char* kDropChannelProperty = "__VQ_DROP_CHANNEL__";
inline constexpr const char* kDropWorld = "vq-drop-requests";
inline constexpr const char* kDropMessageHandler = "vqDirectoryDrop";
// A frame inside the page tried the bridge: parameter "s", the frame's address.
inline constexpr const char* kRefusedFrameMessage = "vq-bridge-refused-frame";

}  // namespace vq::webext
