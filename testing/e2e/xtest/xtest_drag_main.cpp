// Drags files from the desktop onto a process's window, as the user's mouse
// would (XTest): a window of its own offers the files' URIs as "text/uri-list",
// the pointer presses on it, carries the drag to the middle of the largest
// top-level window the given process shows, and lets go. Exits 0 once the drop
// has been taken, 1 when it was refused or never ended.
//   vq_xtest_drag <pid> <file path>...

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <gdk/gdkx.h>
#include <gtk/gtk.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "window_pid.h"

namespace {

struct Rect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

// The largest viewable top-level window of the process, in root coordinates.
bool find_target(Display* display, long pid, Rect& found) {
    Window root = DefaultRootWindow(display);
    Window root_return = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    if (XQueryTree(display, root, &root_return, &parent, &children, &count) == 0) return false;
    bool any = false;
    for (unsigned int i = 0; i < count; ++i) {
        XWindowAttributes attributes{};
        if (XGetWindowAttributes(display, children[i], &attributes) == 0 ||
            attributes.map_state != IsViewable) {
            continue;
        }
        if (window_pid(display, children[i]) != pid) continue;
        if (any && attributes.width * attributes.height <= found.width * found.height) continue;
        int x = 0;
        int y = 0;
        Window child = 0;
        XTranslateCoordinates(display, children[i], root, 0, 0, &x, &y, &child);
        found = {x, y, attributes.width, attributes.height};
        any = true;
    }
    if (children != nullptr) XFree(children);
    return any;
}

struct Drag {
    Display* display = nullptr;
    long pid = 0;
    std::vector<std::string> uris;
    GtkWidget* source_window = nullptr;
    Rect target;
    int step = 0;
    int waited = 0;
    std::string release_when;  // a path: hover over the target until it exists
    int hovered = 0;
    bool ended = false;
    bool failed = false;
    int result = 0;  // GtkDragResult of a failed drag
};

void offer_uris(GtkWidget*, GdkDragContext*, GtkSelectionData* selection, guint, guint, gpointer data) {
    auto& drag = *static_cast<Drag*>(data);
    std::vector<gchar*> uris;
    for (auto& uri : drag.uris) uris.push_back(uri.data());
    uris.push_back(nullptr);
    gtk_selection_data_set_uris(selection, uris.data());
}

void on_drag_end(GtkWidget*, GdkDragContext*, gpointer data) {
    static_cast<Drag*>(data)->ended = true;
}

gboolean on_drag_failed(GtkWidget*, GdkDragContext*, GtkDragResult result, gpointer data) {
    auto& drag = *static_cast<Drag*>(data);
    drag.result = static_cast<int>(result);
    drag.ended = true;
    drag.failed = true;
    return FALSE;
}

void move_pointer(Display* display, int x, int y) {
    XTestFakeMotionEvent(display, -1, x, y, CurrentTime);
    XFlush(display);
}

void press(Display* display, bool down) {
    XTestFakeButtonEvent(display, 1, down ? True : False, CurrentTime);
    XFlush(display);
}

// A loaded page may answer dragover late; released before it accepted the drag,
// WebKit treats the drop as not handled. The caller says when it has.
bool holding(Drag& drag) {
    constexpr int kLongestHold = 4000;  // steps: two minutes, which only a broken page reaches
    return !drag.release_when.empty() && !g_file_test(drag.release_when.c_str(), G_FILE_TEST_EXISTS) &&
           ++drag.hovered < kLongestHold;
}

// One step of the drag every 30 ms, so that both programs see each motion.
gboolean drag_step(gpointer data) {
    auto& drag = *static_cast<Drag*>(data);
    constexpr int kSteps = 30;
    const int from_x = drag.target.x + 50;
    const int from_y = drag.target.y + 50;
    const int to_x = drag.target.x + drag.target.width / 2;
    const int to_y = drag.target.y + drag.target.height / 2;
    const int step = drag.step++;
    if (step == 0) {
        move_pointer(drag.display, from_x, from_y);
    } else if (step == 1) {
        press(drag.display, true);
    } else if (step < 2 + kSteps) {
        const int done = step - 1;
        move_pointer(drag.display, from_x + (to_x - from_x) * done / kSteps,
                     from_y + (to_y - from_y) * done / kSteps);
    } else if (step < 2 + kSteps + 10 || (step == 2 + kSteps + 10 && holding(drag))) {
        // Small moves over the target, as a hand never holds still: the page sees dragover.
        move_pointer(drag.display, to_x + (step % 2), to_y);
        if (step == 2 + kSteps + 10) --drag.step;
    } else if (step == 2 + kSteps + 10) {
        press(drag.display, false);
    } else if (drag.ended || ++drag.waited > 1000) {
        gtk_main_quit();
        return G_SOURCE_REMOVE;
    }
    return G_SOURCE_CONTINUE;
}

}  // namespace

