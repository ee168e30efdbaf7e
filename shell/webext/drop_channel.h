#pragma once

#include <webkit2/webkit-web-extension.h>

namespace vq::webext {

// Creates the script world the shell registers its drop message handler in. The
// world must exist before the first page, so that the shell's registration under
// its name finds this world and not a new one.
void create_drop_world(WebKitWebExtension* extension);

// Gives a top-level page's window its private drop request function (see
// kDropChannelProperty). Frames inside the page never get one.
void give_drop_channel(JSCContext* context, WebKitWebExtension* extension, WebKitWebPage* page,
                       WebKitFrame* main_frame);

}  // namespace vq::webext
