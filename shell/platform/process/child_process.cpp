/*
 * Starts a program on four pipes and reports its life as events. spawn_child_process prepares
 * everything that needs memory, then hands it to a detached thread and blocks until that thread
 * knows whether the exec worked. The thread forks, starts one reader for each output pipe, waits
 * for the exit, sends Terminated and closes the stream after both readers end. The caller's handle
 * and the thread share a ChildState, whose mutex keeps kill() and the reaping of the child apart.
 */
#include "platform/process/child_process.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <future>
#include <thread>

#include "platform/os_error.h"
#include "platform/process/child_environment.h"
#include "platform/process/child_state.h"
#include "platform/process/exec_in_child.h"
#include "platform/process/pipe_line_reader.h"

namespace vq::platform {
namespace {

// How long termination waits for the pipes to drain: a grandchild that inherited
// them could keep them open forever, and the exit must still be reported.
constexpr auto kDrainWait = std::chrono::seconds(1);

// The reset to -1 makes a second call harmless; closing the old number again could hit a
// descriptor opened since.
void close_fd(int& fd) {
    if (fd >= 0) ::close(fd);
    fd = -1;
}

struct Pipe {
    int read_end = -1;
    int write_end = -1;
};

std::expected<Pipe, std::string> make_pipe() {
    std::array<int, 2> fds{};
    // The flag is set as the pipe is created, so a program started by another thread at that
    // moment cannot inherit the ends.
    if (::pipe2(fds.data(), O_CLOEXEC) != 0) return std::unexpected(os_error_text(errno));
    return Pipe{fds[0], fds[1]};
}

// Owns the strings behind argv/envp for as long as the fork needs them.
struct CStringList {
    std::vector<std::string> storage;
    std::vector<char*> pointers;
    explicit CStringList(std::vector<std::string> items) : storage(std::move(items)) {
        // The pointers lead into the strings themselves, so storage must not change after this
        // loop.
        for (auto& item : storage) pointers.push_back(item.data());
        pointers.push_back(nullptr);
    }
};

struct ChildPipes {
    Pipe in, out, err, report;
    void close_all() {
        for (Pipe* pipe : {&in, &out, &err, &report}) {
            close_fd(pipe->read_end);
            close_fd(pipe->write_end);
        }
    }
};

std::expected<ChildPipes, std::string> make_child_pipes() {
    ChildPipes pipes;
    for (Pipe* pipe : {&pipes.in, &pipes.out, &pipes.err, &pipes.report}) {
        auto made = make_pipe();
        if (!made) {
            // Pipes not yet made still hold -1, which close_fd skips.
            pipes.close_all();
            return std::unexpected(made.error());
        }
        *pipe = *made;
    }
    return pipes;
}

// errno sent by the child when it could not exec, or 0 once exec closed the pipe.
int read_exec_error(int fd) {
    int error_number = 0;
    for (;;) {
        ssize_t got = ::read(fd, &error_number, sizeof error_number);
        if (got < 0 && errno == EINTR) continue;
        if (got == static_cast<ssize_t>(sizeof error_number)) return error_number;
        // End of file means that exec closed the write end. A failed or partial read becomes EIO,
        // so an unclear outcome counts as a failed start.
        return got == 0 ? 0 : EIO;
    }
}

std::optional<int> wait_for_exit(detail::ChildState& state, const ProcessEventSender& sender) {
    siginfo_t info{};
    int waited;
    do {
        // WNOWAIT leaves the child a zombie, which keeps its process id taken until the waitpid
        // below. The long wait can thus run without the mutex, and kill() stays usable meanwhile.
        waited = ::waitid(P_PID, static_cast<id_t>(state.pid), &info, WEXITED | WNOWAIT);
    } while (waited != 0 && errno == EINTR);
    if (waited != 0) sender.send(ProcessError{"Failed to wait for the child: " + os_error_text(errno)});

    // Held until the child is reaped: a concurrent kill() either signals before this point or
    // finds `reaped` set.
    std::lock_guard lock(state.mutex);
    state.reaped = true;
    int status = 0;
    while (::waitpid(state.pid, &status, 0) < 0 && errno == EINTR) {
    }
    // "exit 3" gives 3. A child ended by a signal has another si_code and gives no code, as does a
    // failed wait.
    if (waited == 0 && info.si_code == CLD_EXITED) return info.si_status;
    return std::nullopt;
}

// Counts the readers that are done with their pipe; `finished` is guarded by the mutex and reaches
// 2.
struct DrainLatch {
    std::mutex mutex;
    std::condition_variable changed;
    int finished = 0;
};

// Runs on a thread of its own for the child's whole life. The fork happens here
// because the parent-death signal follows the thread that forked: this thread ends
// only after the child has ended.
void run_child_thread(ExecPlan plan, ChildPipes pipes, std::shared_ptr<detail::ChildState> state,
                      ProcessEventSender sender, std::promise<std::expected<pid_t, std::string>> started) {
    pid_t pid = ::fork();
    if (pid == 0) exec_in_child(plan);
    if (pid < 0) {
        started.set_value(std::unexpected(os_error_text(errno)));
        pipes.close_all();
        return;
    }
    ::setpgid(pid, pid);  // also done by the child; whichever runs first wins, so kill() can rely on it
    // The child has its own copies of these ends. While a write end stayed open here, reading that
    // pipe would never reach its end, and read_exec_error would block for good after a successful
    // exec.
    close_fd(pipes.in.read_end);
    close_fd(pipes.out.write_end);
    close_fd(pipes.err.write_end);
    close_fd(pipes.report.write_end);
    int exec_error = read_exec_error(pipes.report.read_end);
    close_fd(pipes.report.read_end);
    if (exec_error != 0) {
        int status = 0;
        // Reaps the failed child here, since no ChildState or handle will ever refer to it.
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
        pipes.close_all();
        started.set_value(std::unexpected(os_error_text(exec_error)));
        return;
    }
    // Must come before set_value: the future hands this write over to the spawning thread, which
    // lets pid() read it without the mutex.
    state->pid = pid;
    started.set_value(pid);

    auto latch = std::make_shared<DrainLatch>();
    auto reader = [latch, sender](int fd, OutputStream stream) {
        forward_pipe_lines(fd, stream, sender);
        std::lock_guard lock(latch->mutex);
        ++latch->finished;
        latch->changed.notify_all();
    };
    std::thread out_reader(reader, pipes.out.read_end, OutputStream::Stdout);
    std::thread err_reader(reader, pipes.err.read_end, OutputStream::Stderr);

    std::optional<int> code = wait_for_exit(*state, sender);
    {
        std::unique_lock lock(latch->mutex);
        // Gives the readers time to send their last lines ahead of Terminated. If a grandchild
        // holds a pipe open for longer, its lines can still follow that event.
        latch->changed.wait_for(lock, kDrainWait, [&] { return latch->finished == 2; });
    }
    sender.send(Terminated{code});
    // These joins last until both pipes end, however long that takes. Closing the sender before
    // them would cut off readers that still send.
    out_reader.join();
    err_reader.join();
    sender.close();
}

}  // namespace

ChildProcess::ChildProcess(std::shared_ptr<detail::ChildState> state, int stdin_fd)
    : state_(std::move(state)), stdin_fd_(stdin_fd) {}

// The source is left without state and with -1, so its destructor closes nothing and its kill()
// answers "no child process".
ChildProcess::ChildProcess(ChildProcess&& other) noexcept
    : state_(std::move(other.state_)), stdin_fd_(std::exchange(other.stdin_fd_, -1)) {}

ChildProcess& ChildProcess::operator=(ChildProcess&& other) noexcept {
    if (this != &other) {
        close_stdin();
        state_ = std::move(other.state_);
        stdin_fd_ = std::exchange(other.stdin_fd_, -1);
    }
    return *this;
}

ChildProcess::~ChildProcess() {
    close_stdin();
}

void ChildProcess::close_stdin() {
    close_fd(stdin_fd_);
}

pid_t ChildProcess::pid() const {
    return state_ ? state_->pid : -1;
}

std::expected<void, std::string> ChildProcess::kill() const {
    if (!state_) return std::unexpected("no child process");
    std::lock_guard lock(state_->mutex);
    if (state_->reaped) return {};
    // A negative id addresses the process group, whose number equals the child's pid because of
    // setpgid.
    if (::kill(-state_->pid, SIGKILL) != 0) return std::unexpected(os_error_text(errno));
    return {};
}

std::expected<SpawnedChild, std::string> spawn_child_process(const SpawnRequest& request) {
    // All checks on the request come before the pipes are made, so these early returns have
    // nothing to close.
    auto environment = build_child_environment(current_environment(), request.added_env);
    if (!environment) return std::unexpected(environment.error());
    std::vector<std::string> argv_items{request.program.string()};
    argv_items.insert(argv_items.end(), request.args.begin(), request.args.end());
    // The system reads each argument up to its first NUL and would silently cut off the rest.
    auto has_nul = [](const std::string& text) { return text.find('\0') != std::string::npos; };
    if (std::any_of(argv_items.begin(), argv_items.end(), has_nul)) {
        return std::unexpected("an argument holds a NUL byte");
    }

    auto pipes = make_child_pipes();
    if (!pipes) return std::unexpected(pipes.error());

    // Shared with the child thread, which outlives this call.
    auto argv = std::make_shared<CStringList>(std::move(argv_items));
    auto envp = std::make_shared<CStringList>(std::move(*environment));
    auto working_dir =
        std::make_shared<std::string>(request.working_dir ? request.working_dir->string() : "");

    // The plan only borrows its pointers. The thread's lambda captures argv, envp and working_dir
    // to keep them valid, although it never reads them.
    ExecPlan plan;
    plan.program = argv->storage.front().c_str();
    plan.argv = argv->pointers.data();
    plan.envp = envp->pointers.data();
    plan.working_dir = request.working_dir ? working_dir->c_str() : nullptr;
    plan.parent_pid = ::getpid();
    plan.stdin_fd = pipes->in.read_end;
    plan.stdout_fd = pipes->out.write_end;
    plan.stderr_fd = pipes->err.write_end;
    plan.error_report_fd = pipes->report.write_end;

    // Taken out of the set so that close_all in the thread cannot close it. It is closed below if
    // the start fails, and by ChildProcess otherwise.
    int stdin_write = pipes->in.write_end;
    pipes->in.write_end = -1;  // the handle owns it from here

    auto state = std::make_shared<detail::ChildState>();
    auto channel = make_process_event_channel();
    std::promise<std::expected<pid_t, std::string>> started;
    auto started_future = started.get_future();
    std::thread([plan, pipes = *pipes, state, sender = channel.sender, started = std::move(started), argv,
                 envp, working_dir]() mutable {
        run_child_thread(plan, pipes, state, sender, std::move(started));
    }).detach();

    // Waits for the exec and not just the fork, so a missing program is an error of this call
    // rather than an event.
    auto pid = started_future.get();
    if (!pid) {
        ::close(stdin_write);
        return std::unexpected(pid.error());
    }
    return SpawnedChild{ChildProcess(state, stdin_write), channel.receiver};
}

}  // namespace vq::platform
