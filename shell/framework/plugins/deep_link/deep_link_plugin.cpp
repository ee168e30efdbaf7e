/*
 * Connects the deep-link code to the application's plugin system. Initialising the plugin reads
 * the schemes from its configuration, builds the link holder with an emitter that goes through the
 * application, and stores it in the shared service. Until then this code leaves the service's
 * links unset, so users of the service depend on initialisation having run.
 */
#include "framework/plugins/deep_link/deep_link_plugin.h"

#include "framework/app/app_handle.h"

namespace vq::fw {

namespace {

// Adds the schemes of one "desktop" entry. Values of another shape are skipped without an error,
// so ["b", 3] adds just "b".
void add_schemes(const nlohmann::json& entry, std::vector<std::string>& schemes) {
    if (!entry.is_object()) return;
    auto listed = entry.find("schemes");
    if (listed == entry.end()) return;
    if (listed->is_string()) schemes.push_back(listed->get<std::string>());
    if (!listed->is_array()) return;
    for (const auto& scheme : *listed) {
        if (scheme.is_string()) schemes.push_back(scheme.get<std::string>());
    }
}

class DeepLinkFrameworkPlugin final : public Plugin {
  public:
    DeepLinkFrameworkPlugin(std::shared_ptr<DeepLinkService> service, std::vector<std::string> launch_args)
        : service_(std::move(service)), launch_args_(std::move(launch_args)) {}

    [[nodiscard]] std::string_view name() const override { return "deep-link"; }

    std::expected<void, std::string> initialize(AppHandle& app) override {
        // Weak: the application owns this plugin, so a strong handle would keep it alive forever.
        std::weak_ptr<AppCore> core = app.core();
        auto emit = [core](std::string_view event, const std::string& payload_json) {
            // The locked pointer keeps the application core alive until the emit returns; once the
            // core is gone, events are dropped silently.
            auto alive = core.lock();
            if (!alive) return;
            // The payload arrives as JSON text and is turned back into a value. With exceptions
            // off, text that does not parse gives a discarded value instead of throwing.
            AppHandle(alive).emit(std::string(event), nlohmann::json::parse(payload_json, nullptr, false));
        };
        // Written through the shared service, so other holders of the same service see the links
        // as soon as this returns.
        service_->links = std::make_shared<deep_link::DeepLinkPlugin>(
            deep_link_schemes(app.plugin_config("deep-link")), launch_args_, std::move(emit));
        return {};
    }

  private:
    std::shared_ptr<DeepLinkService> service_;
    std::vector<std::string> launch_args_;
};

}  // namespace

// Never fails: a configuration that is null or has no "desktop" gives an empty list. Entries keep
// their order, and duplicates are not removed.
std::vector<std::string> deep_link_schemes(const nlohmann::json& config) {
    std::vector<std::string> schemes;
    if (!config.is_object()) return schemes;
    auto desktop = config.find("desktop");
    if (desktop == config.end()) return schemes;
    if (desktop->is_array()) {
        for (const auto& entry : *desktop) add_schemes(entry, schemes);
    } else {
        add_schemes(*desktop, schemes);
    }
    return schemes;
}

std::unique_ptr<Plugin> make_deep_link_plugin(std::shared_ptr<DeepLinkService> service,
                                              std::vector<std::string> launch_args) {
    return std::make_unique<DeepLinkFrameworkPlugin>(std::move(service), std::move(launch_args));
}

}  // namespace vq::fw
