/*
 * Accepts connections on one IPv4 listening socket and hands out requests one at a time, keeping
 * just the target of the request line. wait_for_request polls the listener and the held
 * connections; read_from gathers bytes until a head is complete, and accept_waiting_connections
 * takes in newcomers. A finished head moves its descriptor from the connection list into a
 * LoopbackRequest, whose respond sends the answer and closes it. A descriptor has one owner at a
 * time, and -1 means none.
 */
#include "app/commands/auth/loopback_http_server.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "app/commands/auth/http_status.h"
#include "platform/os_error.h"

namespace vq::app::commands::auth {
namespace {

// A browser sends a few hundred bytes; anything past this is not a callback.
constexpr std::size_t kMaxRequestHead = 16 * 1024;
// Spare connections kept open at once; the oldest is dropped beyond this.
constexpr std::size_t kMaxConnections = 32;
constexpr int kSendTimeoutSeconds = 5;

// Leaves -1 behind, so closing twice or closing a moved-from owner does nothing.
void close_fd(int& fd) {
    if (fd >= 0) ::close(fd);
    fd = -1;
}

// send may take just part of the data, so sent bytes are cut off the front until none are left.
// MSG_NOSIGNAL turns a vanished peer into an error instead of a SIGPIPE that would end the
// process.
bool send_all(int fd, std::string_view data, std::string& error) {
    while (!data.empty()) {
        ssize_t sent = ::send(fd, data.data(), data.size(), MSG_NOSIGNAL);
        if (sent < 0) {
            if (errno == EINTR) continue;
            error = platform::os_error_text(errno);
            return false;
        }
        data.remove_prefix(static_cast<std::size_t>(sent));
    }
    return true;
}

// The target of "METHOD SP target SP HTTP/x.y"; nothing when the line is not of that form.
std::optional<std::string> target_of_request_line(std::string_view head) {
    std::string_view line = head.substr(0, head.find("\r\n"));
    std::size_t first_space = line.find(' ');
    std::size_t last_space = line.rfind(' ');
    if (first_space == std::string_view::npos || last_space == first_space) return std::nullopt;
    if (!line.substr(last_space + 1).starts_with("HTTP/")) return std::nullopt;
    // "GET /a b HTTP/1.1" has its outer spaces at 3 and 8, which leaves "/a b"; the space inside
    // it gets the line refused.
    std::string_view target = line.substr(first_space + 1, last_space - first_space - 1);
    if (target.empty() || target.find(' ') != std::string_view::npos) return std::nullopt;
    return std::string(target);
}

std::expected<sockaddr_in, std::string> resolve_ipv4(std::string_view address_text) {
    std::size_t colon = address_text.rfind(':');
    if (colon == std::string_view::npos) return std::unexpected(std::string("invalid socket address"));
    std::string host(address_text.substr(0, colon));
    std::string port(address_text.substr(colon + 1));
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_NUMERICSERV;
    addrinfo* found = nullptr;
    if (int rc = ::getaddrinfo(host.c_str(), port.c_str(), &hints, &found); rc != 0) {
        return std::unexpected(std::string(::gai_strerror(rc)));
    }
    sockaddr_in address{};
    // AF_INET in the hints makes the results IPv4, so the copy fits. The first result is taken,
    // and it must be copied before the list is freed.
    std::memcpy(&address, found->ai_addr, sizeof address);
    ::freeaddrinfo(found);
    return address;
}

}  // namespace

LoopbackRequest::~LoopbackRequest() {
    close_fd(fd_);
}

LoopbackRequest::LoopbackRequest(LoopbackRequest&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), target_(std::move(other.target_)) {}

LoopbackRequest& LoopbackRequest::operator=(LoopbackRequest&& other) noexcept {
    if (this != &other) {
        close_fd(fd_);
        fd_ = std::exchange(other.fd_, -1);
        target_ = std::move(other.target_);
    }
    return *this;
}

std::expected<void, std::string> LoopbackRequest::respond(int status, const HeaderList& headers,
                                                          std::string_view body) {
    if (fd_ < 0) return std::unexpected(std::string("request already answered"));
    std::string head = "HTTP/1.1 " + status_display(status) + "\r\n";
    for (const auto& [name, value] : headers) head += name + ": " + value + "\r\n";
    head += "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n";

    // Accepted sockets are non-blocking, and a send timeout has effect only in blocking mode. With
    // the flag cleared, a full socket buffer makes send wait up to the limit and then fail, which
    // send_all reports.
    int flags = ::fcntl(fd_, F_GETFL);
    if (flags >= 0) ::fcntl(fd_, F_SETFL, flags & ~O_NONBLOCK);
    timeval limit{kSendTimeoutSeconds, 0};
    ::setsockopt(fd_, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);

    std::string error;
    bool sent = send_all(fd_, head, error) && send_all(fd_, body, error);
    ::shutdown(fd_, SHUT_WR);
    // Closed whether or not the sending worked, so a failed answer cannot be retried on this
    // object.
    close_fd(fd_);
    if (!sent) return std::unexpected(error);
    return {};
}

std::expected<LoopbackHttpServer, std::string> LoopbackHttpServer::bind(std::string_view address_text) {
    auto address = resolve_ipv4(address_text);
    if (!address) return std::unexpected(address.error());
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) return std::unexpected(platform::os_error_text(errno));
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&*address), sizeof *address) != 0 ||
        ::listen(fd, 128) != 0) {
        int saved = errno;
        ::close(fd);
        return std::unexpected(platform::os_error_text(saved));
    }
    // For port 0 the system picks the port, so the real number has to be read back from the
    // socket.
    sockaddr_in bound{};
    socklen_t length = sizeof bound;
    if (::getsockname(fd, reinterpret_cast<sockaddr*>(&bound), &length) != 0) {
        int saved = errno;
        ::close(fd);
        return std::unexpected(platform::os_error_text(saved));
    }
    return LoopbackHttpServer(fd, ntohs(bound.sin_port));
}

