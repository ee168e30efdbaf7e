#pragma once

#include <expected>
#include <memory>
#include <string>

#include "framework/plugins/store/store.h"

namespace vq::app::commands::connection {

// "connection.json" for a command: "Failed to access store: {}" when it cannot be opened.
[[nodiscard]] std::expected<std::shared_ptr<fw::Store>, std::string> open_connection_store(
    fw::StoreRegistry& registry);

// Saves at once: "Failed to save store: {}" on failure; the values stay set in memory.
[[nodiscard]] std::expected<void, std::string> save_connection_store(fw::Store& store);

}  // namespace vq::app::commands::connection