int main(int argc, char** argv) {
    Drag drag;
    constexpr std::string_view kReleaseOption = "--release-when=";
    if (argc > 1 && std::string_view(argv[1]).starts_with(kReleaseOption)) {
        drag.release_when = argv[1] + kReleaseOption.size();
        ++argv;
        --argc;
    }
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s [--release-when=<path>] <pid> <file path>...\n", argv[0]);
        return 2;
    }
    gtk_init(&argc, &argv);
    drag.display = GDK_DISPLAY_XDISPLAY(gdk_display_get_default());
    drag.pid = std::strtol(argv[1], nullptr, 10);
    for (int i = 2; i < argc; ++i) {
        gchar* uri = g_filename_to_uri(argv[i], nullptr, nullptr);
        if (uri == nullptr) {
            std::fprintf(stderr, "not an absolute path: %s\n", argv[i]);
            return 2;
        }
        drag.uris.emplace_back(uri);
        g_free(uri);
    }
    bool found = false;
    // A generous limit that only a broken build reaches.
    for (int i = 0; i < 300 && !found; ++i) {
        found = find_target(drag.display, drag.pid, drag.target);
        if (!found) g_usleep(100000);
    }
    if (!found) {
        std::fprintf(stderr, "no window of process %ld\n", drag.pid);
        return 1;
    }

    // The source lies over the target's corner: mapped last, it is on top there,
    // and the target's middle stays uncovered.
    drag.source_window = gtk_window_new(GTK_WINDOW_POPUP);
    GtkWidget* source = gtk_event_box_new();
    gtk_widget_set_size_request(source, 100, 100);
    GtkTargetEntry entry{const_cast<gchar*>("text/uri-list"), 0, 0};
    gtk_drag_source_set(source, GDK_BUTTON1_MASK, &entry, 1, GDK_ACTION_COPY);
    g_signal_connect(source, "drag-data-get", G_CALLBACK(offer_uris), &drag);
    g_signal_connect(source, "drag-end", G_CALLBACK(on_drag_end), &drag);
    g_signal_connect(source, "drag-failed", G_CALLBACK(on_drag_failed), &drag);
    gtk_container_add(GTK_CONTAINER(drag.source_window), source);
    gtk_window_move(GTK_WINDOW(drag.source_window), drag.target.x, drag.target.y);
    gtk_widget_show_all(drag.source_window);
    gdk_window_raise(gtk_widget_get_window(drag.source_window));
    g_timeout_add(30, drag_step, &drag);
    gtk_main();
    gtk_widget_destroy(drag.source_window);
    if (!drag.ended || drag.failed) {
        if (drag.failed) {
            std::fprintf(stderr, "the drop was refused (GtkDragResult %d) over %dx%d+%d+%d\n", drag.result,
                         drag.target.width, drag.target.height, drag.target.x, drag.target.y);
        } else {
            std::fprintf(stderr, "the drag never ended\n");
        }
        return 1;
    }
    return 0;
}
