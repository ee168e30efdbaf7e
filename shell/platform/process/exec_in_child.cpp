#include "platform/process/exec_in_child.h"

#include <linux/close_range.h>
#include <signal.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <cerrno>

namespace vq::platform {
namespace {

[[noreturn]] void report_and_exit(int fd, int error_number) {
    // A short or failed write leaves the parent with "exec failed, cause unknown"; nothing better is possible
    // here.
    [[maybe_unused]] ssize_t ignored = ::write(fd, &error_number, sizeof error_number);
    ::_exit(127);
}

void reset_signals() {
    // The shell blocks or ignores signals for its own purposes (exit requests, SIGPIPE);
    // the child must start with the defaults, or it could not be asked to stop.
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    struct sigaction defaults {};
    defaults.sa_handler = SIG_DFL;
    sigemptyset(&defaults.sa_mask);
    for (int sig = 1; sig < NSIG; ++sig) sigaction(sig, &defaults, nullptr);
}

}  // namespace

void exec_in_child(const ExecPlan& plan) {
    setpgid(0, 0);
    if (prctl(PR_SET_PDEATHSIG, SIGKILL) != 0) report_and_exit(plan.error_report_fd, errno);
    // The parent may have died before the death signal was armed.
    if (getppid() != plan.parent_pid) ::_exit(127);

    if (dup2(plan.stdin_fd, STDIN_FILENO) < 0 || dup2(plan.stdout_fd, STDOUT_FILENO) < 0 ||
        dup2(plan.stderr_fd, STDERR_FILENO) < 0) {
        report_and_exit(plan.error_report_fd, errno);
    }
    // Descriptors other threads opened without close-on-exec must not leak into the child.
    close_range(3, ~0U, CLOSE_RANGE_CLOEXEC);
    reset_signals();

    if (plan.working_dir != nullptr && chdir(plan.working_dir) != 0)
        report_and_exit(plan.error_report_fd, errno);
    execve(plan.program, plan.argv, plan.envp);
    report_and_exit(plan.error_report_fd, errno);
}

}  // namespace vq::platform
