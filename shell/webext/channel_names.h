#pragma once

// Names shared by the web process extension and the shell's side of the bridge.
namespace vq::webext {

// The window property holding the top-level page's private post function; the
// bridge script removes it from the window when it takes it.
inline constexpr const char* kChannelProperty = "__VQ_BRIDGE_CHANNEL__";
// A call: parameters "(ss)", the page's address and the call as JSON text; the
// reply's parameter is the answer envelope as a string.
inline constexpr const char* kCallMessage = "vq-bridge-call";
// A frame inside the page tried the bridge: parameter "s", the frame's address.
inline constexpr const char* kRefusedFrameMessage = "vq-bridge-refused-frame";

}  // namespace vq::webext
