/*
 * Keeps, for each web view, the file paths of the last drop on it, taken from two GTK drag
 * signals. Usually the data arrives first and waits in `offered` until the drop makes it the last
 * drop. When the drop comes first, a flag tells the data handler to complete it. Completed drops
 * pass through record_drop, which updates the view's record, calls its callback and replaces the
 * candidates kept by the files commands.
 */
#include "app/directory_drop/drop_record.h"

#include <webkit2/webkit2.h>

#include <optional>
#include <utility>

#include "app/commands/files/dropped_paths.h"

namespace vq::app::directory_drop {

namespace {

constexpr const char* kRecordKey = "vq-directory-drop-record";

struct DropRecord {
    std::optional<std::vector<std::string>> offered;  // the data of the drag now over the view
    // Set when a drop came before its data; the next URI list to arrive then completes that drop.
    bool dropped_before_data = false;
    std::vector<std::string> last_drop;
    std::function<void(const std::vector<std::string>&)> on_drop;
};

// Creates the record on first use and ties it to the view, which deletes it when it goes away. The
// reference must not be kept beyond the view's life.
DropRecord& record_of(WebKitWebView* view) {
    auto* record = static_cast<DropRecord*>(g_object_get_data(G_OBJECT(view), kRecordKey));
    if (record == nullptr) {
        record = new DropRecord;
        g_object_set_data_full(G_OBJECT(view), kRecordKey, record,
                               [](gpointer data) { delete static_cast<DropRecord*>(data); });
    }
    return *record;
}

bool is_uri_list(GtkSelectionData* selection) {
    gchar* target = gdk_atom_name(gtk_selection_data_get_target(selection));
    const bool uri_list = g_strcmp0(target, "text/uri-list") == 0;
    g_free(target);
    return uri_list;
}

// WebKit asks for the drag's data when it enters the view, usually before the drop.
void on_drag_data_received(GtkWidget* widget, GdkDragContext*, gint, gint, GtkSelectionData* selection, guint,
                           guint, gpointer) {
    // Data of other targets comes through the same signal; it yields no URIs and would replace the
    // offered paths with an empty list.
    if (!is_uri_list(selection)) return;
    auto* view = WEBKIT_WEB_VIEW(widget);
    auto& record = record_of(view);
    gchar** uris = gtk_selection_data_get_uris(selection);
    std::vector<std::string> paths = paths_from_uris(uris);
    g_strfreev(uris);
    if (record.dropped_before_data) {
        record.dropped_before_data = false;
        record_drop(view, std::move(paths));
    } else {
        record.offered = std::move(paths);
    }
}

gboolean on_drag_drop(GtkWidget* widget, GdkDragContext* context, gint, gint, guint, gpointer) {
    auto* view = WEBKIT_WEB_VIEW(widget);
    auto& record = record_of(view);
    // A drag offers its data under several targets; only a URI list names files.
    bool offers_uris = false;
    for (GList* target = gdk_drag_context_list_targets(context); target != nullptr; target = target->next) {
        gchar* name = gdk_atom_name(GDK_POINTER_TO_ATOM(target->data));
        offers_uris = offers_uris || g_strcmp0(name, "text/uri-list") == 0;
        g_free(name);
    }
    if (!offers_uris) {
        // A drop without files is recorded as an empty one, so the paths of an earlier drop cannot
        // be taken for it.
        record.offered.reset();
        record_drop(view, {});
    } else if (record.offered) {
        record_drop(view, std::move(*record.offered));
        // A moved-from optional still holds a value; without the reset the next drop would look as
        // if its data had already come.
        record.offered.reset();
    } else {
        // The page may ask for this drop before its data comes; it must not get the previous one.
        record.last_drop.clear();
        record.dropped_before_data = true;
    }
    return FALSE;  // WebKit handles the drop
}

}  // namespace

// To be called once per view: a second call would replace the callback but connect both handlers
// again.
void watch_drops(WebKitWebView* view, std::function<void(const std::vector<std::string>&)> on_drop) {
    record_of(view).on_drop = std::move(on_drop);
    g_signal_connect(view, "drag-data-received", G_CALLBACK(on_drag_data_received), nullptr);
    g_signal_connect(view, "drag-drop", G_CALLBACK(on_drag_drop), nullptr);
}

std::vector<std::string> last_drop_paths(WebKitWebView* view) {
    return record_of(view).last_drop;
}

void record_drop(WebKitWebView* view, std::vector<std::string> paths) {
    auto& record = record_of(view);
    // Stored before the callback runs, so that last_drop_paths already gives the new drop there.
    // The move comes last because both earlier steps still read `paths`.
    record.last_drop = paths;
    if (record.on_drop) record.on_drop(paths);
    commands::files::replace_dropped_paths(std::move(paths));
}

std::vector<std::string> paths_from_uris(const char* const* uris) {
    std::vector<std::string> paths;
    if (uris == nullptr) return paths;
    for (const char* const* uri = uris; *uri != nullptr; ++uri) {
        if (gchar* path = g_filename_from_uri(*uri, nullptr, nullptr)) {
            paths.emplace_back(path);
            g_free(path);
        }
    }
    return paths;
}

}  // namespace vq::app::directory_drop
