/*
 * Records how this process was started and can later replace its program with such a command,
 * keeping the same process id. The path and arguments come from /proc/self. Before the exec, the
 * signal mask, ignored signals and descriptors are prepared, since all three would otherwise carry
 * over. Code after execv runs only when it failed, and puts the signal state back; descriptors
 * were marked close-on-exec rather than closed, so they are still open then.
 */
#include "app/commands/updater/relaunch.h"

#include <linux/close_range.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <iterator>
#include <system_error>

#include "platform/os_error.h"

namespace vq::app::commands::updater {
namespace {

// Signals this process ignores stay ignored across exec; a fresh start has none.
std::vector<int> stop_ignoring_signals() {
    // Holds just the signals changed here, so that ignore_again touches no others. Signals with a
    // handler need no change: exec resets those to the default itself.
    std::vector<int> were_ignored;
    for (int sig = 1; sig < NSIG; ++sig) {
        struct sigaction current {};
        if (sigaction(sig, nullptr, &current) != 0 || current.sa_handler != SIG_IGN) continue;
        struct sigaction defaults {};
        defaults.sa_handler = SIG_DFL;
        sigemptyset(&defaults.sa_mask);
        if (sigaction(sig, &defaults, nullptr) == 0) were_ignored.push_back(sig);
    }
    return were_ignored;
}

void ignore_again(const std::vector<int>& signals) {
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    for (int sig : signals) sigaction(sig, &ignore, nullptr);
}

}  // namespace

std::expected<LaunchCommand, std::string> launch_command_of_this_process() {
    std::error_code error;
    auto executable = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) return std::unexpected("cannot find the running program: " + error.message());
    std::ifstream cmdline("/proc/self/cmdline", std::ios::binary);
    if (!cmdline) return std::unexpected(std::string("cannot read the program's arguments"));
    std::string raw{std::istreambuf_iterator<char>(cmdline), std::istreambuf_iterator<char>()};
    LaunchCommand command{executable, {}};
    std::size_t start = 0;
    // Each argument ends in a NUL: "vq\0--flag\0" gives "vq" from 0 to 2 and "--flag" from 3 to 9,
    // then start is 10, the size, and the loop ends. Empty arguments are kept.
    while (start < raw.size()) {
        std::size_t end = raw.find('\0', start);
        if (end == std::string::npos) end = raw.size();
        command.arguments.push_back(raw.substr(start, end - start));
        start = end + 1;
    }
    if (command.arguments.empty()) command.arguments.push_back(executable.string());
    return command;
}

std::string exec_in_place(const LaunchCommand& command) {
    std::vector<char*> argv;
    // The pointers refer to the strings in command, which must stay unchanged until execv.
    for (const auto& argument : command.arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    if (argv.empty()) argv.push_back(const_cast<char*>(command.executable.c_str()));
    argv.push_back(nullptr);

    sigset_t none;
    sigset_t previous;
    sigemptyset(&none);
    pthread_sigmask(SIG_SETMASK, &none, &previous);
    auto were_ignored = stop_ignoring_signals();
    // Descriptors other threads opened without close-on-exec (the web view's, the
    // server's pipes) must not leak into the new program.
    close_range(3, ~0U, CLOSE_RANGE_CLOEXEC);

    ::execv(command.executable.c_str(), argv.data());
    // Saved at once, because the restoring calls below may overwrite errno.
    int error_number = errno;

    ignore_again(were_ignored);
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    return "cannot start " + command.executable.string() + ": " + vq::platform::os_error_text(error_number);
}

}  // namespace vq::app::commands::updater
