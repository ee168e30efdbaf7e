/*
 * Ties the instance guard to the application's life. During initialisation the launch takes the
 * primary role, or hands its arguments over and ends the process, or goes on after a warning when
 * the guard fails. Later hand-overs reach the handler for as long as the application exists.
 * Clean-up releases the guard, which is shared and so may outlive this plugin.
 */
#include "framework/plugins/single_instance/single_instance_plugin.h"

#include <cstdlib>

#include "framework/app/app_handle.h"
#include "framework/plugins/log/log.h"

namespace vq::fw {

namespace {

class SingleInstanceFrameworkPlugin final : public Plugin {
  public:
    SingleInstanceFrameworkPlugin(std::shared_ptr<single_instance::SingleInstancePlugin> guard,
                                  std::vector<std::string> launch_args, SecondInstanceHandler handler)
        : guard_(std::move(guard)), launch_args_(std::move(launch_args)), handler_(std::move(handler)) {}

    [[nodiscard]] std::string_view name() const override { return "single-instance"; }

    std::expected<void, std::string> initialize(AppHandle& app) override {
        // Weak: the application owns this plugin, so a strong handle would keep it alive forever.
        std::weak_ptr<AppCore> core = app.core();
        // The handler is copied into the lambda instead of being reached through `this`, so a
        // delivery that runs late does not touch the plugin.
        auto deliver = [core, handler = handler_](std::vector<std::string> args, std::string cwd) {
            // The locked pointer keeps the application alive while the handler runs; once the
            // application is gone, the hand-over is dropped.
            auto alive = core.lock();
            if (!alive || !handler) return;
            AppHandle running(alive);
            handler(running, std::move(args), std::move(cwd));
        };
        auto role = guard_->acquire_or_hand_over(launch_args_, single_instance::current_working_directory(),
                                                 std::move(deliver));
        if (!role) {
            log::warn(single_instance::kLogTarget,
                      "running without single-instance hand-over: " + role.error());
            return {};
        }
        if (*role == single_instance::Role::handed_over) {
            // std::exit does not unwind the stack, so objects owned from there are not destroyed.
            // The clean-up hooks therefore have to run explicitly first.
            app.cleanup_before_exit();
            std::exit(0);
        }
        return {};
    }

    void cleanup_before_exit() override { guard_->release(); }

  private:
    std::shared_ptr<single_instance::SingleInstancePlugin> guard_;
    std::vector<std::string> launch_args_;
    SecondInstanceHandler handler_;
};

}  // namespace

std::unique_ptr<Plugin> make_single_instance_plugin(
    std::shared_ptr<single_instance::SingleInstancePlugin> guard, std::vector<std::string> launch_args,
    SecondInstanceHandler on_second_instance) {
    return std::make_unique<SingleInstanceFrameworkPlugin>(std::move(guard), std::move(launch_args),
                                                           std::move(on_second_instance));
}

}  // namespace vq::fw
