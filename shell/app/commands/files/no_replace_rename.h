#pragma once

#include <expected>
#include <string>

namespace vq::app::commands::files {

// Gives `from` the name `to` unless `to` exists; nothing is copied and an existing `to` is never
// replaced. renameat2(RENAME_NOREPLACE) where the file system offers it, else link_then_unlink.
// The error is the errno.
[[nodiscard]] std::expected<void, int> rename_no_replace(const std::string& from, const std::string& to);

// The fallback: link() refuses an existing target; when the old name cannot be removed afterwards the
// new link is taken back, so the outcome is all or nothing.
[[nodiscard]] std::expected<void, int> link_then_unlink(const std::string& from, const std::string& to);

}  // namespace vq::app::commands::files
