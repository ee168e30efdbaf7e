#pragma once

#include <filesystem>
#include <nlohmann/json.hpp>

#include "app/commands/auth/tokens.h"

namespace vq::app::commands::auth::test_journey {

inline constexpr const char* kJourneyAuthToken = "journey-auth-token";
inline constexpr const char* kJourneyRefreshToken = "journey-refresh-token";

// Signs in and out as the front end does (save, read back, clear, read back; auth
// token then refresh token) and records after every command its answer and the
// store file as it lies on disk:
//   [{"command": "...", "ok": bool, "answer": <result or null>, "error": "...",
//     "file": <tokens.json parsed, or null when absent>, "mode": <permission bits>}, ...]
// The same record comes from the real credential store in a child process
// (vq_token_probe) and from a fake one in the test itself, so one table checks both.
[[nodiscard]] nlohmann::json run_token_journey(TokenStorage storage,
                                               const std::filesystem::path& store_folder);

}  // namespace vq::app::commands::auth::test_journey
