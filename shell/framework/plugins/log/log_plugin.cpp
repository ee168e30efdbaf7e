#include "framework/plugins/log/log_plugin.h"

namespace vq::fw {

namespace {

class LogPlugin final : public Plugin {
  public:
    explicit LogPlugin(log::Level max_level) : max_level_(max_level) {
        // Set at once, not at initialisation: the plugins registered before it may log.
        log::set_max_level(max_level_);
    }
    [[nodiscard]] std::string_view name() const override { return "log"; }

  private:
    log::Level max_level_;
};

}  // namespace

std::unique_ptr<Plugin> make_log_plugin(log::Level max_level) {
    return std::make_unique<LogPlugin>(max_level);
}

}  // namespace vq::fw