LoopbackHttpServer::~LoopbackHttpServer() {
    close_all();
}

LoopbackHttpServer::LoopbackHttpServer(LoopbackHttpServer&& other) noexcept
    : listen_fd_(std::exchange(other.listen_fd_, -1)),
      port_(other.port_),
      connections_(std::move(other.connections_)) {
    // A Connection holds a plain int, so entries left in the source would be closed by its
    // destructor while this object still uses them.
    other.connections_.clear();
}

LoopbackHttpServer& LoopbackHttpServer::operator=(LoopbackHttpServer&& other) noexcept {
    if (this != &other) {
        close_all();
        listen_fd_ = std::exchange(other.listen_fd_, -1);
        port_ = other.port_;
        connections_ = std::move(other.connections_);
        other.connections_.clear();
    }
    return *this;
}

void LoopbackHttpServer::close_all() {
    for (Connection& connection : connections_) close_fd(connection.fd);
    connections_.clear();
    close_fd(listen_fd_);
}

std::expected<void, std::string> LoopbackHttpServer::accept_waiting_connections() {
    while (true) {
        int fd = ::accept4(listen_fd_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (fd < 0) {
            // An empty queue ends the pass. An aborted connection or a signal ends it too, without
            // loss: poll reports the listener again while others wait.
            if (errno == EAGAIN || errno == EWOULDBLOCK || errno == ECONNABORTED || errno == EINTR) return {};
            return std::unexpected(platform::os_error_text(errno));
        }
        if (connections_.size() >= kMaxConnections) {
            close_fd(connections_.front().fd);
            connections_.erase(connections_.begin());
        }
        connections_.push_back(Connection{fd, {}});
    }
}

// Sets drop when the caller must remove the entry: the peer closed, recv failed, the head grew too
// large, or the descriptor was handed on. An empty result without drop means the head is
// incomplete and its bytes stay for the next call.
std::optional<LoopbackRequest> LoopbackHttpServer::read_from(std::size_t index, bool& drop) {
    Connection& connection = connections_[index];
    char buffer[4096];
    while (true) {
        ssize_t got = ::recv(connection.fd, buffer, sizeof buffer, 0);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return std::nullopt;
        if (got <= 0) {
            drop = true;
            return std::nullopt;
        }
        connection.received.append(buffer, static_cast<std::size_t>(got));
        std::size_t end = connection.received.find("\r\n\r\n");
        if (end != std::string::npos) {
            auto target = target_of_request_line(connection.received);
            int fd = std::exchange(connection.fd, -1);
            drop = true;
            if (!target) {
                LoopbackRequest rejected(fd, {});
                (void)rejected.respond(400, {{"Connection", "close"}}, "");
                return std::nullopt;
            }
            return LoopbackRequest(fd, std::move(*target));
        }
        // Four full reads make 16384 bytes, which is not over the limit; one more byte without a
        // blank line drops the connection.
        if (connection.received.size() > kMaxRequestHead) {
            drop = true;
            return std::nullopt;
        }
    }
}

std::expected<std::optional<LoopbackRequest>, std::string> LoopbackHttpServer::wait_for_request(
    std::chrono::milliseconds timeout) {
    if (listen_fd_ < 0) return std::unexpected(std::string("server is closed"));
    auto deadline = std::chrono::steady_clock::now() + timeout;
    while (true) {
        // The cast truncates towards zero, so less than a millisecond past the deadline still
        // counts as 0 and allows a poll that does not wait.
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline -
                                                                          std::chrono::steady_clock::now());
        if (left.count() < 0) return std::optional<LoopbackRequest>();

        // watched[0] is the listener and watched[i + 1] belongs to connections_[i]; the loop below
        // must keep the two lists in step.
        std::vector<pollfd> watched;
        watched.push_back(pollfd{listen_fd_, POLLIN, 0});
        for (const Connection& connection : connections_) watched.push_back(pollfd{connection.fd, POLLIN, 0});
        int ready = ::poll(watched.data(), watched.size(), static_cast<int>(left.count()));
        if (ready < 0) {
            if (errno == EINTR) continue;
            return std::unexpected(platform::os_error_text(errno));
        }
        if (ready == 0) return std::optional<LoopbackRequest>();

        // Connections first, in the order they came, so the earliest complete request wins.
        for (std::size_t i = 0; i < connections_.size();) {
            if (watched[i + 1].revents == 0) {
                ++i;
                continue;
            }
            bool drop = false;
            std::optional<LoopbackRequest> request = read_from(i, drop);
            if (drop) {
                // Does nothing when read_from has passed the descriptor on. The index stays put
                // after the erase: dropping connection 1 removes watched[2], and the former
                // connection 2 is looked at next.
                close_fd(connections_[i].fd);
                connections_.erase(connections_.begin() + static_cast<std::ptrdiff_t>(i));
                watched.erase(watched.begin() + static_cast<std::ptrdiff_t>(i + 1));
            } else {
                ++i;
            }
            if (request) return std::optional<LoopbackRequest>(std::move(*request));
        }
        // Accepting comes last, since it adds and evicts connections and would break the match
        // with watched during the loop.
        if (watched[0].revents != 0) {
            if (auto accepted = accept_waiting_connections(); !accepted)
                return std::unexpected(accepted.error());
        }
    }
}

}  // namespace vq::app::commands::auth
