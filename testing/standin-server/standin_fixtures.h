#pragma once

#include <map>
#include <mutex>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace vq::standin {

// The test's fixture file, named by VQ_STANDIN_FIXTURES and read again on every
// request, so a test can change the server's answers between two steps. A missing
// or unreadable file (or one that is not a JSON object) means no fixture.
class Fixtures {
public:
    // The current fixture object (empty when there is none).
    [[nodiscard]] nlohmann::json current();

    // The next scripted reply for a POST to the path: the path's list is taken in
    // order since the file last changed, its last reply repeating; none without a list.
    [[nodiscard]] std::optional<nlohmann::json> next_reply(const std::string& path);

private:
    nlohmann::json read_locked();

    std::mutex mutex_;
    std::string last_text_;
    std::map<std::string, std::size_t> taken_;
};

}  // namespace vq::standin
