// Presses a key in a top-level window of the display, as the user's keyboard
// would (XTest): waits for the window with the given name, gives it the input
// focus and sends the key. For scenarios that answer a native dialog.
//   vq_xtest_key <window name> <key name, e.g. Return> [until-gone]
// "pid:<N>" in place of a name picks the topmost shown window of process N: the
// application's window is named after its page, which changes with the view.
// A chord joins key names with "+" (Control_L+End): pressed in order, released in reverse.
// "until-gone" is for a key that closes the window (Return on a file dialog): a dialog
// that has not yet taken its focus or filled its list drops the key, as it does a user's,
// so the key is pressed again while the window stays shown.

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "window_pid.h"

namespace {

bool names(Display* display, Window window, const std::string& name) {
    if (name.starts_with("pid:")) return window_pid(display, window) == std::stol(name.substr(4));
    char* title = nullptr;
    if (XFetchName(display, window, &title) == 0 || title == nullptr) return false;
    const bool same = name == title;
    XFree(title);
    return same;
}

bool shown(Display* display, Window window) {
    XWindowAttributes attributes{};
    return XGetWindowAttributes(display, window, &attributes) != 0 && attributes.map_state == IsViewable;
}

Window find_named(Display* display, const std::string& name) {
    Window root_return = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    if (XQueryTree(display, DefaultRootWindow(display), &root_return, &parent, &children, &count) == 0)
        return 0;
    Window found = 0;
    for (unsigned int i = count; i-- > 0 && found == 0;) {
        if (names(display, children[i], name) && shown(display, children[i])) found = children[i];
    }
    if (children != nullptr) XFree(children);
    return found;
}

// A window closed between two looks answers BadWindow; that is the answer sought.
int ignore_errors(Display*, XErrorEvent*) {
    return 0;
}

void focus(Display* display, Window window) {
    XRaiseWindow(display, window);
    XSetInputFocus(display, window, RevertToParent, CurrentTime);
    XSync(display, False);
}

void press(Display* display, Window window, const std::vector<KeyCode>& codes) {
    focus(display, window);
    for (const KeyCode code : codes) XTestFakeKeyEvent(display, code, True, 0);
    for (auto code = codes.rbegin(); code != codes.rend(); ++code)
        XTestFakeKeyEvent(display, *code, False, 0);
    XSync(display, False);
}

}  // namespace

int main(int argc, char** argv) {
    const bool until_gone = argc == 4 && std::strcmp(argv[3], "until-gone") == 0;
    if (argc != 3 && !until_gone) {
        std::fprintf(stderr, "usage: %s <window name> <key name> [until-gone]\n", argv[0]);
        return 2;
    }
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        std::fprintf(stderr, "cannot open the display\n");
        return 1;
    }
    std::vector<KeyCode> codes;
    const std::string chord = argv[2];
    for (std::size_t start = 0; start <= chord.size();) {
        const std::size_t plus = chord.find('+', start);
        const std::size_t end = plus == std::string::npos ? chord.size() : plus;
        const std::string name = chord.substr(start, end - start);
        const KeySym key = XStringToKeysym(name.c_str());
        if (key == NoSymbol) {
            std::fprintf(stderr, "unknown key %s\n", name.c_str());
            return 2;
        }
        codes.push_back(XKeysymToKeycode(display, key));
        start = end + 1;
    }
    Window window = 0;
    // A generous limit that only a broken build reaches.
    for (int i = 0; i < 300 && window == 0; ++i) {
        window = find_named(display, argv[1]);
        if (window == 0) usleep(100000);
    }
    if (window == 0) {
        std::fprintf(stderr, "no window named %s\n", argv[1]);
        return 1;
    }
    focus(display, window);
    usleep(300000);  // the dialog fills its file list before it takes a key
    press(display, window, codes);
    if (until_gone) {
        XSetErrorHandler(ignore_errors);
        // The same generous limit: a key taken closes the window within a few seconds even
        // on a loaded machine, so another press goes only to a window that dropped the last.
        for (int i = 0; i < 300 && shown(display, window); ++i) {
            usleep(100000);
            if (i % 30 == 29 && shown(display, window)) {
                std::fprintf(stderr, "the window named %s is still shown; the key again\n", argv[1]);
                press(display, window, codes);
            }
        }
        if (shown(display, window)) {
            std::fprintf(stderr, "the window named %s stayed shown\n", argv[1]);
            XCloseDisplay(display);
            return 1;
        }
    }
    XCloseDisplay(display);
    return 0;
}
