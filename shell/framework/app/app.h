#pragma once

#include <chrono>
#include <expected>
#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "framework/app/app_handle.h"
#include "framework/app/callbacks.h"
#include "framework/app/context.h"
#include "framework/app/plugin.h"
#include "framework/app/run_event.h"
#include "framework/ipc/invocation.h"
#include "framework/ipc/responder.h"

namespace vq::fw {

// A built application, ready to run on the main thread.
class App {
  public:
    explicit App(std::shared_ptr<AppCore> core) : core_(std::move(core)) {}

    [[nodiscard]] AppHandle handle() const { return AppHandle(core_); }

    // Runs the setup closure once the loop is ready, then the loop itself for the
    // rest of the process's life. The process ends from an exit request (last
    // window closed, AppHandle::exit, SIGTERM/SIGINT/SIGHUP); a failing setup ends it with code 1.
    [[noreturn]] void run(RunEventHandler handler);

    // For tests: runs the setup closure (once, with the handler of the first call)
    // and turns the loop until `done` answers true or the time is up; answers `done()`.
    bool run_until(const std::function<bool()>& done, std::chrono::milliseconds limit,
                   RunEventHandler handler = {});

  private:
    void start(RunEventHandler handler);
    std::shared_ptr<AppCore> core_;
    bool started_ = false;
};

class AppBuilder {
  public:
    AppBuilder();

    // Plugins are initialised in the order they are registered, before the setup closure.
    AppBuilder& plugin(std::unique_ptr<Plugin> plugin);
    // Managed state, looked up by type through AppHandle::state<T>(); a type registered twice fails the
    // build.
    template <class T>
    AppBuilder& manage(std::shared_ptr<T> state) {
        return manage_erased(std::type_index(typeid(T)), std::move(state));
    }
    AppBuilder& setup(SetupFn setup);
    AppBuilder& invoke_handler(InvokeHandler handler);
    // Lets WebKit's WebDriver drive the windows (end-to-end tests only).
    AppBuilder& automation(bool enabled);

    // Opens the display, initialises the plugins and creates the web context.
    [[nodiscard]] std::expected<App, std::string> build(Context context);

  private:
    AppBuilder& manage_erased(std::type_index type, std::shared_ptr<void> state);

    std::vector<std::unique_ptr<Plugin>> plugins_;
    std::unordered_map<std::type_index, std::shared_ptr<void>> states_;
    SetupFn setup_;
    InvokeHandler invoke_handler_;
    bool automation_ = false;
    std::vector<std::string> errors_;
};

}  // namespace vq::fw
