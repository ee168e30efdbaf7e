#include "framework/app/page_painting.h"

#include <glib.h>

#include "platform/gpu/render_node.h"

namespace vq::fw {

// Without a GPU, WebKit paints the page's tiles with Skia through Mesa's software GL, whose
// painting threads keep some 45 MiB more per window than Skia painting on the CPU, and
// crashed the page process now and then under load. With a GPU, and when the user set it,
// WebKit's own choice stands.
void choose_page_painting() {
    if (!vq::platform::has_render_node()) g_setenv("WEBKIT_SKIA_ENABLE_CPU_RENDERING", "1", FALSE);
}

}  // namespace vq::fw
