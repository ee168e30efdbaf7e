#pragma once

#include <cstdint>
#include <expected>
#include <filesystem>
#include <functional>
#include <future>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <vector>

#include "framework/app/context.h"
#include "framework/runtime/runtime.h"
#include "framework/window/window_config.h"
#include "framework/window/window_handle.h"

namespace vq::fw {

class AppCore;
class FsScope;

// A cheap, copyable handle on the running application, usable from any thread.
class AppHandle {
  public:
    explicit AppHandle(std::shared_ptr<AppCore> core) : core_(std::move(core)) {}

    // Events go to the pages' listeners and to native listeners; always queued to
    // the main loop, never waiting for the pages.
    void emit(std::string event, nlohmann::ordered_json payload) const;
    void emit_to(std::string label, std::string event, nlohmann::ordered_json payload) const;
    // A native listener, called on the main thread with the payload of every emit of the event.
    std::uint64_t listen(std::string event, std::function<void(const nlohmann::json&)> listener) const;
    void unlisten(std::uint64_t id) const;

    // Managed state registered on the builder; null when the type was never registered.
    template <class T>
    [[nodiscard]] std::shared_ptr<T> state() const {
        return std::static_pointer_cast<T>(state_of(std::type_index(typeid(T))));
    }

    // Creates a window and its web view, on the main thread (from another thread the
    // call waits for the main loop). Fails when the label is taken.
    std::expected<WindowHandle, std::string> create_window(WindowConfig config) const;
    [[nodiscard]] std::optional<WindowHandle> window(std::string_view label) const;
    [[nodiscard]] std::vector<std::string> window_labels() const;

    // Queues a closure on the main loop.
    void run_on_main_thread(std::function<void()> task) const;
    // Runs a closure on the main thread and waits for its result; on the main thread it runs at once.
    template <class F>
    auto run_on_main_thread_sync(F&& task) const -> std::invoke_result_t<F&> {
        using Result = std::invoke_result_t<F&>;
        if (is_main_thread()) return task();
        std::packaged_task<Result()> packaged(std::forward<F>(task));
        auto result = packaged.get_future();
        run_on_main_thread([&packaged] { packaged(); });
        return result.get();
    }
    [[nodiscard]] bool is_main_thread() const;

    // Asks the application to end with this code: the run-event handler sees
    // ExitRequested first and may prevent it.
    void exit(int code) const;
    // Plugins' clean-up hooks, as before the process ends.
    void cleanup_before_exit() const;

    [[nodiscard]] Runtime& runtime() const;
    // The files handed over to the pages, the fs commands' reach.
    [[nodiscard]] FsScope& fs_scope() const;
    [[nodiscard]] const Context& context() const;
    [[nodiscard]] const PackageInfo& package_info() const;
    // A plugin's configuration from the context; null when it has none.
    [[nodiscard]] const nlohmann::json& plugin_config(std::string_view plugin) const;
    [[nodiscard]] const std::filesystem::path& data_dir() const;

    [[nodiscard]] const std::shared_ptr<AppCore>& core() const { return core_; }

  private:
    [[nodiscard]] std::shared_ptr<void> state_of(std::type_index type) const;
    std::shared_ptr<AppCore> core_;
};

}  // namespace vq::fw
