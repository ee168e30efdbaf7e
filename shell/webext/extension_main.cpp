// The shell's web process extension: WebKit loads it into every web process of
// the application's web context. Each concern installs itself from here.

#include <webkit2/webkit-web-extension.h>

#include "webext/frame_guard.h"

extern "C" G_MODULE_EXPORT void webkit_web_extension_initialize(WebKitWebExtension* extension) {
    vq::webext::install_frame_guard(extension);
}
