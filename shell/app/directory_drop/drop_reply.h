#pragma once

#include <optional>
#include <string>
#include <vector>

namespace vq::app::directory_drop {

// Compact JSON, members in the byte order of their names, nothing but the
// characters JSON requires escaped:
//   {"paths":[...],"requestId":"..","type":"tarnwell-file-drop-result"}
[[nodiscard]] std::string file_drop_reply(const std::vector<std::optional<std::string>>& paths,
                                          const std::string& request_id);
//   {"path":".."|null,"requestId":"..","type":"tarnwell-folder-drop-result"}
[[nodiscard]] std::string folder_drop_reply(const std::optional<std::string>& path,
                                            const std::string& request_id);

}  // namespace vq::app::directory_drop
