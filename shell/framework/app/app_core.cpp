/*
 * Holds the running application together: it keeps the window records, carries events to pages and
 * native listeners, routes commands and ends the process. Closing a window leads through
 * request_close to its destruction, then window_destroyed, and after the last window to
 * request_exit. An exit that nobody prevents runs the plugins' clean-up and then, from an idle
 * callback, end_process, which gives WebKit time to store its data. The window map is used on the
 * main thread without a lock; only the list of labels is guarded for other threads.
 */
#include "framework/app/app_core.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>

#include "framework/app/app_handle.h"
#include "framework/app/child_processes.h"
#include "framework/app/main_loop.h"
#include "framework/ipc/bridge_script.h"
#include "framework/ipc/command_router.h"

namespace vq::fw {

AppCore::AppCore(Context app_context, std::vector<std::unique_ptr<Plugin>> app_plugins,
                 std::unordered_map<std::type_index, std::shared_ptr<void>> managed)
    : context(std::move(app_context)), plugins(std::move(app_plugins)), states(std::move(managed)) {}

AppHandle AppCore::handle() {
    return AppHandle(shared_from_this());
}

// Returns the first match. Built-in plugins come last in the list, so an application plugin of the
// same name would be found before them.
Plugin* AppCore::plugin(std::string_view name) const {
    for (const auto& candidate : plugins) {
        if (candidate->name() == name) return candidate.get();
    }
    return nullptr;
}

void AppCore::post(std::function<void()> task) {
    post_to_main_loop(std::move(task));
}

WindowRecord* AppCore::find_window(std::string_view label) {
    auto it = windows_.find(label);
    return it == windows_.end() ? nullptr : it->second.get();
}

std::vector<std::string> AppCore::labels() const {
    std::lock_guard lock(labels_mutex_);
    return labels_;
}

// A close can end in three ways: prevented by a handler, held until the page has finished its
// work, or carried out at once.
void AppCore::request_close(const std::string& label) {
    RunEvent event = CloseRequested{label};
    dispatch_run_event(event);
    if (std::get<CloseRequested>(event).close_prevented) return;
    // The page has already been told and will destroy the window itself, so a repeated request
    // changes nothing.
    if (auto* record = find_window(label); record != nullptr && record->close_held) return;
    if (hold_close(label)) return;
    // The handler may have destroyed the window already.
    if (auto* record = find_window(label)) gtk_widget_destroy(record->window);
}

// The label must not refer to the record's own string, because erasing the record frees it while
// the label is still needed below.
void AppCore::window_destroyed(const std::string& label) {
    windows_.erase(label);
    {
        std::lock_guard lock(labels_mutex_);
        std::erase(labels_, label);
    }
    // The page's listeners go before the event is dispatched, so WindowDestroyed handlers that
    // emit no longer reach this window.
    events.forget_window(label);
    RunEvent event = WindowDestroyed{label};
    dispatch_run_event(event);
    if (windows_.empty()) request_exit(std::nullopt);
}

void AppCore::deliver_event(const std::string& event, const nlohmann::ordered_json& payload,
                            const std::optional<std::string>& to_label) {
    // Payload members reach the page in the order the sender gave them.
    const std::string payload_json =
        payload.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
    for (const auto& [label, deliveries] : events.page_deliveries(event, to_label)) {
        auto* record = find_window(label);
        // The hub may still know a label whose window is gone; its deliveries are skipped.
        if (record == nullptr) continue;
        nlohmann::json pairs = nlohmann::json::array();
        // Each listener becomes a pair: ids 7 and 12 give [[7,12]]. One script per window then
        // serves all its listeners.
        for (const auto& delivery : deliveries) pairs.push_back({delivery.event_id, delivery.handler_id});
        const std::string script = event_delivery_script(event, payload_json, pairs.dump());
        webkit_web_view_evaluate_javascript(record->view, script.c_str(), static_cast<gssize>(script.size()),
                                            nullptr, nullptr, nullptr, nullptr, nullptr);
    }
    // Native listeners are chosen by event name alone, so they also hear events addressed to a
    // single window.
    const auto listeners = events.native_listeners(event);
    if (listeners.empty()) return;
    const nlohmann::json native_payload = payload;
    for (const auto& listener : listeners) listener(native_payload);
}

// Plugins see the event before the application's handler. It is passed by reference so that they
// can set flags such as close_prevented, which the caller reads afterwards.
void AppCore::dispatch_run_event(RunEvent& event) {
    auto app = handle();
    for (const auto& plugin : plugins) plugin->on_run_event(app, event);
    if (run_event_handler) run_event_handler(app, event);
}

void AppCore::request_exit(std::optional<int> code) {
    // Handlers and closing windows may ask again while an exit is under way; the flag makes those
    // calls do nothing.
    if (exiting_) return;
    exiting_ = true;
    RunEvent requested = ExitRequested{code};
    dispatch_run_event(requested);
    if (std::get<ExitRequested>(requested).exit_prevented) {
        // Clearing the flag lets a later request try again.
        exiting_ = false;
        return;
    }
    RunEvent exit_event = Exit{};
    dispatch_run_event(exit_event);
    cleanup_plugins();
    // The last window may be inside its own destruction here, its web view still
    // alive further up the stack: the process ends once the loop has let it go.
    auto* pending = new std::pair<std::shared_ptr<AppCore>, int>(shared_from_this(), code.value_or(0));
    g_idle_add_full(
        G_PRIORITY_HIGH,
        [](gpointer data) -> gboolean {
            auto* exit = static_cast<std::pair<std::shared_ptr<AppCore>, int>*>(data);
            // Does not return, so the pair is never freed and the callback needs no result.
            exit->first->end_process(exit->second);
        },
        pending, nullptr);
}

// The two callbacks answer false when there is no such plugin or no application handler, which
// tells the router that the command was not taken.
void AppCore::route(Invocation invocation, const Responder& responder) {
    CommandRouter router;
    router.authority = &context.authority;
    router.plugin_call = [this](std::string_view name, Invocation& call, const Responder& reply) {
        Plugin* target = plugin(name);
        if (target == nullptr) return false;
        auto app = handle();
        return target->handle_command(app, call, reply);
    };
    router.app_call = [this](Invocation& call, const Responder& reply) {
        if (!invoke_handler) return false;
        auto app = handle();
        return invoke_handler(app, call, reply);
    };
    router.route(std::move(invocation), responder);
}

// Reached from request_exit and from AppHandle::cleanup_before_exit, so a plugin's hook can run
// more than once.
void AppCore::cleanup_plugins() {
    for (const auto& plugin : plugins) plugin->cleanup_before_exit();
}

void AppCore::release_web_content() {
    // Also covers a setup without a web context and a second call, since the context is cleared
    // below.
    if (web_context == nullptr || std::this_thread::get_id() != main_thread) return;
    // Pages that are finishing their work close their windows themselves once done.
    std::vector<std::string> held;
    for (const auto& [label, record] : windows_) {
        if (record->close_held || hold_close(label)) held.push_back(label);
    }
    const auto hold_deadline = std::chrono::steady_clock::now() + kCloseHoldLimit;
    const auto still_held = [&] {
        return std::ranges::any_of(
            held, [this](const std::string& label) { return find_window(label) != nullptr; });
    };
    // Turns the loop by hand so that pages can work and close their windows. It waits at most
    // kCloseHoldLimit, 30 seconds, for all of them together.
    while (still_held() && std::chrono::steady_clock::now() < hold_deadline) {
        if (!g_main_context_iteration(nullptr, FALSE)) g_usleep(5000);
    }
    // WebKit keeps local storage in its network process and writes it to disk
    // lazily; that process writes what it holds and ends once the last web view
    // and the context are gone, and dies unwritten with us otherwise.
    const auto network = child_processes_named("WebKitNetwork");
    // Copied first, because destroying a window can erase its record from the map being walked.
    std::vector<GtkWidget*> open;
    for (const auto& [label, record] : windows_) open.push_back(record->window);
    for (auto* window : open) gtk_widget_destroy(window);
    g_clear_object(&web_context);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    const auto ended = [&network] { return std::ranges::all_of(network, child_process_ended); };
    // With no network process found, the wait ends at once; otherwise it lasts at most two
    // seconds.
    while (!ended() && std::chrono::steady_clock::now() < deadline) {
        if (!g_main_context_iteration(nullptr, FALSE)) g_usleep(5000);
    }
}

void AppCore::end_process(int code) {
    release_web_content();
    // Worker threads may still hold the process's statics, so they are not torn
    // down: flush what was written and leave.
    std::fflush(stdout);
    std::fflush(stderr);
    // Skips destructors, exit handlers and the flushing of streams, hence the explicit flushes
    // above.
    _exit(code);
}

}  // namespace vq::fw
