#pragma once

#include <sys/types.h>

#include <mutex>

namespace vq::platform::detail {

// Shared by a child's handle and the thread that waits for it. `reaped` turns true
// under the mutex before the process id is given back to the system, so a kill
// that holds the mutex never signals a recycled id.
struct ChildState {
    pid_t pid = -1;
    std::mutex mutex;
    bool reaped = false;
};

}  // namespace vq::platform::detail
