/*
 * Opens and saves the connection store for the commands, and puts a fixed text before the store's
 * own error so that callers can pass it on unchanged.
 */
#include "app/commands/connection/store_access.h"

#include "app/state/connection_store.h"

namespace vq::app::commands::connection {

std::expected<std::shared_ptr<fw::Store>, std::string> open_connection_store(fw::StoreRegistry& registry) {
    auto store = registry.open(state::kConnectionStoreName);
    if (!store) return std::unexpected("Failed to access store: " + store.error());
    return store;
}

std::expected<void, std::string> save_connection_store(fw::Store& store) {
    auto saved = store.save();
    if (!saved) return std::unexpected("Failed to save store: " + saved.error());
    return {};
}

}  // namespace vq::app::commands::connection
