/*
 * Binds the shared store registry to the plugin lifecycle: the plugin holds its own reference, so
 * the registry is still alive when the exit hook writes whatever the delayed save has not reached.
 */
#include "framework/plugins/store/store_plugin.h"

namespace vq::fw {

namespace {

class StorePlugin final : public Plugin {
  public:
    explicit StorePlugin(std::shared_ptr<StoreRegistry> registry) : registry_(std::move(registry)) {}
    [[nodiscard]] std::string_view name() const override { return "store"; }
    void cleanup_before_exit() override { registry_->flush_all(); }

  private:
    std::shared_ptr<StoreRegistry> registry_;
};

}  // namespace

std::unique_ptr<Plugin> make_store_plugin(std::shared_ptr<StoreRegistry> registry) {
    return std::make_unique<StorePlugin>(std::move(registry));
}

}  // namespace vq::fw
