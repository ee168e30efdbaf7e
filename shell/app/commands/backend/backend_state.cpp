/*
 * Holds the process-wide state of the bundled server and the steps that change it. A start takes
 * the guard with begin_backend_start, records the spawned process with install_backend_child and
 * frees the guard with end_backend_start. When the process ends, mark_backend_terminated is called
 * with the generation that the install returned.
 */
#include "app/commands/backend/backend_state.h"

#include "app/utils/logging.h"

namespace vq::app::commands::backend {

BackendProcessSlot& BACKEND_PROCESS() {
    static BackendProcessSlot slot;
    return slot;
}

BackendStartingFlag& BACKEND_STARTING() {
    static BackendStartingFlag flag;
    return flag;
}

BackendPortSlot& BACKEND_PORT() {
    static BackendPortSlot slot;
    return slot;
}

ShutdownFileSlot& SHUTDOWN_FILE() {
    static ShutdownFileSlot slot;
    return slot;
}

std::atomic<bool>& BACKEND_EXITED() {
    // Starts as true, since no server runs before the first install.
    static std::atomic<bool> exited{true};
    return exited;
}

std::optional<std::string> begin_backend_start() {
    auto& process = BACKEND_PROCESS();
    auto& starting = BACKEND_STARTING();
    // scoped_lock acquires both mutexes without risk of deadlock between them.
    std::scoped_lock lock(process.mutex, starting.mutex);
    if (process.child) {
        append_log("⚠️ Backend process already running, skipping start");
        return "Backend already running";
    }
    if (starting.starting) {
        append_log("⚠️ Backend already starting, skipping duplicate start");
        return "Backend startup already in progress";
    }
    starting.starting = true;
    return std::nullopt;
}

void end_backend_start() {
    auto& starting = BACKEND_STARTING();
    std::lock_guard lock(starting.mutex);
    starting.starting = false;
}

std::uint64_t install_backend_child(platform::ChildProcess child) {
    {
        // The port's lock is released before the process lock is taken, so these two never nest
        // here.
        auto& port = BACKEND_PORT();
        std::lock_guard lock(port.mutex);
        port.port.reset();
    }
    auto& process = BACKEND_PROCESS();
    std::lock_guard lock(process.mutex);
    // Under the slot's lock, so a late report of an earlier server cannot interleave.
    BACKEND_EXITED().store(false);
    process.child = std::move(child);
    return ++process.generation;
}

void mark_backend_terminated(std::uint64_t generation) {
    auto& process = BACKEND_PROCESS();
    std::lock_guard lock(process.mutex);
    // If server 1 was killed and server 2 installed, a late report for 1 finds 2 here and changes
    // nothing.
    if (generation != process.generation) return;
    BACKEND_EXITED().store(true);
    process.child.reset();
}

}  // namespace vq::app::commands::backend
