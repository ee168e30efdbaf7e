/*
 * Describes each request as a JSON object and appends it to the journal file as one line.
 * RequestJournal::record has journal_line build the object, with sha256_hex supplying a digest for
 * each part, and only then takes the mutex, so just the writing is serialised.
 */
#include "standin_journal.h"

#include <openssl/evp.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <fstream>

namespace vq::standin {

using nlohmann::json;

std::string sha256_hex(const std::string& content) {
    std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
    unsigned int length = 0;
    EVP_Digest(content.data(), content.size(), digest.data(), &length, EVP_sha256(), nullptr);
    std::string hex;
    for (unsigned int i = 0; i < length; ++i) {
        // Room for two hex digits and the NUL; the zero padding turns byte 10 into "0a".
        std::array<char, 3> pair{};
        std::snprintf(pair.data(), pair.size(), "%02x", digest[i]);
        hex += pair.data();
    }
    return hex;
}

json journal_line(const httplib::Request& req, const PostedRequest* posted) {
    json query = json::object();
    // A query name given more than once keeps only its last value here.
    for (const auto& [name, value] : req.params) query[name] = value;
    json line{{"method", req.method},
              {"path", req.path},
              {"query", query},
              {"browserId", req.has_header("X-Browser-Id") ? json(req.get_header_value("X-Browser-Id")) : json()}};
    // Without posted data the line has neither "parts" nor "body".
    if (posted == nullptr) return line;
    if (posted->multipart) {
        json parts = json::array();
        for (const auto& part : posted->parts) {
            json entry{{"name", part.name},
                       {"fileName", part.is_file ? json(part.file_name) : json()},
                       {"type", part.type},
                       {"size", part.content.size()},
                       {"sha256", sha256_hex(part.content)}};
            // JSON parts (form values, designer edits) are sent as Blobs, so they carry a file name.
            if (!part.is_file || part.type.starts_with("application/json")) entry["value"] = part.content;
            parts.push_back(std::move(entry));
        }
        line["parts"] = std::move(parts);
    } else {
        line["body"] = json::accept(posted->body) ? json::parse(posted->body) : json(posted->body);
    }
    return line;
}

void RequestJournal::record(const httplib::Request& req, const PostedRequest* posted) {
    const char* file = std::getenv("VQ_STANDIN_JOURNAL");
    if (file == nullptr || *file == '\0') return;
    // The replace handler substitutes invalid UTF-8; the default one would throw on binary bytes
    // in a part or body.
    std::string text = journal_line(req, posted).dump(-1, ' ', false, json::error_handler_t::replace) + "\n";
    std::scoped_lock lock(mutex_);
    // The temporary stream closes at the end of this statement, before the lock is released, so
    // lines from parallel requests can't mix.
    std::ofstream(file, std::ios::app | std::ios::binary) << text;
}

}  // namespace vq::standin
