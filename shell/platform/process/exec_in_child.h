#pragma once

#include <sys/types.h>

namespace vq::platform {

// Everything the forked child needs, prepared before the fork: only
// async-signal-safe calls may run between fork and exec.
struct ExecPlan {
    const char* program = nullptr;
    char* const* argv = nullptr;
    char* const* envp = nullptr;
    const char* working_dir = nullptr;  // null: stay where the parent is
    pid_t parent_pid = -1;
    int stdin_fd = -1;
    int stdout_fd = -1;
    int stderr_fd = -1;
    int error_report_fd = -1;  // close-on-exec; receives errno when the exec does not happen
};

// Runs in the child right after fork(); never returns.
[[noreturn]] void exec_in_child(const ExecPlan& plan);

}  // namespace vq::platform
