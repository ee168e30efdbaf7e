/*
 * Decides by an flock on a file in a private folder whether this process is the primary, and
 * otherwise sends its arguments to the process that is. acquire_or_hand_over loops over two
 * attempts, lock then connect, until one works or time runs out. The winner starts a thread that
 * polls the listening socket, a stop eventfd and the open peers, and passes results to the
 * receiver. release() undoes this in order: thread, socket, lock.
 */
#include "platform/single_instance/instance_guard.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <vector>

#include "platform/fs/private_dirs.h"
#include "platform/os_error.h"
#include "platform/single_instance/peer_reads.h"
#include "platform/single_instance/socket_io.h"

namespace vq::platform::single_instance {
namespace {

using namespace std::chrono_literals;

// How long a later launch keeps trying while the primary is still starting up
// (lock taken, socket not yet listening) or while it confirms.
constexpr auto kHandOverPatience = 5s;
constexpr auto kRetryPause = 20ms;
// Connections read at once; more are refused until some are done.
constexpr std::size_t kMaxOpenPeers = 16;

// The socket folder must be ours and closed to others, even when it already existed.
std::expected<void, std::string> ensure_private_folder(const std::filesystem::path& folder) {
    if (auto made = create_private_directories(folder); !made) return made;
    struct stat info {};
    // lstat does not follow a link at the end of the path, so a link to a folder fails the S_ISDIR
    // test.
    if (lstat(folder.c_str(), &info) != 0) {
        return std::unexpected("cannot inspect " + folder.string() + ": " + os_error_text(errno));
    }
    if (!S_ISDIR(info.st_mode) || info.st_uid != geteuid()) {
        return std::unexpected(folder.string() + " is not a folder of this user");
    }
    // Mode 0755 gives 0755 & 0077 = 0055 and is tightened; 0700 gives 0 and is left alone.
    if ((info.st_mode & 0077) != 0 && chmod(folder.c_str(), 0700) != 0) {
        return std::unexpected("cannot restrict " + folder.string() + ": " + os_error_text(errno));
    }
    return {};
}

std::expected<void, std::string> send_handover(int fd, const HandOver& mine) {
    if (auto sent = write_all(fd, encode_handover(mine)); !sent) return sent;
    // Half-closing gives the primary its end of input while the reply can still be read.
    shutdown(fd, SHUT_WR);
    const auto reply = read_to_end(fd, kAck.size(), kHandOverPatience);
    if (!reply) return std::unexpected("the running instance did not confirm: " + reply.error());
    if (*reply != kAck) return std::unexpected("the running instance refused the hand-over");
    return {};
}

}  // namespace

std::filesystem::path socket_folder(const std::filesystem::path& fallback) {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime != nullptr && runtime[0] == '/') return std::filesystem::path(runtime) / kSocketFolderName;
    return fallback;
}

InstanceGuard::InstanceGuard(std::filesystem::path folder) : folder_(std::move(folder)) {}

// A joinable std::thread must not be destroyed, or the program terminates, so the listener is
// joined here.
InstanceGuard::~InstanceGuard() {
    release();
}

