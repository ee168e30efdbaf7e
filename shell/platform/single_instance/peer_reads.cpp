/*
 * Reads several hand-overs side by side on one thread, without blocking on any of them. add checks
 * a connection and queues it; the caller then polls with poll_entries and poll_timeout and passes
 * the result to on_ready, which reads, expires and closes. A connection's outcome is reported
 * through `finished` once, just before or after its descriptor is closed.
 */
#include "platform/single_instance/peer_reads.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "platform/os_error.h"
#include "platform/single_instance/peer_check.h"
#include "platform/single_instance/socket_io.h"

namespace vq::platform::single_instance {

PeerReads::~PeerReads() {
    // Connections still being read are closed without a call to `finished`.
    for (const auto& peer : peers_) close(peer.fd);
}

void PeerReads::add(int connection_fd, Clock::time_point now, const Finished& finished) {
    if (auto allowed = check_peer(connection_fd); !allowed) {
        close(connection_fd);
        finished(std::unexpected(allowed.error()));
        return;
    }
    // read_some reads until the socket has nothing left, so on a blocking descriptor its last read
    // would stall all the other peers.
    const int flags = fcntl(connection_fd, F_GETFL);
    if (flags < 0 || fcntl(connection_fd, F_SETFL, flags | O_NONBLOCK) != 0) {
        const std::string text = os_error_text(errno);
        close(connection_fd);
        finished(std::unexpected("cannot set up the connection: " + text));
        return;
    }
    peers_.push_back({connection_fd, now + kPeerDeadline, {}});
}

std::vector<pollfd> PeerReads::poll_entries() const {
    std::vector<pollfd> entries;
    entries.reserve(peers_.size());
    for (const auto& peer : peers_) entries.push_back({peer.fd, POLLIN, 0});
    return entries;
}

// With 1.2 ms left to the nearest deadline the result is 2.
int PeerReads::poll_timeout(Clock::time_point now) const {
    if (peers_.empty()) return -1;
    auto nearest = peers_.front().deadline;
    for (const auto& peer : peers_) nearest = std::min(nearest, peer.deadline);
    // A negative timeout would make poll wait without limit.
    if (nearest <= now) return 0;
    // Rounded up, so that the poll does not wake just before the deadline.
    return static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(nearest - now).count());
}

// False means the socket is drained for now: the bytes so far stay in peer.data and the next call
// continues from there. Closing is left to on_ready.
bool PeerReads::read_some(Peer& peer, const Finished& finished) {
    char buffer[4096];
    for (;;) {
        const ssize_t count = read(peer.fd, buffer, sizeof(buffer));
        if (count < 0 && errno == EINTR) continue;
        if (count < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return false;
        if (count < 0) {
            finished(std::unexpected("cannot read from socket: " + os_error_text(errno)));
            return true;
        }
        if (count == 0) break;
        peer.data.append(buffer, static_cast<std::size_t>(count));
        // Exactly kMaxHandOverBytes is still accepted. The check follows each append, so the
        // buffer exceeds the limit by at most one read of 4096 bytes.
        if (peer.data.size() > kMaxHandOverBytes) {
            finished(std::unexpected(std::string("message too large")));
            return true;
        }
    }
    auto handover = decode_handover(peer.data);
    if (!handover) {
        finished(std::unexpected(handover.error()));
        return true;
    }
    // The later launch waits for this before it reports a successful hand-over.
    (void)send(peer.fd, kAck.data(), kAck.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
    finished(std::move(*handover));
    return true;
}

void PeerReads::on_ready(const std::vector<pollfd>& entries, Clock::time_point now,
                         const Finished& finished) {
    std::vector<Peer> still_open;
    still_open.reserve(peers_.size());
    for (std::size_t i = 0; i < peers_.size(); ++i) {
        auto& peer = peers_[i];
        // Entries and peers are matched by index, so a peer added after poll_entries lies past the
        // end and counts as not ready. Any event counts, so that a hang-up or error also reaches
        // read.
        const bool ready = i < entries.size() && entries[i].revents != 0;
        bool done = ready && read_some(peer, finished);
        // Checked after reading, so a message completed in this round still counts even when its
        // deadline has passed.
        if (!done && now >= peer.deadline) {
            finished(std::unexpected(std::string("timed out reading from socket")));
            done = true;
        }
        if (done) {
            close(peer.fd);
        } else {
            still_open.push_back(std::move(peer));
        }
    }
    peers_ = std::move(still_open);
}

}  // namespace vq::platform::single_instance
