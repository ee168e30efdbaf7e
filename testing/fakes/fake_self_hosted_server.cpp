/*
 * Provides servers for the ways a self-hosted login can go: one that answers as set, over HTTP or
 * TLS, and raw sockets that stay silent, stall in mid-answer or refuse. The first builds on
 * FakeHttpService. The others work below HTTP, because an ordinary server library would complete
 * its answers. All of them bind to loopback on a port the kernel picks, which is then read back
 * for the url.
 */
#include "fake_self_hosted_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <openssl/ssl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>

#include "self_signed_certificate.h"

namespace vq::testing::fakes {
namespace {

// The TLS version option has no effect without https.
std::unique_ptr<httplib::Server> make_server(const SelfHostedOptions& options) {
    if (!options.https) return std::make_unique<httplib::Server>();
    bool old_tls = options.tls_up_to_1_1;
    return std::make_unique<httplib::SSLServer>([old_tls](SSL_CTX& context) {
        // The context takes its own references to the certificate and the key, so the local pair
        // may be freed when the callback returns.
        SelfSignedCertificate made = make_self_signed_certificate();
        if (old_tls) {
            // Security level 0 lets OpenSSL 3 offer the old versions at all.
            SSL_CTX_set_security_level(&context, 0);
            SSL_CTX_set_cipher_list(&context, "DEFAULT@SECLEVEL=0");
            // Both bounds are set, which leaves TLS 1.0 and 1.1; a client that insists on 1.2
            // fails in the handshake.
            SSL_CTX_set_min_proto_version(&context, TLS1_VERSION);
            SSL_CTX_set_max_proto_version(&context, TLS1_1_VERSION);
        }
        return SSL_CTX_use_certificate(&context, made.certificate.get()) == 1 &&
               SSL_CTX_use_PrivateKey(&context, made.key.get()) == 1;
    });
}

sockaddr_in loopback_any_port() {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 asks the kernel for a free port at bind time.
    address.sin_port = 0;
    return address;
}

// Must be called after bind, when the kernel has replaced port 0 with the real one. The port is
// stored in network byte order, hence ntohs.
int bound_port(int fd) {
    sockaddr_in bound{};
    socklen_t length = sizeof bound;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&bound), &length);
    return ntohs(bound.sin_port);
}

// Connections to it complete in the kernel whether or not anyone accepts them.
int listening_loopback_socket() {
    // Close-on-exec keeps the socket out of programs the test starts, which could otherwise hold
    // the port open after the object is gone.
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address = loopback_any_port();
    if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(fd, 16) != 0) {
        throw std::runtime_error("could not listen on the loopback interface");
    }
    return fd;
}

}  // namespace

FakeSelfHostedServer::FakeSelfHostedServer(SelfHostedOptions options)
    : FakeHttpService(make_server(options), options.https) {
    server().Post("/api/v1/auth/login", [this](const httplib::Request& request, httplib::Response& response) {
        record(request);
        std::lock_guard lock(mutex_);
        send_canned(response, login_reply_);
    });
    start();
}

void FakeSelfHostedServer::set_login_reply(CannedReply reply) {
    std::lock_guard lock(mutex_);
    login_reply_ = std::move(reply);
}

// port_ is read from fd_, so fd_ has to stay declared before it.
SilentServer::SilentServer() : fd_(listening_loopback_socket()), port_(bound_port(fd_)) {}

SilentServer::~SilentServer() {
    if (fd_ >= 0) ::close(fd_);
}

StallingServer::StallingServer(int status)
    : fd_(listening_loopback_socket()), port_(bound_port(fd_)), status_(status) {
    // Started in the body, when all the members that serve() uses have been initialized.
    thread_ = std::thread([this] { serve(); });
}

StallingServer::~StallingServer() {
    // The flag has to be set before the join, or serve() would never end. The descriptors are
    // closed after it, because the thread uses fd_ and held_ without a lock.
    stopping_ = true;
    thread_.join();
    for (int fd : held_) ::close(fd);
    ::close(fd_);
}

void StallingServer::serve() {
    while (!stopping_) {
        pollfd watched{fd_, POLLIN, 0};
        // The 20 ms timeout makes the loop look at stopping_ regularly; a blocking accept would
        // hold up the destructor until another client came.
        if (::poll(&watched, 1, 20) <= 0) continue;
        int connection = ::accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC);
        if (connection < 0) continue;
        std::string head;
        char buffer[1024];
        // Reads up to the blank line that ends the request headers, which may arrive in several
        // pieces. A request body is not waited for.
        while (head.find("\r\n\r\n") == std::string::npos) {
            ssize_t got = ::recv(connection, buffer, sizeof buffer, 0);
            if (got <= 0) break;
            head.append(buffer, static_cast<std::size_t>(got));
        }
        // Promises 100 bytes and sends 3, so the client keeps waiting for the other 97.
        // MSG_NOSIGNAL below keeps a client that has already hung up from ending the process with
        // SIGPIPE.
        std::string answer = "HTTP/1.1 " + std::to_string(status_) +
                             " Stalling\r\nContent-Type: application/json\r\nContent-Length: 100\r\n\r\n{\"a";
        (void)::send(connection, answer.data(), answer.size(), MSG_NOSIGNAL);
        // Kept open until the destructor, since closing it now would show the client a broken
        // answer and not a stall.
        held_.push_back(connection);
    }
}

// Binds without listening to learn a free port number, then gives it up, so a connection to it is
// refused. Nothing reserves the port afterwards, so use it soon.
int closed_port() {
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address = loopback_any_port();
    if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        throw std::runtime_error("could not find a free port");
    }
    int port = bound_port(fd);
    ::close(fd);
    return port;
}

}  // namespace vq::testing::fakes
