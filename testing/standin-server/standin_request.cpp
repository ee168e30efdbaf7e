/*
 * Turns an incoming POST into a PostedRequest, with ordered parts for a multipart body and raw
 * text for others, and cuts the names that replies are built from.
 */
#include "standin_request.h"

namespace vq::standin {

// The pointer refers into parts, so it is valid only while this request lives and parts is
// unchanged. It is null when no part is a file.
const RequestPart* PostedRequest::first_file() const {
    for (const auto& part : parts) {
        if (part.is_file) return &part;
    }
    return nullptr;
}

// File parts of the same name are skipped; without a match the result is empty.
std::vector<std::string> PostedRequest::values_of(const std::string& name) const {
    std::vector<std::string> values;
    for (const auto& part : parts) {
        if (part.name == name && !part.is_file) values.push_back(part.content);
    }
    return values;
}

PostedRequest read_posted_request(const httplib::Request& req, const httplib::ContentReader& reader) {
    PostedRequest posted;
    posted.multipart = req.is_multipart_form_data();
    if (posted.multipart) {
        reader(
            [&posted](const httplib::MultipartFormData& header) {
                // The header callback runs before the content of its part, so back() below is the
                // right part. Content can arrive in several chunks and is appended.
                posted.parts.push_back({header.name, header.filename, header.content_type, "",
                                        !header.filename.empty()});
                return true;
            },
            [&posted](const char* data, std::size_t length) {
                posted.parts.back().content.append(data, length);
                return true;
            });
    } else {
        reader([&posted](const char* data, std::size_t length) {
            posted.body.append(data, length);
            return true;
        });
    }
    return posted;
}

std::string last_path_segment(const std::string& path) {
    auto slash = path.find_last_of('/');
    // A path ending in "/" gives an empty segment.
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string base_name(const std::string& file_name) {
    auto dot = file_name.find_last_of('.');
    // Only the last extension goes, so "a.tar.gz" gives "a.tar"; a leading dot alone, as in
    // ".profile", keeps the whole name.
    return dot == std::string::npos || dot == 0 ? file_name : file_name.substr(0, dot);
}

}  // namespace vq::standin
