// The shell's web process extension: loaded by WebKit into each web process of
// the application, from the folder the shell names. The shell hands it the
// application's origin as its initialisation data.

#include <webkit2/webkit-web-extension.h>

#include <string>

#include "webext/raw_bytes.h"

extern "C" G_MODULE_EXPORT void webkit_web_extension_initialize_with_user_data(WebKitWebExtension* extension,
                                                                               const GVariant* user_data) {
    auto* data = const_cast<GVariant*>(user_data);
    if (data == nullptr || !g_variant_is_of_type(data, G_VARIANT_TYPE_STRING)) return;
    const std::string app_origin = g_variant_get_string(data, nullptr);
    vq::webext::attach_raw_bytes(extension, app_origin);
}
