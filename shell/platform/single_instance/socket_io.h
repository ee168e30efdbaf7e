#pragma once

#include <chrono>
#include <expected>
#include <filesystem>
#include <string>
#include <string_view>

#include "platform/single_instance/handover.h"

// Blocking helpers on Unix stream sockets for the single-instance hand-over.
namespace vq::platform::single_instance {

inline constexpr std::size_t kMaxHandOverBytes = 1 << 20;
inline constexpr std::string_view kAck = "ok";

// A close-on-exec listening socket bound to `path` (0600).
[[nodiscard]] std::expected<int, std::string> listen_at(const std::filesystem::path& path);

// A connected socket, or the errno of the failed connect.
[[nodiscard]] std::expected<int, int> connect_to(const std::filesystem::path& path);

[[nodiscard]] std::expected<void, std::string> write_all(int fd, std::string_view data);

// Everything up to end of stream, at most `limit` bytes, all of it within `timeout`.
[[nodiscard]] std::expected<std::string, std::string> read_to_end(int fd, std::size_t limit,
                                                                  std::chrono::milliseconds timeout);

// The primary's side of one connection: peer check, message, confirmation.
[[nodiscard]] std::expected<HandOver, std::string> receive_handover(int connection_fd);

}  // namespace vq::platform::single_instance
