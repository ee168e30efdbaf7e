#pragma once

#include <httplib.h>

#include <functional>
#include <mutex>
#include <string>

#include <nlohmann/json.hpp>

#include "standin_request.h"
#include "standin_signing_sessions.h"

namespace vq::standin {

// The signing side of the processing server: certificate signing, time stamps,
// removal and validation of signatures, certificates on "this device" and the
// personal signature library. FIXTURES.md lists the fixture keys it reads.
class SigningStandin {
public:
    using FixtureReader = std::function<nlohmann::json()>;

    explicit SigningStandin(FixtureReader fixtures) : fixtures_(fixtures), sessions_(std::move(fixtures)) {}

    // The GET and DELETE routes (not journaled, like the storage routes).
    void install(httplib::Server& server);

    // Answers a POST of one of its paths (after the journal and any scripted
    // reply had their turn); false when the path is not one of them.
    bool answer_post(const httplib::Request& req, const PostedRequest& posted, httplib::Response& res);

private:
    void answer_library_post(const httplib::Request& req, const PostedRequest& posted, httplib::Response& res);

    FixtureReader fixtures_;
    SigningSessions sessions_;
    std::mutex mutex_;
    nlohmann::json library_ = nlohmann::json::array();
};

// Whether the keystore opens with the password (PKCS#12 through OpenSSL).
[[nodiscard]] bool pkcs12_opens(const std::string& keystore, const std::string& password);

}  // namespace vq::standin
