#include "app/directory_drop/drop_reply.h"

#include <nlohmann/json.hpp>

namespace vq::app::directory_drop {

namespace {

nlohmann::json path_value(const std::optional<std::string>& path) {
    return path ? nlohmann::json(*path) : nlohmann::json(nullptr);
}

// nlohmann::json keeps object members sorted by name and, unindented, writes no
// whitespace and escapes neither the solidus nor non-ASCII characters.
std::string compact(const nlohmann::json& reply) {
    return reply.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace

std::string file_drop_reply(const std::vector<std::optional<std::string>>& paths,
                            const std::string& request_id) {
    auto list = nlohmann::json::array();
    for (const auto& path : paths) list.push_back(path_value(path));
    return compact({{"type", "tarnwell-file-drop-result"}, {"requestId", request_id}, {"paths", list}});
}

std::string folder_drop_reply(const std::optional<std::string>& path, const std::string& request_id) {
    return compact(
        {{"type", "tarnwell-folder-drop-result"}, {"requestId", request_id}, {"path", path_value(path)}});
}

}  // namespace vq::app::directory_drop
