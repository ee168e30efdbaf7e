#pragma once

// One real application per test process, under the virtual display: the framework's windows and web
// views with a small test page, the application's navigation guard, command handler and run-event
// handler. Its window "main" stays open for the whole process (closing the last window ends it).

#include <memory>
#include <string>

#include "app/commands/window/app_windows.h"
#include "app/invoke_handler.h"
#include "app/navigation_guard.h"
#include "app/run_events.h"
#include "asset_table_builder.h"
#include "framework/app/app.h"
#include "framework/app/navigation_plugin.h"
#include "test_support.h"
#include "web_view_driver.h"

namespace vq::app::testing {

class LiveApp {
  public:
    static LiveApp& get() {
        static LiveApp* live = new LiveApp();  // never destroyed: web views outlive the tests' statics
        return *live;
    }

    // Empty when the application and its main window are up; the failure otherwise.
    [[nodiscard]] const std::string& failure() const { return failure_; }
    [[nodiscard]] fw::App& app() { return *app_; }
    [[nodiscard]] fw::AppHandle handle() const { return app_->handle(); }
    [[nodiscard]] vq::testing::WebViewDriver& driver() { return *driver_; }

    // Opens a further window with the test page and waits until it has loaded.
    bool open_window(const std::string& label) {
        if (!commands::window::build_app_window(handle(), label, "/")) return false;
        return driver_->wait_loaded(label);
    }

    void close_window(const std::string& label) {
        if (auto window = handle().window(label)) (void)window->destroy();
        app_->run_until([&] { return !handle().window(label); }, std::chrono::seconds(10));
    }

  private:
    LiveApp() {
        appdata_ = std::make_unique<vq::testing::ScopedEnv>("APPDATA", data_.path().string());
        assets_.add_page("/index.html", "index.html");
        fw::Context context;
        context.package.version = "3.3.0";
        context.assets = assets_.table();
        context.data_dir = data_.path() / "framework";
        for (const char* command : {"listen", "unlisten"}) {
            context.authority.grant(std::string("plugin:event|") + command,
                                    fw::Grant{{"main", "main-*"}, nullptr});
        }
        fw::AppBuilder builder;
        builder.plugin(fw::make_navigation_plugin("navigation-guard", block_disallowed_navigation));
        builder.invoke_handler(invoke_handler);
        auto built = builder.build(std::move(context));
        if (!built) {
            failure_ = built.error();
            return;
        }
        app_ = std::make_unique<fw::App>(std::move(*built));
        app_->run_until([] { return true; }, std::chrono::milliseconds(0), on_run_event);
        driver_ = std::make_unique<vq::testing::WebViewDriver>(*app_);
        if (auto main = commands::window::build_main_window(handle()); !main) {
            failure_ = main.error();
        } else if (!driver_->wait_loaded("main")) {
            failure_ = "the main window's page did not load";
        }
    }

    std::string failure_;
    vq::testing::TempDir data_;
    std::unique_ptr<vq::testing::ScopedEnv> appdata_;
    vq::testing::AssetTableBuilder assets_;
    std::unique_ptr<fw::App> app_;
    std::unique_ptr<vq::testing::WebViewDriver> driver_;
};

}  // namespace vq::app::testing
