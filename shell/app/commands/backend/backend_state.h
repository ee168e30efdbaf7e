#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>

#include "platform/process/child_process.h"

namespace vq::app::commands::backend {

// The server's process slot. `generation` counts spawns, so that the watcher of an
// earlier server (stopped by force, its end reported late) cannot clear or mark
// as ended the server that replaced it.
struct BackendProcessSlot {
    std::mutex mutex;
    std::optional<platform::ChildProcess> child;
    std::uint64_t generation = 0;
};

struct BackendStartingFlag {
    std::mutex mutex;
    bool starting = false;
};

struct BackendPortSlot {
    std::mutex mutex;
    std::optional<std::uint16_t> port;
};

struct ShutdownFileSlot {
    std::mutex mutex;
    std::optional<std::filesystem::path> path;
};

// The process-wide values of the running server, each behind its own mutex.
// Lock order: BACKEND_PROCESS before BACKEND_STARTING; the shell log's lock innermost.
BackendProcessSlot& BACKEND_PROCESS();
BackendStartingFlag& BACKEND_STARTING();
BackendPortSlot& BACKEND_PORT();
ShutdownFileSlot& SHUTDOWN_FILE();
// True while no server of this process is running (also before the first start).
std::atomic<bool>& BACKEND_EXITED();

// Takes the start guard, or answers the refusal text ("Backend already running",
// "Backend startup already in progress"). Both conditions are checked under one
// hold of both locks: checked one after the other, a start that ends in between
// would let a second server spawn and the first would never be stopped.
[[nodiscard]] std::optional<std::string> begin_backend_start();
void end_backend_start();

// Records a freshly spawned server: clears the previous server's port (so the
// front end is never handed a dead port), marks the server as running and stores
// its handle, releasing any earlier one without stopping it. Returns the spawn's generation.
std::uint64_t install_backend_child(platform::ChildProcess child);

// Termination reported for the server of `generation`: marks it ended and empties
// the slot, unless a later server has been installed meanwhile.
void mark_backend_terminated(std::uint64_t generation);

}  // namespace vq::app::commands::backend
