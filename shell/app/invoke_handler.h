#pragma once

#include <span>

#include "app/dispatch/command_call.h"
#include "framework/app/app_handle.h"
#include "framework/ipc/invocation.h"
#include "framework/ipc/responder.h"

namespace vq::app {

// The application's command handler: answers the 42 commands of the command table, matched byte for
// byte. Synchronous commands run and answer before it returns (on the main thread: they must stay
// short); asynchronous ones become a task of the application's runtime that owns the whole call.
// Answers false for every other name, which the framework fails with "Command {} not found".
bool invoke_handler(fw::AppHandle& app, fw::Invocation& call, const fw::Responder& responder);

// The bodies of all 42 commands, by name.
[[nodiscard]] std::span<const dispatch::NamedBody> command_bodies();

// invoke_handler with other bodies (tests replace some to observe the placement of calls).
bool dispatch_command(fw::AppHandle& app, fw::Invocation& call, const fw::Responder& responder,
                      std::span<const dispatch::NamedBody> bodies);

}  // namespace vq::app
