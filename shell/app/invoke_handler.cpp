/*
 * Connects a command's name to the function that runs it. The command table decides whether a name
 * exists and how it runs, and the list of bodies supplies the code, so a command needs an entry in
 * both. The call is then run in place or handed to the runtime as a task.
 */
#include "app/invoke_handler.h"

#include <algorithm>
#include <vector>

#include "app/command_table.h"

namespace vq::app {

// Built once, on first use, and never changed afterwards, so the returned span stays valid for the
// rest of the run.
std::span<const dispatch::NamedBody> command_bodies() {
    static const std::vector<dispatch::NamedBody> bodies = [] {
        std::vector<dispatch::NamedBody> all;
        dispatch::add_shell_bodies(all);
        dispatch::add_server_bodies(all);
        dispatch::add_document_bodies(all);
        dispatch::add_sign_in_bodies(all);
        dispatch::add_desktop_bodies(all);
        dispatch::add_update_bodies(all);
        return all;
    }();
    return bodies;
}

// Both false returns come before `call` is moved from, so the caller still has it whole for its
// own error. After true it must not be used again.
bool dispatch_command(fw::AppHandle& app, fw::Invocation& call, const fw::Responder& responder,
                      std::span<const dispatch::NamedBody> bodies) {
    const CommandSpec* spec = find_command(call.command);
    if (spec == nullptr) return false;
    auto named = std::ranges::find(bodies, spec->name, &dispatch::NamedBody::name);
    if (named == bodies.end()) return false;
    dispatch::CommandCall command{app, std::move(call), responder};
    if (spec->runs == Runs::sync) {
        named->body(command);
    } else {
        // The task takes a copy of the body and the command itself, since the locals here are gone
        // by the time it runs. It is mutable because bodies take the command by non-const
        // reference.
        app.runtime().spawn([body = named->body, command = std::move(command)]() mutable { body(command); });
    }
    return true;
}

bool invoke_handler(fw::AppHandle& app, fw::Invocation& call, const fw::Responder& responder) {
    return dispatch_command(app, call, responder, command_bodies());
}

}  // namespace vq::app
