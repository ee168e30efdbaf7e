#pragma once

#include <expected>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>

#include "platform/single_instance/handover.h"

namespace vq::platform::single_instance {

inline constexpr const char* kSocketFolderName = "vasten-quire";
inline constexpr const char* kSocketFileName = "instance.sock";
inline constexpr const char* kLockFileName = "instance.lock";

// "$XDG_RUNTIME_DIR/vasten-quire" when XDG_RUNTIME_DIR holds an absolute path,
// else `fallback` (the per-user product folder).
[[nodiscard]] std::filesystem::path socket_folder(const std::filesystem::path& fallback);

enum class Role { primary, handed_over };

// One instance per user: the primary holds an exclusive lock on "instance.lock"
// for its whole life and listens on "instance.sock" beside it; a later launch
// finds the lock taken and sends its hand-over through the socket instead. As
// the lock dies with its process, a socket left behind by a crash is simply
// replaced by the next primary.
class InstanceGuard {
  public:
    // Called on the guard's listener thread, with a hand-over or the text of a
    // connection that was refused or unreadable.
    using Receiver = std::function<void(std::expected<HandOver, std::string>)>;

    explicit InstanceGuard(std::filesystem::path folder);
    ~InstanceGuard();
    InstanceGuard(const InstanceGuard&) = delete;
    InstanceGuard& operator=(const InstanceGuard&) = delete;

    // Becomes the primary (and starts listening) or hands `mine` to the running
    // primary, waiting a few seconds for its confirmation.
    [[nodiscard]] std::expected<Role, std::string> acquire_or_hand_over(const HandOver& mine,
                                                                        Receiver receiver);

    // Stops listening, removes the socket and gives up the lock, so that a new
    // process (the restarted application) can become the primary. Idempotent.
    void release();

    [[nodiscard]] bool is_primary() const { return lock_fd_ >= 0; }
    [[nodiscard]] std::filesystem::path socket_path() const { return folder_ / kSocketFileName; }

  private:
    std::expected<void, std::string> start_listening(Receiver receiver);
    void listen_loop(Receiver receiver) const;

    std::filesystem::path folder_;
    int lock_fd_ = -1;
    int listen_fd_ = -1;
    int stop_fd_ = -1;
    std::thread listener_;
};

}  // namespace vq::platform::single_instance
