#pragma once

#include <httplib.h>

#include <filesystem>
#include <mutex>
#include <string>

#include "standin_request.h"

namespace vq::standin {

// The request journal: one JSON object per line, appended to the file named by
// VQ_STANDIN_JOURNAL (no journal when unset). FIXTURES.md describes the lines.
class RequestJournal {
public:
    void record(const httplib::Request& req, const PostedRequest* posted);

private:
    std::mutex mutex_;
};

[[nodiscard]] std::string sha256_hex(const std::string& content);

[[nodiscard]] nlohmann::json journal_line(const httplib::Request& req, const PostedRequest* posted);

}  // namespace vq::standin
