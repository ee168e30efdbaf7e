#pragma once

#include <sys/types.h>

#include <expected>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/process/process_events.h"

namespace vq::platform {

struct SpawnRequest {
    // Run as given, without a search of PATH and without a shell.
    std::filesystem::path program;
    std::vector<std::string> args;
    std::optional<std::filesystem::path> working_dir;
    // Applied in order over the inherited environment; a later pair replaces an earlier one of the same name.
    std::vector<std::pair<std::string, std::string>> added_env;
};

namespace detail {
struct ChildState;
}

// Handle of a spawned child. Destroying the handle releases it: the process keeps
// running (only its standard input is closed); kill() is the way to stop it.
class ChildProcess {
  public:
    ChildProcess(std::shared_ptr<detail::ChildState> state, int stdin_fd);
    ChildProcess(ChildProcess&& other) noexcept;
    ChildProcess& operator=(ChildProcess&& other) noexcept;
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;
    ~ChildProcess();

    [[nodiscard]] pid_t pid() const;
    // SIGKILL to the child's whole process group. Once the child has been reaped
    // there is nothing left to kill and this succeeds without sending anything,
    // so a recycled process id is never hit.
    [[nodiscard]] std::expected<void, std::string> kill() const;

  private:
    void close_stdin();
    std::shared_ptr<detail::ChildState> state_;
    int stdin_fd_ = -1;
};

struct SpawnedChild {
    ChildProcess child;
    // Output and error lines, watch errors, then exactly one Terminated event; the
    // stream closes once both pipes have ended.
    ProcessEventReceiver events;
};

// Starts the child in a process group of its own, with stdin, stdout and stderr on
// pipes, and with SIGKILL as its parent-death signal so that it cannot outlive the shell.
// The error text is the system's ("No such file or directory (os error 2)").
[[nodiscard]] std::expected<SpawnedChild, std::string> spawn_child_process(const SpawnRequest& request);

}  // namespace vq::platform
