#pragma once

#include <webkit2/webkit-web-extension.h>

namespace vq::webext {

// Gives the command bridge its channel to the shell in the application's
// top-level page only. The shell registers no script-message handler for the
// bridge (those are visible to every frame); instead the main frame's window
// receives a private post function that the bridge script takes at document
// start, and its calls travel as user messages of the page; it gets the private
// drop request function too. Frames inside the page get a bridge that refuses
// every call and reports the frame once, and no drop channel.
void install_frame_guard(WebKitWebExtension* extension);

}  // namespace vq::webext
