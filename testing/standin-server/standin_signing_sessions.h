#pragma once

#include <httplib.h>

#include <functional>
#include <mutex>
#include <string>

#include <nlohmann/json.hpp>

#include "standin_request.h"

namespace vq::standin {

// Group signing for one signed-in user ("ada", user 1) kept in memory: the
// sessions ada owns, the requests others sent her, and test-only routes under
// /api/v1/standin/signing/ that act as the other participants.
class SigningSessions {
public:
    using FixtureReader = std::function<nlohmann::json()>;

    explicit SigningSessions(FixtureReader fixtures) : fixtures_(std::move(fixtures)) {}

    void install(httplib::Server& server);
    bool answer_post(const httplib::Request& req, const PostedRequest& posted, httplib::Response& res);

private:
    nlohmann::json* find(const std::string& id);
    nlohmann::json as_request(const nlohmann::json& session) const;
    void create(const PostedRequest& posted, httplib::Response& res, const std::string& owner);
    void add_participants(nlohmann::json& session, const std::string& body, httplib::Response& res);

    FixtureReader fixtures_;
    std::mutex mutex_;
    nlohmann::json sessions_ = nlohmann::json::array();
    std::map<std::string, std::string> documents_;
    int next_id_ = 1;
};

}  // namespace vq::standin
