#pragma once

#include <string>

typedef struct _WebKitWebPage WebKitWebPage;
typedef struct _WebKitWebExtension WebKitWebExtension;

namespace vq::webext {

// Hands the application's pages the raw-byte answers that the shell sends as
// sealed shared memory: an ArrayBuffer is made over the mapped memory itself, so
// the bytes are neither encoded nor copied on their way into the page.
void attach_raw_bytes(WebKitWebExtension* extension, std::string app_origin);

}  // namespace vq::webext
