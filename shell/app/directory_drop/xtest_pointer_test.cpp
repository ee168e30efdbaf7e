/*
 * Sends pointer input through XTest on GDK's default display, so a display must be open before
 * either function is called.
 */
#include "app/directory_drop/xtest_pointer.h"

#include <X11/extensions/XTest.h>
#include <gdk/gdkx.h>

namespace vq::app::directory_drop::testing {

void fake_pointer_motion(int x, int y) {
    Display* display = GDK_DISPLAY_XDISPLAY(gdk_display_get_default());
    XTestFakeMotionEvent(display, -1, x, y, 0);
    // Xlib buffers requests; the flush sends the event now.
    XFlush(display);
}

void fake_button_1(bool press) {
    Display* display = GDK_DISPLAY_XDISPLAY(gdk_display_get_default());
    XTestFakeButtonEvent(display, 1, press ? True : False, 0);
    XFlush(display);
}

}  // namespace vq::app::directory_drop::testing
