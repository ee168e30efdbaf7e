#pragma once

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <variant>

namespace vq::platform {

// One line of the child's standard output or error, without its line feed.
struct StdoutLine {
    std::string bytes;
};
struct StderrLine {
    std::string bytes;
};
// A failure while watching the child (for example a pipe that could not be read).
struct ProcessError {
    std::string text;
};
// Sent once per child. A child ended by a signal has no exit code.
struct Terminated {
    std::optional<int> code;
};

using ProcessEvent = std::variant<StdoutLine, StderrLine, ProcessError, Terminated>;

namespace detail {
struct ProcessEventQueue {
    std::mutex mutex;
    std::condition_variable changed;
    std::deque<ProcessEvent> events;
    bool closed = false;
};
}  // namespace detail

// Writing end of a child's event stream; close() marks the end of the stream.
class ProcessEventSender {
  public:
    explicit ProcessEventSender(std::shared_ptr<detail::ProcessEventQueue> queue)
        : queue_(std::move(queue)) {}
    void send(ProcessEvent event) const;
    void close() const;

  private:
    std::shared_ptr<detail::ProcessEventQueue> queue_;
};

// Reading end of a child's event stream.
class ProcessEventReceiver {
  public:
    explicit ProcessEventReceiver(std::shared_ptr<detail::ProcessEventQueue> queue)
        : queue_(std::move(queue)) {}
    // Blocks until the next event; nullopt once the stream is closed and drained.
    [[nodiscard]] std::optional<ProcessEvent> receive() const;

  private:
    std::shared_ptr<detail::ProcessEventQueue> queue_;
};

struct ProcessEventChannel {
    ProcessEventSender sender;
    ProcessEventReceiver receiver;
};

[[nodiscard]] ProcessEventChannel make_process_event_channel();

}  // namespace vq::platform
