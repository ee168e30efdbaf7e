#pragma once

#include <chrono>
#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vq::app::commands::auth {

using HeaderList = std::vector<std::pair<std::string, std::string>>;

// One request taken from the loopback server, answered at most once; the
// connection closes when the object goes.
class LoopbackRequest {
  public:
    LoopbackRequest(int fd, std::string target) : fd_(fd), target_(std::move(target)) {}
    ~LoopbackRequest();
    LoopbackRequest(LoopbackRequest&& other) noexcept;
    LoopbackRequest& operator=(LoopbackRequest&& other) noexcept;
    LoopbackRequest(const LoopbackRequest&) = delete;
    LoopbackRequest& operator=(const LoopbackRequest&) = delete;

    // The request target exactly as received: path and query, not decoded.
    [[nodiscard]] const std::string& target() const { return target_; }

    // Sends status, headers and body (Content-Length is added) and closes the connection.
    std::expected<void, std::string> respond(int status, const HeaderList& headers, std::string_view body);

  private:
    int fd_ = -1;
    std::string target_;
};

// A minimal HTTP/1.1 server on one listening socket. Connections queue in the
// kernel from the moment of binding; requests are read only inside wait_for_request.
// Connections that send nothing (browsers open spare ones) do not hold up others.
class LoopbackHttpServer {
  public:
    // address_text is "host:port", e.g. "127.0.0.1:0" for a port the system chooses.
    static std::expected<LoopbackHttpServer, std::string> bind(std::string_view address_text);

    ~LoopbackHttpServer();
    LoopbackHttpServer(LoopbackHttpServer&& other) noexcept;
    LoopbackHttpServer& operator=(LoopbackHttpServer&& other) noexcept;
    LoopbackHttpServer(const LoopbackHttpServer&) = delete;
    LoopbackHttpServer& operator=(const LoopbackHttpServer&) = delete;

    [[nodiscard]] std::uint16_t port() const { return port_; }

    // The next complete request, nothing when the time passed first, or a receive error.
    std::expected<std::optional<LoopbackRequest>, std::string> wait_for_request(
        std::chrono::milliseconds timeout);

  private:
    struct Connection {
        int fd = -1;
        std::string received;
    };

    explicit LoopbackHttpServer(int listen_fd, std::uint16_t port) : listen_fd_(listen_fd), port_(port) {}
    void close_all();
    std::expected<void, std::string> accept_waiting_connections();
    // Reads what a connection has; a complete request head yields the request.
    std::optional<LoopbackRequest> read_from(std::size_t index, bool& drop);

    int listen_fd_ = -1;
    std::uint16_t port_ = 0;
    std::vector<Connection> connections_;
};

}  // namespace vq::app::commands::auth
