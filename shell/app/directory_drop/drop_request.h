#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace vq::app::directory_drop {

inline constexpr std::string_view kFileDropType = "tarnwell-file-drop";
inline constexpr std::string_view kFolderDropType = "tarnwell-folder-drop";
inline constexpr std::size_t kMaxRequestIdBytes = 64;

// A page's drop request: what it wants and its tag for the reply.
struct DropRequest {
    std::string type;
    std::string request_id;
};

// Reads a request text: an object with `type` and `requestId` (each exactly once, other
// members skipped) or an array of exactly those two strings. None when the text is no request.
[[nodiscard]] std::optional<DropRequest> parse_drop_request(std::string_view text);

}  // namespace vq::app::directory_drop
