#pragma once

#include <atomic>
#include <thread>
#include <vector>

#include "fake_http_service.h"

namespace vq::testing::fakes {

struct SelfHostedOptions {
    bool https = false;          // with a self-signed certificate made at start
    bool tls_up_to_1_1 = false;  // an old server that speaks nothing newer than TLS 1.1
};

// A self-hosted PDF server's login endpoint, answering what the test sets.
class FakeSelfHostedServer : public FakeHttpService {
  public:
    explicit FakeSelfHostedServer(SelfHostedOptions options = {});

    void set_login_reply(CannedReply reply);

  private:
    CannedReply login_reply_;
};

// A port that accepts connections (the kernel completes them) but never answers.
class SilentServer {
  public:
    SilentServer();
    ~SilentServer();
    SilentServer(const SilentServer&) = delete;
    SilentServer& operator=(const SilentServer&) = delete;
    [[nodiscard]] std::string url() const { return "http://127.0.0.1:" + std::to_string(port_); }

  private:
    int fd_ = -1;
    int port_ = 0;
};

// Answers every request with the given status and headers and the start of a
// longer body, then says nothing more: a server that stalls in mid-answer.
class StallingServer {
  public:
    explicit StallingServer(int status);
    ~StallingServer();
    StallingServer(const StallingServer&) = delete;
    StallingServer& operator=(const StallingServer&) = delete;
    [[nodiscard]] std::string url() const { return "http://127.0.0.1:" + std::to_string(port_); }

  private:
    void serve();

    int fd_ = -1;
    int port_ = 0;
    int status_;
    std::atomic<bool> stopping_{false};
    std::vector<int> held_;
    std::thread thread_;
};

// A loopback port on which nothing listens.
[[nodiscard]] int closed_port();

}  // namespace vq::testing::fakes
