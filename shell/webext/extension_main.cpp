// The shell's web process extension: WebKit loads it into every web process of
// the application's web context. Each concern installs itself from here. The
// shell hands it the application's origin as its initialisation data.

#include <webkit2/webkit-web-extension.h>

#include <string>

#include "webext/frame_guard.h"
#include "webext/raw_bytes.h"

extern "C" G_MODULE_EXPORT void webkit_web_extension_initialize_with_user_data(WebKitWebExtension* extension,
                                                                               const GVariant* user_data) {
    vq::webext::install_frame_guard(extension);
    auto* data = const_cast<GVariant*>(user_data);
    if (data == nullptr || !g_variant_is_of_type(data, G_VARIANT_TYPE_STRING)) return;
    vq::webext::attach_raw_bytes(extension, g_variant_get_string(data, nullptr));
}
