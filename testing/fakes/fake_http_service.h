#pragma once

#include <httplib.h>

#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace vq::testing::fakes {

struct CannedReply {
    int status = 200;
    std::string body;
    std::string content_type = "application/json";
};

// One request as the fake saw it.
struct RecordedRequest {
    std::string method;
    std::string path;
    std::map<std::string, std::string> params;
    httplib::Headers headers;  // names compare without case
    std::string body;

    [[nodiscard]] std::size_t header_count(const std::string& name) const { return headers.count(name); }
    [[nodiscard]] std::string header(const std::string& name) const;
};

// An httplib server on 127.0.0.1 at a port the system chooses, served from a
// thread of its own and stopped with the object. Derived fakes add routes.
class FakeHttpService {
  public:
    virtual ~FakeHttpService();
    FakeHttpService(const FakeHttpService&) = delete;
    FakeHttpService& operator=(const FakeHttpService&) = delete;

    [[nodiscard]] int port() const { return port_; }
    // "http://127.0.0.1:<port>" (or https).
    [[nodiscard]] std::string url() const;
    [[nodiscard]] std::vector<RecordedRequest> requests() const;

  protected:
    explicit FakeHttpService(std::unique_ptr<httplib::Server> server, bool https);
    // Call at the end of the derived constructor, once every route is in place.
    void start();
    void record(const httplib::Request& request);
    httplib::Server& server() { return *server_; }
    mutable std::mutex mutex_;

  private:
    std::unique_ptr<httplib::Server> server_;
    bool https_;
    int port_ = 0;
    std::thread thread_;
    std::vector<RecordedRequest> requests_;
};

void send_canned(httplib::Response& response, const CannedReply& reply);

}  // namespace vq::testing::fakes
