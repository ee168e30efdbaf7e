#pragma once

#include <httplib.h>

#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace vq::standin {

// One part of a multipart body, as sent; file parts carry a file name.
struct RequestPart {
    std::string name;
    std::string file_name;
    std::string type;
    std::string content;
    bool is_file = false;
};

// A POST as the stand-in read it, its multipart parts kept in the order they came.
struct PostedRequest {
    bool multipart = false;
    std::vector<RequestPart> parts;
    std::string body;  // the raw body of a request that is not multipart

    [[nodiscard]] const RequestPart* first_file() const;
    [[nodiscard]] std::vector<std::string> values_of(const std::string& name) const;
};

// Reads the body through the content reader, so multipart parts keep their order.
[[nodiscard]] PostedRequest read_posted_request(const httplib::Request& req, const httplib::ContentReader& reader);

// The last segment of a request path: "/api/v1/general/rotate-pdf" gives "rotate-pdf".
[[nodiscard]] std::string last_path_segment(const std::string& path);

// A file name without its extension: "report.pdf" gives "report".
[[nodiscard]] std::string base_name(const std::string& file_name);

}  // namespace vq::standin
