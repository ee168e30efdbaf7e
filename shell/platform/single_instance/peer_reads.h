#pragma once

#include <poll.h>

#include <chrono>
#include <expected>
#include <functional>
#include <string>
#include <vector>

#include "platform/single_instance/handover.h"

namespace vq::platform::single_instance {

// How long one peer has, from the moment it was accepted, to send its whole
// hand-over. The deadline is overall, not per read, so a peer that trickles a
// byte at a time cannot hold its connection open for longer.
inline constexpr std::chrono::milliseconds kPeerDeadline{2000};

// The hand-overs being read at once on the primary's listener thread: a slow
// peer never holds up the ones accepted after it.
class PeerReads {
  public:
    using Clock = std::chrono::steady_clock;
    using Finished = std::function<void(std::expected<HandOver, std::string>)>;

    PeerReads() = default;
    PeerReads(const PeerReads&) = delete;
    PeerReads& operator=(const PeerReads&) = delete;
    ~PeerReads();

    // Takes an accepted connection: checks its peer, then reads it until its end,
    // its deadline or an error. The connection is closed when it is done.
    void add(int connection_fd, Clock::time_point now, const Finished& finished);

    // One poll entry per open connection, in the order on_ready expects them.
    [[nodiscard]] std::vector<pollfd> poll_entries() const;
    // Milliseconds until the nearest deadline (-1 when there is none), for poll.
    [[nodiscard]] int poll_timeout(Clock::time_point now) const;
    // After poll: reads the ready connections (entries as given by poll_entries),
    // then ends those past their deadline.
    void on_ready(const std::vector<pollfd>& entries, Clock::time_point now, const Finished& finished);

    [[nodiscard]] std::size_t open_count() const { return peers_.size(); }

  private:
    struct Peer {
        int fd;
        Clock::time_point deadline;
        std::string data;
    };
    // True when the peer is done (answered through `finished`).
    static bool read_some(Peer& peer, const Finished& finished);

    std::vector<Peer> peers_;
};

}  // namespace vq::platform::single_instance
