/*
 * Gives plugins and application code a way into AppCore from any thread. Events, exit requests and
 * closures are queued on the main loop and return at once, while window creation and plugin
 * clean-up wait for the main thread to finish them. The remaining calls read the core directly,
 * relying on the context and states staying unchanged once the loop runs. The handle shares
 * ownership of the core, so queued work cannot outlive it.
 */
#include "framework/app/app_handle.h"

#include "framework/app/app_core.h"

namespace vq::fw {

void AppHandle::emit(std::string event, nlohmann::ordered_json payload) const {
    core_->post([core = core_, event = std::move(event), payload = std::move(payload)] {
        core->deliver_event(event, payload, std::nullopt);
    });
}

void AppHandle::emit_to(std::string label, std::string event, nlohmann::ordered_json payload) const {
    core_->post([core = core_, label = std::move(label), event = std::move(event),
                 payload = std::move(payload)] { core->deliver_event(event, payload, label); });
}

// Registers on the caller's thread without going through the queue, so the listener is known when
// this returns. The id is what unlisten needs.
std::uint64_t AppHandle::listen(std::string event,
                                std::function<void(const nlohmann::json&)> listener) const {
    return core_->events.listen_native(std::move(event), std::move(listener));
}

void AppHandle::unlisten(std::uint64_t id) const {
    core_->events.unlisten_native(id);
}

// Type-erased half of state<T>(). The cast back is sound because the key was made from the same T
// when the state was registered.
std::shared_ptr<void> AppHandle::state_of(std::type_index type) const {
    auto it = core_->states.find(type);
    return it == core_->states.end() ? nullptr : it->second;
}

std::expected<WindowHandle, std::string> AppHandle::create_window(WindowConfig config) const {
    // Capturing by reference is fine because the call blocks until the task is done. From another
    // thread it waits for as long as the main loop is not turning.
    auto created = run_on_main_thread_sync([&] { return core_->create_window(config); });
    if (!created) return std::unexpected(created.error());
    return WindowHandle(core_, config.label);
}

// Checks a copy of the labels, so the window may be gone by the time the handle is used.
std::optional<WindowHandle> AppHandle::window(std::string_view label) const {
    auto labels = core_->labels();
    if (std::find(labels.begin(), labels.end(), label) == labels.end()) return std::nullopt;
    return WindowHandle(core_, std::string(label));
}

std::vector<std::string> AppHandle::window_labels() const {
    return core_->labels();
}

void AppHandle::run_on_main_thread(std::function<void()> task) const {
    core_->post(std::move(task));
}

bool AppHandle::is_main_thread() const {
    return std::this_thread::get_id() == core_->main_thread;
}

// Queued even on the main thread, so the caller's own work finishes before the exit begins.
void AppHandle::exit(int code) const {
    core_->post([core = core_, code] { core->request_exit(code); });
}

void AppHandle::cleanup_before_exit() const {
    run_on_main_thread_sync([this] { core_->cleanup_plugins(); });
}

FsScope& AppHandle::fs_scope() const {
    return core_->fs_scope;
}

Runtime& AppHandle::runtime() const {
    return core_->runtime;
}

const Context& AppHandle::context() const {
    return core_->context;
}

const PackageInfo& AppHandle::package_info() const {
    return core_->context.package;
}

const nlohmann::json& AppHandle::plugin_config(std::string_view plugin) const {
    // Static, so that the reference returned for a plugin without configuration stays valid.
    static const nlohmann::json none = nullptr;
    auto it = core_->context.plugin_config.find(plugin);
    return it == core_->context.plugin_config.end() ? none : it->second;
}

const std::filesystem::path& AppHandle::data_dir() const {
    return core_->context.data_dir;
}

}  // namespace vq::fw
