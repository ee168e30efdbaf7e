// Desktop integration: dropped files, the default PDF application and native print.

#include "app/commands/files/dropped_paths.h"
#include "app/desktop/default_pdf_handler.h"
#include "app/desktop/print_native.h"
#include "app/dispatch/command_call.h"

namespace vq::app::dispatch {
namespace {

// Rejects with the error text or resolves with the value as JSON. The early return keeps it to one
// answer per call.
template <class T>
void answer_json(const fw::Responder& responder, std::expected<T, std::string> outcome) {
    if (!outcome) return responder.reject(std::move(outcome.error()));
    responder.resolve(nlohmann::ordered_json(std::move(*outcome)));
}

// Hands over the call's raw JSON arguments instead of the CommandArgs that args() would build, as
// the print command below does too.
void resolve_dropped_file_paths(CommandCall& c) {
    answer_json(c.responder, commands::files::resolve_dropped_file_paths_command(c.call.args));
}
void is_default_pdf_handler(CommandCall& c) { answer_json(c.responder, desktop::is_default_pdf_handler()); }
void set_as_default_pdf_handler(CommandCall& c) { answer_json(c.responder, desktop::set_as_default_pdf_handler()); }
void print_pdf_file_native(CommandCall& c) {
    answer_json(c.responder, desktop::print_pdf_file_native_command(c.call.args));
}

}  // namespace

// Each name is the command name its body is registered under. NamedBody keeps only a view of it,
// so it must outlive the list, as these literals do.
void add_desktop_bodies(std::vector<NamedBody>& bodies) {
    bodies.push_back({"resolve_dropped_file_paths", resolve_dropped_file_paths});
    bodies.push_back({"is_default_pdf_handler", is_default_pdf_handler});
    bodies.push_back({"set_as_default_pdf_handler", set_as_default_pdf_handler});
    bodies.push_back({"print_pdf_file_native", print_pdf_file_native});
}

}  // namespace vq::app::dispatch
