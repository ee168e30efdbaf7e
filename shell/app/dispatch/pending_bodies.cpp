// Commands whose bodies are still to come: each row extracts its arguments as the finished command
// will, then answers that it is not available yet. Replace a row's `not_available_yet` call with the
// body once its module lands.

#include <fmt/format.h>

#include "app/dispatch/command_call.h"
#include "app/dispatch/dropped_file_args.h"

namespace vq::app::dispatch {
namespace {

void not_available_yet(CommandCall& c) {
    c.responder.reject(fmt::format("{} is not available in this build yet", c.call.command));
}

// Updates: app/commands/updater/update_commands.h.
void check_for_update(CommandCall& c) {
    not_available_yet(c);
}
void download_and_install_update(CommandCall& c) {
    not_available_yet(c);
}
void restart_app(CommandCall& c) {
    not_available_yet(c);
}

// Desktop integration: app/directory_drop/ and app/desktop/.
void resolve_dropped_file_paths(CommandCall& c) {
    const auto args = c.args();
    auto value = args.required("files");
    if (!value) return c.responder.reject(value.error());
    auto files = read_dropped_files(*value);
    if (!files) return c.responder.reject(args.invalid("files", files.error()));
    not_available_yet(c);
}
void is_default_pdf_handler(CommandCall& c) {
    not_available_yet(c);
}
void set_as_default_pdf_handler(CommandCall& c) {
    not_available_yet(c);
}
void print_pdf_file_native(CommandCall& c) {
    const auto args = c.args();
    auto file_path = args.string("filePath");
    if (!file_path) return c.responder.reject(file_path.error());
    auto title = args.optional_string("title");
    if (!title) return c.responder.reject(title.error());
    not_available_yet(c);
}

}  // namespace

void add_pending_bodies(std::vector<NamedBody>& bodies) {
    bodies.push_back({"check_for_update", check_for_update});
    bodies.push_back({"download_and_install_update", download_and_install_update});
    bodies.push_back({"restart_app", restart_app});
    bodies.push_back({"resolve_dropped_file_paths", resolve_dropped_file_paths});
    bodies.push_back({"is_default_pdf_handler", is_default_pdf_handler});
    bodies.push_back({"set_as_default_pdf_handler", set_as_default_pdf_handler});
    bodies.push_back({"print_pdf_file_native", print_pdf_file_native});
}

}  // namespace vq::app::dispatch
