#include "app/commands/local_proxy/proxy.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <mutex>
#include <thread>

#include "app/commands/local_proxy/frame.h"
#include "app/commands/local_proxy/loopback_host.h"

namespace vq::app::commands::local_proxy {
namespace {

struct RecordedRequest {
    std::string method;
    std::string path;
    std::vector<HeaderPair> headers;  // names as sent
    std::string body;

    [[nodiscard]] std::vector<std::string> values_of(std::string_view name) const {
        std::vector<std::string> values;
        for (const auto& [key, value] : headers) {
            if (std::ranges::equal(key, name,
                                   [](char a, char b) { return std::tolower(a) == std::tolower(b); })) {
                values.push_back(value);
            }
        }
        return values;
    }
};

// A cpp-httplib server on one loopback address that records what reaches it and answers by path.
class LoopbackServer {
  public:
    explicit LoopbackServer(std::string host) : host_(std::move(host)) {
        auto handler = [this](const httplib::Request& request, httplib::Response& response) {
            record(request);
            answer(request, response);
        };
        server_.Get(".*", handler);
        server_.Post(".*", handler);
        server_.Put(".*", handler);
        server_.Patch(".*", handler);
        server_.Delete(".*", handler);
        server_.Options(".*", handler);
        // One request per connection: the proxy's pooled connections must not keep server
        // threads waiting for more when the server stops.
        server_.set_keep_alive_max_count(1);
        port_ = server_.bind_to_any_port(host_);
        if (port_ <= 0) return;
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        // stop() has no effect before the accept loop runs.
        while (!server_.is_running()) std::this_thread::yield();
    }
    ~LoopbackServer() {
        server_.stop();
        if (thread_.joinable()) thread_.join();
    }
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    [[nodiscard]] bool running() const { return port_ > 0; }
    [[nodiscard]] int port() const { return port_; }
    [[nodiscard]] std::string url(std::string_view path, std::string_view host_in_url = "") const {
        std::string host(host_in_url.empty() ? host_ : host_in_url);
        if (host_in_url.empty() && host.find(':') != std::string::npos) host = "[" + host + "]";
        return "http://" + host + ":" + std::to_string(port_) + std::string(path);
    }
    [[nodiscard]] std::vector<RecordedRequest> requests() const {
        std::lock_guard lock(mutex_);
        return requests_;
    }

  private:
    void record(const httplib::Request& request) {
        RecordedRequest seen{request.method, request.path, {}, request.body};
        for (const auto& [name, value] : request.headers) seen.headers.emplace_back(name, value);
        std::lock_guard lock(mutex_);
        requests_.push_back(std::move(seen));
    }

    static void answer(const httplib::Request& request, httplib::Response& response) {
        if (request.path == "/redirect") {
            response.status = 302;
            response.set_header("Location", "/echo");
        } else if (request.path == "/no-content") {
            response.status = 204;
        } else if (request.path == "/unregistered") {
            response.status = 299;
            response.set_content("odd", "text/plain");
        } else if (request.path == "/headers") {
            response.set_header("X-Multi", "1");
            response.set_header("Content-Disposition", R"(attachment; filename="a=b;c.pdf")");
            response.set_header("X-Utf8-Name", "caf\xc3\xa9.pdf");
            response.set_header("X-Multi", "2");
            response.set_content("", "text/plain");
        } else {
            response.set_content(request.body, "application/octet-stream");
        }
    }

