#include "framework/plugins/window_state/window_state_plugin.h"

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <optional>
#include <thread>

#include "framework/app/app_handle.h"
#include "framework/ipc/command_args.h"
#include "framework/plugins/window_state/window_state.h"

namespace vq::fw {

namespace {

class WindowStatePlugin final : public Plugin {
  public:
    [[nodiscard]] std::string_view name() const override { return "window-state"; }

    std::expected<void, std::string> initialize(AppHandle& app) override {
        keeper_.emplace(app.data_dir() / window_state::kStateFileName);
        main_thread_ = std::this_thread::get_id();
        return {};
    }

    // The view is already inside its window, which is not shown yet: restoring
    // here means the window appears at its saved place rather than jumping there.
    void on_web_view_created(std::string_view window_label, WebKitWebView* view) override {
        if (!keeper_) return;
        GtkWidget* top = gtk_widget_get_toplevel(GTK_WIDGET(view));
        if (!GTK_IS_WINDOW(top)) return;
        const std::string label(window_label);
        keeper_->restore(GTK_WINDOW(top), label);
        keeper_->track(GTK_WINDOW(top), label);
    }

    bool handle_command(AppHandle& app, Invocation& call, const Responder& responder) override {
        const auto& command = call.plugin_command;
        if (command == "filename") {
            responder.resolve(window_state::kStateFileName);
        } else if (command == "save_window_state") {
            if (auto saved = save(); !saved) return responder.reject(saved.error()), true;
            responder.resolve(nullptr);
        } else if (command == "restore_state") {
            auto label = required_string(call, "label");
            if (!label) return responder.reject(label.error()), true;
            auto window = app.window(*label);
            if (keeper_ && window && window->gtk_window() != nullptr)
                keeper_->restore(window->gtk_window(), *label);
            responder.resolve(nullptr);
        } else {
            return false;
        }
        return true;
    }

    // The keeper reads live GTK windows: from any other thread (an updater's
    // before-exit hook) the windows' last written state has to do.
    void cleanup_before_exit() override {
        if (std::this_thread::get_id() == main_thread_) (void)save();
    }

  private:
    std::expected<void, std::string> save() {
        if (!keeper_) return {};
        return keeper_->save_all();
    }

    std::optional<window_state::WindowStateKeeper> keeper_;
    std::thread::id main_thread_;
};

}  // namespace

std::unique_ptr<Plugin> make_window_state_plugin() {
    return std::make_unique<WindowStatePlugin>();
}

}  // namespace vq::fw
