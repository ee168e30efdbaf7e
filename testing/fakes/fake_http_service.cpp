/*
 * Runs an httplib server on its own thread and keeps a copy of the requests that its handlers
 * record. A derived class adds its routes in its constructor and then calls start(), which binds
 * the port, starts the thread and waits until the server is running. The list of requests is
 * shared between the server's threads and the test, under mutex_.
 */
#include "fake_http_service.h"

#include <chrono>
#include <stdexcept>

namespace vq::testing::fakes {

// An absent header and an empty one both give an empty string; header_count() tells them apart.
std::string RecordedRequest::header(const std::string& name) const {
    auto found = headers.find(name);
    return found == headers.end() ? std::string() : found->second;
}

FakeHttpService::FakeHttpService(std::unique_ptr<httplib::Server> server, bool https)
    : server_(std::move(server)), https_(https) {}

void FakeHttpService::start() {
    // Requests that no route of the fake takes are recorded too (routes match in order).
    auto unknown = [this](const httplib::Request& request, httplib::Response& response) {
        record(request);
        send_canned(response, {404, R"({"error":"not_found"})"});
    };
    server_->Get(".*", unknown);
    server_->Post(".*", unknown);
    // Binding happens here and not on the thread, so port_ is known when start() returns and a
    // failure can be thrown to the caller.
    port_ = server_->bind_to_any_port("127.0.0.1");
    if (port_ <= 0) throw std::runtime_error("fake service could not bind");
    thread_ = std::thread([this] { server_->listen_after_bind(); });
    // stop() has no effect before the accept loop runs, so wait for it.
    for (int i = 0; i < 5000 && !server_->is_running(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

FakeHttpService::~FakeHttpService() {
    server_->stop();
    // A std::thread that is still joinable when destroyed ends the process; it is not joinable if
    // start() was never reached.
    if (thread_.joinable()) thread_.join();
}

std::string FakeHttpService::url() const {
    return std::string(https_ ? "https" : "http") + "://127.0.0.1:" + std::to_string(port_);
}

std::vector<RecordedRequest> FakeHttpService::requests() const {
    std::lock_guard lock(mutex_);
    // Returns a copy, which stays valid while further requests arrive.
    return requests_;
}

void FakeHttpService::record(const httplib::Request& request) {
    RecordedRequest recorded{request.method, request.path, {}, request.headers, request.body};
    // A repeated parameter keeps its last value: "a=1&a=2" is recorded as a=2.
    for (const auto& [name, value] : request.params) recorded.params[name] = value;
    std::lock_guard lock(mutex_);
    requests_.push_back(std::move(recorded));
}

void send_canned(httplib::Response& response, const CannedReply& reply) {
    response.status = reply.status;
    response.set_content(reply.body, reply.content_type.c_str());
}

}  // namespace vq::testing::fakes