    std::string host_;
    httplib::Server server_;
    int port_ = -1;
    std::thread thread_;
    mutable std::mutex mutex_;
    std::vector<RecordedRequest> requests_;
};

// Answers one connection with an empty 200 and keeps the request head exactly as it came: the
// request line and empty header values, which cpp-httplib refuses or drops before a handler sees
// them.
class RawOneShotServer {
  public:
    RawOneShotServer() {
        listener_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (listener_ < 0 || bind(listener_, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
            listen(listener_, 1) != 0 ||
            getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
            return;
        }
        port_ = ntohs(address.sin_port);
        thread_ = std::thread([this] { serve_one(); });
    }
    ~RawOneShotServer() {
        // Wakes a pending accept when the proxy never connected.
        shutdown(listener_, SHUT_RDWR);
        if (thread_.joinable()) thread_.join();
        if (listener_ >= 0) close(listener_);
    }
    RawOneShotServer(const RawOneShotServer&) = delete;
    RawOneShotServer& operator=(const RawOneShotServer&) = delete;

    [[nodiscard]] bool running() const { return port_ > 0; }
    [[nodiscard]] std::string url(std::string_view path) const {
        return "http://127.0.0.1:" + std::to_string(port_) + std::string(path);
    }
    // Waits for the connection to be served.
    [[nodiscard]] std::string request_head() {
        if (thread_.joinable()) thread_.join();
        return head_;
    }

  private:
    void serve_one() {
        int connection = accept(listener_, nullptr, nullptr);
        if (connection < 0) return;
        char buffer[4096];
        while (head_.find("\r\n\r\n") == std::string::npos) {
            auto received = recv(connection, buffer, sizeof buffer, 0);
            if (received <= 0) break;
            head_.append(buffer, static_cast<std::size_t>(received));
        }
        const std::string_view reply = "HTTP/1.1 200 OK\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
        static_cast<void>(::send(connection, reply.data(), reply.size(), MSG_NOSIGNAL));
        close(connection);
    }

    int listener_ = -1;
    int port_ = -1;
    std::thread thread_;
    std::string head_;
};

std::vector<std::uint8_t> bytes(std::string_view text) {
    return {text.begin(), text.end()};
}

std::expected<ResponseFrame, std::string> call(const ProxyRequestMeta& meta, std::string_view body = "") {
    auto answer = proxy_local_pdf_request(encode_request_frame(meta, bytes(body)));
    if (!answer) return std::unexpected(answer.error());
    return decode_response_frame(*answer);
}

std::vector<std::string> response_values(const ResponseFrame& frame, std::string_view name) {
    std::vector<std::string> values;
    for (const auto& [key, value] : frame.meta.headers) {
        if (key == name) values.push_back(value);
    }
    return values;
}

bool has_ipv6_loopback() {
    int probe = socket(AF_INET6, SOCK_STREAM, 0);
    if (probe < 0) return false;
    sockaddr_in6 address{};
    address.sin6_family = AF_INET6;
    address.sin6_addr = in6addr_loopback;
    bool bound = bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    close(probe);
    return bound;
}

TEST(LocalProxy, RelaysToLoopbackIpv4HostsAndLocalhost) {
    LoopbackServer first("127.0.0.1");
    LoopbackServer second("127.0.0.2");
    ASSERT_TRUE(first.running() && second.running());
    for (const auto& url : {first.url("/echo"), first.url("/echo", "LOCALHOST"), second.url("/echo")}) {
        SCOPED_TRACE(url);
        auto response = call({"POST", url, {}}, "hello");
        ASSERT_TRUE(response.has_value()) << response.error();
        EXPECT_EQ(response->meta.status, 200);
        EXPECT_EQ(response->meta.statusText, "OK");
        EXPECT_EQ(std::string(response->body.begin(), response->body.end()), "hello");
    }
    EXPECT_EQ(first.requests().size(), 2U);
    EXPECT_EQ(second.requests().size(), 1U);
}

TEST(LocalProxy, RelaysToIpv6Loopback) {
    if (!has_ipv6_loopback()) GTEST_SKIP() << "this machine has no IPv6 loopback address";
    LoopbackServer server("::1");
    ASSERT_TRUE(server.running());
    auto response = call({"GET", server.url("/echo"), {}});
    ASSERT_TRUE(response.has_value()) << response.error();
    EXPECT_EQ(response->meta.status, 200);
    EXPECT_EQ(server.requests().size(), 1U);
}

TEST(LocalProxy, RefusesOtherHostsAndSchemesBeforeConnecting) {
    LoopbackServer server("127.0.0.1");
    ASSERT_TRUE(server.running());
    const auto port = std::to_string(server.port());
    for (const auto& url : std::vector<std::string>{
             "http://192.168.1.10:" + port + "/echo", "http://localhost.:" + port + "/echo",
             "gopher://127.0.0.1:" + port + "/echo", "ftp://127.0.0.1:" + port + "/",
             "file:///etc/hostname"}) {
        SCOPED_TRACE(url);
        auto parsed = ParsedUrl::parse(url);
        ASSERT_TRUE(parsed.has_value());
        // Guard the guard: never hand a routable http address to the code under test.
        ASSERT_TRUE(!is_loopback_host(*parsed) || parsed->scheme() != "http");
        auto response = call({"GET", url, {}});
        ASSERT_FALSE(response.has_value());
        EXPECT_EQ(response.error(), "proxy_local_pdf_request: refusing non-loopback url: " + url);
    }
    EXPECT_TRUE(server.requests().empty());
}

TEST(LocalProxy, FailsWithTheStepsErrorTexts) {
    LoopbackServer server("127.0.0.1");
    ASSERT_TRUE(server.running());
    const std::vector<std::pair<ProxyRequestMeta, std::string>> cases = {
        {{"GET", "/echo", {}}, "relative URL without a base"},
        {{"GE T", "/echo", {}}, "relative URL without a base"},
        {{"GE T", server.url("/echo"), {}}, "invalid HTTP method"},
        {{"", server.url("/echo"), {}}, "invalid HTTP method"},
        {{"GE T", "http://192.168.1.10/", {}},
         "proxy_local_pdf_request: refusing non-loopback url: http://192.168.1.10/"},
    };
    for (const auto& [meta, error] : cases) {
        auto response = call(meta);
        ASSERT_FALSE(response.has_value()) << meta.method << " " << meta.url;
        EXPECT_EQ(response.error(), error);
    }
    auto not_a_frame = proxy_local_pdf_request(bytes("abc"));
    ASSERT_FALSE(not_a_frame.has_value());
    EXPECT_EQ(not_a_frame.error(), "proxy_local_pdf_request: frame too short");
    EXPECT_TRUE(server.requests().empty());
}

TEST(LocalProxy, ConnectionFailureAnswersTheClientsText) {
    std::string url;
    {
        LoopbackServer gone("127.0.0.1");
        ASSERT_TRUE(gone.running());
        url = gone.url("/echo");
    }
    auto response = call({"GET", url, {}});
    ASSERT_FALSE(response.has_value());
    EXPECT_NE(response.error().find("onnect"), std::string::npos) << response.error();
}

TEST(LocalProxy, ReturnsRedirectsWithoutFollowing) {
    LoopbackServer server("127.0.0.1");
    ASSERT_TRUE(server.running());
    auto response = call({"GET", server.url("/redirect"), {}});
    ASSERT_TRUE(response.has_value()) << response.error();
    EXPECT_EQ(response->meta.status, 302);
    EXPECT_EQ(response->meta.statusText, "Found");
    EXPECT_EQ(response_values(*response, "location"), std::vector<std::string>{"/echo"});
    ASSERT_EQ(server.requests().size(), 1U);
    EXPECT_EQ(server.requests()[0].path, "/redirect");
}

TEST(LocalProxy, SendsValidHeadersInOrderAndDropsInvalidOnes) {
    LoopbackServer server("127.0.0.1");
    ASSERT_TRUE(server.running());
    ProxyRequestMeta meta{"PUT",
                          server.url("/echo"),
                          {{"X-Good", "1"},
                           {"X-Injected", "a\r\nX-Evil: 1"},
                           {"X-Line-Feed", "a\nb"},
                           {"Bad Name", "x"},
                           {"X-Twice", "first"},
                           {"X-Twice", "second"},
                           {"X-Tab", "a\tb"}}};
    auto response = call(meta, "body");
    ASSERT_TRUE(response.has_value()) << response.error();
    ASSERT_EQ(server.requests().size(), 1U);
    const auto seen = server.requests().at(0);
    EXPECT_EQ(seen.method, "PUT");
    EXPECT_EQ(seen.body, "body");
    EXPECT_EQ(seen.values_of("X-Good"), std::vector<std::string>{"1"});
    EXPECT_EQ(seen.values_of("X-Twice"), (std::vector<std::string>{"first", "second"}));
    EXPECT_EQ(seen.values_of("X-Tab"), std::vector<std::string>{"a\tb"});
    for (const char* dropped : {"X-Injected", "X-Evil", "X-Line-Feed", "Bad Name"}) {
        EXPECT_TRUE(seen.values_of(dropped).empty()) << dropped;
    }
    // The command adds no description of the body of its own.
    EXPECT_TRUE(seen.values_of("Content-Type").empty());
    EXPECT_TRUE(seen.values_of("Expect").empty());
}

TEST(LocalProxy, SendsTheMethodAsWrittenAndEmptyHeaderValues) {
    RawOneShotServer server;
    ASSERT_TRUE(server.running());
    auto response = call({"get", server.url("/x"), {{"X-Empty", ""}, {"X-Blank", " "}}});
    ASSERT_TRUE(response.has_value()) << response.error();
    EXPECT_EQ(response->meta.status, 200);
    auto head = server.request_head();
    EXPECT_TRUE(head.starts_with("get /x HTTP/1.1\r\n")) << head;
    EXPECT_NE(head.find("\r\nX-Empty:\r\n"), std::string::npos) << head;
    EXPECT_NE(head.find("\r\nX-Blank:\r\n"), std::string::npos) << head;
}

TEST(LocalProxy, BinaryBodiesRoundTripByteForByte) {
    LoopbackServer server("127.0.0.1");
    ASSERT_TRUE(server.running());
    std::string body;
    for (int i = 0; i < 300'000; ++i) body.push_back(static_cast<char>((i * 7) % 256));
    auto response = call({"POST", server.url("/echo"), {{"Content-Type", "application/pdf"}}}, body);
    ASSERT_TRUE(response.has_value()) << response.error();
    ASSERT_EQ(server.requests().size(), 1U);
    EXPECT_TRUE(server.requests()[0].body == body);
    EXPECT_EQ(server.requests()[0].values_of("Content-Type"), std::vector<std::string>{"application/pdf"});
    EXPECT_TRUE(std::string(response->body.begin(), response->body.end()) == body);
}

TEST(LocalProxy, EmptyBodyIsSentWithoutOne) {
    LoopbackServer server("127.0.0.1");
    ASSERT_TRUE(server.running());
    auto response = call({"DELETE", server.url("/echo"), {}});
    ASSERT_TRUE(response.has_value()) << response.error();
    ASSERT_EQ(server.requests().size(), 1U);
    EXPECT_EQ(server.requests()[0].method, "DELETE");
    EXPECT_TRUE(server.requests()[0].body.empty());
    EXPECT_TRUE(response->body.empty());

    auto head = call({"HEAD", server.url("/echo"), {}});
    ASSERT_TRUE(head.has_value()) << head.error();
    EXPECT_EQ(head->meta.status, 200);
    EXPECT_TRUE(head->body.empty());
    EXPECT_EQ(server.requests().back().method, "HEAD");
}

TEST(LocalProxy, ResponseHeadFollowsTheHeaderRuleAndRegisteredPhrases) {
    LoopbackServer server("127.0.0.1");
    ASSERT_TRUE(server.running());
    auto headers = call({"GET", server.url("/headers"), {}});
    ASSERT_TRUE(headers.has_value()) << headers.error();
    EXPECT_EQ(response_values(*headers, "content-disposition"),
              std::vector<std::string>{R"(attachment; filename="a=b;c.pdf")"});
    EXPECT_TRUE(response_values(*headers, "x-utf8-name").empty());
    EXPECT_EQ(response_values(*headers, "x-multi"), (std::vector<std::string>{"1", "2"}));
    auto multi = std::ranges::find(headers->meta.headers, HeaderPair{"x-multi", "1"});
    ASSERT_NE(multi, headers->meta.headers.end());
    EXPECT_EQ(*std::next(multi), (HeaderPair{"x-multi", "2"}));
    for (const auto& [name, value] : headers->meta.headers) {
        EXPECT_TRUE(std::ranges::none_of(name, [](char c) { return c >= 'A' && c <= 'Z'; })) << name;
    }

    auto no_content = call({"GET", server.url("/no-content"), {}});
    ASSERT_TRUE(no_content.has_value()) << no_content.error();
    EXPECT_EQ(no_content->meta.status, 204);
    EXPECT_EQ(no_content->meta.statusText, "No Content");
    EXPECT_TRUE(no_content->body.empty());

    auto unregistered = call({"GET", server.url("/unregistered"), {}});
    ASSERT_TRUE(unregistered.has_value()) << unregistered.error();
    EXPECT_EQ(unregistered->meta.status, 299);
    EXPECT_EQ(unregistered->meta.statusText, "");
}

TEST(LocalProxy, ConcurrentRequestsShareOneClient) {
    LoopbackServer server("127.0.0.1");
    ASSERT_TRUE(server.running());
    std::vector<std::thread> callers;
    std::mutex failures_mutex;
    std::vector<std::string> failures;
    for (int caller = 0; caller < 4; ++caller) {
        callers.emplace_back([&, caller] {
            for (int round = 0; round < 5; ++round) {
                auto body = std::to_string(caller) + "-" + std::to_string(round);
                auto response = call({"POST", server.url("/echo"), {}}, body);
                if (!response || std::string(response->body.begin(), response->body.end()) != body) {
                    std::lock_guard lock(failures_mutex);
                    failures.push_back(response ? "wrong body for " + body : response.error());
                }
            }
        });
    }
    for (auto& caller : callers) caller.join();
    EXPECT_TRUE(failures.empty()) << failures.front();
    EXPECT_EQ(server.requests().size(), 20U);
}

}  // namespace
}  // namespace vq::app::commands::local_proxy
