#pragma once

#include <expected>
#include <functional>
#include <string>

#include "framework/app/run_event.h"
#include "framework/ipc/invocation.h"
#include "framework/ipc/responder.h"

namespace vq::fw {

class AppHandle;

// Runs once on the main thread when the loop is ready; an error ends the process.
using SetupFn = std::function<std::expected<void, std::string>(AppHandle&)>;
// Gets every call whose name is not a plugin command, on the main thread. Answer
// through the responder (now, or later from any thread) and return true; false
// has the call answered "Command {} not found".
using InvokeHandler = std::function<bool(AppHandle&, Invocation&, const Responder&)>;
// Sees every run event on the main thread, after the plugins.
using RunEventHandler = std::function<void(AppHandle&, RunEvent&)>;

}  // namespace vq::fw
