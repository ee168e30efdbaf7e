/*
 * Wraps a name and a hook as a plugin, leaving the other hooks at their defaults.
 */
#include "framework/app/navigation_plugin.h"

namespace vq::fw {

namespace {

class NavigationPlugin final : public Plugin {
  public:
    NavigationPlugin(std::string name, NavigationHook hook)
        : name_(std::move(name)), hook_(std::move(hook)) {}
    // The view points into name_, so it is valid only while the plugin lives.
    [[nodiscard]] std::string_view name() const override { return name_; }
    bool on_navigation(std::string_view window_label, std::string_view url) override {
        // An empty hook allows every navigation.
        return !hook_ || hook_(window_label, url);
    }

  private:
    std::string name_;
    NavigationHook hook_;
};

}  // namespace

std::unique_ptr<Plugin> make_navigation_plugin(std::string name, NavigationHook hook) {
    return std::make_unique<NavigationPlugin>(std::move(name), std::move(hook));
}

}  // namespace vq::fw
