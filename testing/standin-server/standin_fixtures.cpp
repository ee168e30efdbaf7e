/*
 * Reads the scripted answers from disk on each call and keeps count of the replies handed out per
 * path. Both public methods take the mutex and then call read_locked, which must not run without
 * it because it may reset the counts.
 */
#include "standin_fixtures.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace vq::standin {

using nlohmann::json;

json Fixtures::read_locked() {
    const char* file = std::getenv("VQ_STANDIN_FIXTURES");
    std::string text;
    if (file != nullptr && *file != '\0') {
        std::ifstream in(file, std::ios::binary);
        std::stringstream content;
        if (in) content << in.rdbuf();
        text = content.str();
    }
    // Reply lists start again whenever the test rewrites the file.
    if (text != last_text_) {
        last_text_ = text;
        taken_.clear();
    }
    // Empty or malformed text parses to a discarded value, which is not an object and so becomes
    // {}.
    json parsed = json::parse(text, nullptr, false);
    return parsed.is_object() ? parsed : json::object();
}

json Fixtures::current() {
    std::scoped_lock lock(mutex_);
    return read_locked();
}

std::optional<json> Fixtures::next_reply(const std::string& path) {
    std::scoped_lock lock(mutex_);
    json fixtures = read_locked();
    auto replies = fixtures.find("replies");
    if (replies == fixtures.end() || !replies->is_object()) return std::nullopt;
    auto list = replies->find(path);
    if (list == replies->end() || !list->is_array() || list->empty()) return std::nullopt;
    // The count grows past the end while the index is capped: two replies give 0, 1, 1.
    std::size_t index = taken_[path]++;
    return (*list)[std::min(index, list->size() - 1)];
}

}  // namespace vq::standin
