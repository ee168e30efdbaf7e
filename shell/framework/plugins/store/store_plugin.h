#pragma once

#include <memory>

#include "framework/app/plugin.h"
#include "framework/plugins/store/store.h"

namespace vq::fw {

// "store": the application's key-value store files. The registry itself is shared
// (the application keeps it as managed state); the plugin writes every unsaved
// change before the process ends, so the 100 ms autosave never loses the last one.
[[nodiscard]] std::unique_ptr<Plugin> make_store_plugin(std::shared_ptr<StoreRegistry> registry);

}  // namespace vq::fw
