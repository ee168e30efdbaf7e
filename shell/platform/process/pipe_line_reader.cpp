/*
 * Reads one output pipe of a child to its end and sends each line as an event of its stream,
 * without the newline. It blocks in read(), so it needs a thread of its own, and it closes the
 * descriptor when done.
 */
#include "platform/process/pipe_line_reader.h"

#include <unistd.h>

#include <array>
#include <cerrno>

#include "platform/os_error.h"

namespace vq::platform {
namespace {

void send_line(OutputStream stream, const ProcessEventSender& sender, std::string line) {
    if (stream == OutputStream::Stdout) {
        sender.send(StdoutLine{std::move(line)});
    } else {
        sender.send(StderrLine{std::move(line)});
    }
}

}  // namespace

void forward_pipe_lines(int fd, OutputStream stream, const ProcessEventSender& sender) {
    std::array<char, 65536> buffer{};
    std::string pending;
    for (;;) {
        ssize_t got = ::read(fd, buffer.data(), buffer.size());
        if (got < 0) {
            if (errno == EINTR) continue;
            const char* name = stream == OutputStream::Stdout ? "stdout" : "stderr";
            sender.send(
                ProcessError{std::string("Failed to read child ") + name + ": " + os_error_text(errno)});
            break;
        }
        if (got == 0) break;
        pending.append(buffer.data(), static_cast<std::size_t>(got));
        // With "ab\ncd\nef" pending, "ab" and "cd" are sent, start ends at 6, and "ef" stays for
        // the next read.
        std::size_t start = 0;
        for (std::size_t end = pending.find('\n'); end != std::string::npos;
             end = pending.find('\n', start)) {
            send_line(stream, sender, pending.substr(start, end - start));
            start = end + 1;
        }
        pending.erase(0, start);
    }
    // Sends a last line that had no newline, also after a read error.
    if (!pending.empty()) send_line(stream, sender, std::move(pending));
    ::close(fd);
}

}  // namespace vq::platform
