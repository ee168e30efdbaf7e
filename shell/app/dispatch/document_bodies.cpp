// Files on disk, their watches and the further windows.

#include "app/commands/files/disk_state.h"
#include "app/commands/files/disk_watch.h"
#include "app/commands/files/publish.h"
#include "app/commands/files/window_files.h"
#include "app/commands/window/app_window_host.h"
#include "app/commands/window/further_windows.h"
#include "app/dispatch/command_call.h"

namespace vq::app::dispatch {
namespace {

namespace files = commands::files;
namespace window = commands::window;

// Only a bad `path` argument is rejected. Whatever the lookup returns goes through to_json and is
// resolved as it is.
void file_disk_state(CommandCall& c) {
    auto path = c.args().string("path");
    if (!path) return c.responder.reject(path.error());
    c.responder.resolve(files::to_json(files::file_disk_state(*path)));
}

// Both arguments are read before anything is published, so a bad `path` leaves the temporary file
// alone. With both bad, the page gets the error for `temporary`, the one read first.
void publish_processing_file(CommandCall& c) {
    const auto args = c.args();
    auto temporary = args.string("temporary");
    if (!temporary) return c.responder.reject(temporary.error());
    auto path = args.string("path");
    if (!path) return c.responder.reject(path.error());
    answer(c.responder, files::publish_processing_file(*temporary, *path));
}

// The watch is registered under the label of the calling window. The unwatch_disk_paths row passes
// the same label and no paths, so the label alone ties the two calls together.
void watch_disk_paths(CommandCall& c) {
    auto paths = c.args().string_array("paths");
    if (!paths) return c.responder.reject(paths.error());
    answer(c.responder,
           files::watch_disk_paths(window::window_host_for(c.app), c.call.window_label, std::move(*paths)));
}

void open_in_new_window(CommandCall& c) {
    auto paths = c.args().string_array("paths");
    if (!paths) return c.responder.reject(paths.error());
    answer(c.responder, window::open_in_new_window(window::window_host_for(c.app), std::move(*paths)));
}

// Takes ids where open_in_new_window takes paths. The page spells the argument `fileIds`, and that
// exact key is looked up.
void open_files_in_new_window(CommandCall& c) {
    auto ids = c.args().string_array("fileIds");
    if (!ids) return c.responder.reject(ids.error());
    answer(c.responder, window::open_files_in_new_window(window::window_host_for(c.app), std::move(*ids)));
}

}  // namespace

// dispatch_command finds a body by comparing these names with the command table's, so a misspelt
// name here leaves its command without a body.
void add_document_bodies(std::vector<NamedBody>& bodies) {
    bodies.push_back({"file_disk_state", file_disk_state});
    bodies.push_back({"publish_processing_file", publish_processing_file});
    bodies.push_back({"watch_disk_paths", watch_disk_paths});
    bodies.push_back({"unwatch_disk_paths", [](CommandCall& c) {
                          answer(c.responder, files::unwatch_disk_paths(window::window_host_for(c.app),
                                                                        c.call.window_label));
                      }});
    bodies.push_back({"open_in_new_window", open_in_new_window});
    bodies.push_back({"open_files_in_new_window", open_files_in_new_window});
    // The label comes from the call and not from the page's arguments, so a window asks for the
    // ids kept under its own label.
    bodies.push_back({"pop_window_file_ids", [](CommandCall& c) {
                          c.responder.resolve(files::pop_window_file_ids(c.call.window_label));
                      }});
}

}  // namespace vq::app::dispatch