std::expected<Role, std::string> InstanceGuard::acquire_or_hand_over(const HandOver& mine,
                                                                     Receiver receiver) {
    if (is_primary()) return Role::primary;
    if (auto ready = ensure_private_folder(folder_); !ready) return std::unexpected(ready.error());
    const auto lock_path = folder_ / kLockFileName;
    // O_CLOEXEC keeps started programs from inheriting the descriptor, which would hold the lock
    // after we close ours.
    const int lock_fd = open(lock_path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (lock_fd < 0)
        return std::unexpected("cannot open " + lock_path.string() + ": " + os_error_text(errno));

    const auto deadline = std::chrono::steady_clock::now() + kHandOverPatience;
    std::string last_problem = "no running instance answered";
    while (std::chrono::steady_clock::now() < deadline) {
        // The lock is tried on every round: a primary that is just releasing
        // (an update restart) leaves it to us.
        if (flock(lock_fd, LOCK_EX | LOCK_NB) == 0) {
            // From here release() owns the descriptor, so the failure path below must not close it
            // as well.
            lock_fd_ = lock_fd;
            if (auto listening = start_listening(std::move(receiver)); !listening) {
                release();
                return std::unexpected(listening.error());
            }
            return Role::primary;
        }
        // EWOULDBLOCK means another guard holds the lock; that and an interrupted call go on to
        // try the socket.
        if (errno != EWOULDBLOCK && errno != EINTR) {
            // Taken before close(), which may change errno.
            const std::string text = os_error_text(errno);
            close(lock_fd);
            return std::unexpected("cannot lock " + lock_path.string() + ": " + text);
        }
        if (const auto connection = connect_to(socket_path())) {
            auto sent = send_handover(*connection, mine);
            close(*connection);
            close(lock_fd);
            if (!sent) return std::unexpected(sent.error());
            return Role::handed_over;
        } else {
            last_problem = "cannot reach the running instance: " + os_error_text(connection.error());
        }
        std::this_thread::sleep_for(kRetryPause);
    }
    close(lock_fd);
    return std::unexpected(last_problem);
}

std::expected<void, std::string> InstanceGuard::start_listening(Receiver receiver) {
    // Holding the lock means no live primary: whatever socket file is there was
    // left behind by a process that ended without cleaning up.
    const auto path = socket_path();
    if (unlink(path.c_str()) != 0 && errno != ENOENT) {
        return std::unexpected("cannot remove stale socket " + path.string() + ": " + os_error_text(errno));
    }
    const auto listening = listen_at(path);
    if (!listening) return std::unexpected(listening.error());
    listen_fd_ = *listening;
    stop_fd_ = eventfd(0, EFD_CLOEXEC);
    if (stop_fd_ < 0) return std::unexpected("cannot create eventfd: " + os_error_text(errno));
    // Started last, since the loop reads both descriptors without a lock; they stay unchanged
    // until release() has joined it.
    listener_ = std::thread([this, receiver = std::move(receiver)] { listen_loop(receiver); });
    return {};
}

void InstanceGuard::listen_loop(Receiver receiver) const {
    // Calling an empty std::function throws, so a null receiver drops the result instead.
    const PeerReads::Finished finished = [&receiver](std::expected<HandOver, std::string> handover) {
        if (receiver) receiver(std::move(handover));
    };
    PeerReads peers;
    for (;;) {
        auto entries = peers.poll_entries();
        // Rebuilt each round because peers come and go: index 0 is the listening socket, 1 the
        // stop signal, and peer i sits at i + 2.
        std::vector<pollfd> waiting{{listen_fd_, POLLIN, 0}, {stop_fd_, POLLIN, 0}};
        waiting.insert(waiting.end(), entries.begin(), entries.end());
        if (poll(waiting.data(), waiting.size(), peers.poll_timeout(PeerReads::Clock::now())) < 0) {
            if (errno == EINTR) continue;
            return;
        }
        if ((waiting[1].revents & POLLIN) != 0) return;
        for (std::size_t i = 0; i < entries.size(); ++i) entries[i].revents = waiting[i + 2].revents;
        const auto now = PeerReads::Clock::now();
        // Runs after a timeout too, and before the accept, so peers that finish now can free a
        // place under the cap of 16.
        peers.on_ready(entries, now, finished);
        if ((waiting[0].revents & POLLIN) == 0) continue;
        const int connection = accept4(listen_fd_, nullptr, nullptr, SOCK_CLOEXEC);
        if (connection < 0) continue;
        if (peers.open_count() >= kMaxOpenPeers) {
            close(connection);
            finished(std::unexpected(std::string("too many connections at once")));
            continue;
        }
        peers.add(connection, now, finished);
    }
}

void InstanceGuard::release() {
    if (listener_.joinable()) {
        // An eventfd counter above zero makes the descriptor readable, which ends the loop's poll.
        // The join comes before the closes so the loop never polls a closed or reused number.
        // release() must not be called from the receiver, whose thread would then join itself.
        const std::uint64_t one = 1;
        (void)!write(stop_fd_, &one, sizeof(one));
        listener_.join();
    }
    if (listen_fd_ >= 0) {
        close(listen_fd_);
        listen_fd_ = -1;
        // Removed while the lock is still held so that it cannot hit a successor's socket.
        unlink(socket_path().c_str());
    }
    if (stop_fd_ >= 0) {
        close(stop_fd_);
        stop_fd_ = -1;
    }
    if (lock_fd_ >= 0) {
        // Closing drops the lock. The lock file stays, because with it unlinked two launches could
        // lock different files under the same name.
        close(lock_fd_);
        lock_fd_ = -1;
    }
}

}  // namespace vq::platform::single_instance
