#pragma once

// The application's shared insides, behind AppHandle, WindowHandle and App. Not
// for application code: use the handles.

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <atomic>
#include <chrono>
#include <expected>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "framework/app/callbacks.h"
#include "framework/app/context.h"
#include "framework/app/plugin.h"
#include "framework/app/run_event.h"
#include "framework/events/event_hub.h"
#include "framework/ipc/bytes_delivery.h"
#include "framework/ipc/invocation.h"
#include "framework/ipc/responder.h"
#include "framework/plugins/fs/fs_scope.h"
#include "framework/runtime/runtime.h"
#include "framework/window/reload_budget.h"
#include "framework/window/window_config.h"

namespace vq::fw {

class AppHandle;

// A page that listens for this event is told before its window goes away, and
// destroys the window itself once its work is safe (bounded by kCloseHoldLimit).
inline constexpr const char* kCloseRequestedEvent = "tauri://close-requested";
inline constexpr std::chrono::seconds kCloseHoldLimit{30};
inline constexpr std::size_t kPageReloadsPerWindow = 3;
inline constexpr std::chrono::seconds kPageReloadWindow{60};

// One window: its GTK objects live on the main thread only.
struct WindowRecord {
    std::string label;
    GtkWidget* window = nullptr;
    WebKitWebView* view = nullptr;
    bool minimized = false;
    // The last button press in the page, for moving the window from a drag region.
    guint press_button = 0;
    gint press_x_root = 0;
    gint press_y_root = 0;
    guint32 press_time = 0;
    // False from the end of the page's web process until a new page commits.
    bool page_alive = true;
    // The page asked to finish its work before the window goes (see hold_close).
    bool close_held = false;
    ReloadBudget reloads{kPageReloadsPerWindow, kPageReloadWindow};
};

class AppCore : public std::enable_shared_from_this<AppCore> {
  public:
    AppCore(Context context, std::vector<std::unique_ptr<Plugin>> plugins,
            std::unordered_map<std::type_index, std::shared_ptr<void>> states);
    AppCore(const AppCore&) = delete;
    AppCore& operator=(const AppCore&) = delete;

    // Set before the loop runs, read-only afterwards.
    Context context;
    std::vector<std::unique_ptr<Plugin>> plugins;  // registration order, then the built-in ones
    std::unordered_map<std::type_index, std::shared_ptr<void>> states;
    SetupFn setup;
    InvokeHandler invoke_handler;
    RunEventHandler run_event_handler;
    bool automation = false;
    std::thread::id main_thread;
    WebKitWebContext* web_context = nullptr;

    Runtime runtime;
    EventHub events;
    FsScope fs_scope;
    std::atomic<std::uint64_t> next_bytes_ticket{1};
    BytesDelivery bytes_delivery;  // main thread only

    [[nodiscard]] AppHandle handle();
    [[nodiscard]] Plugin* plugin(std::string_view name) const;
    void post(std::function<void()> task);

    // Main thread only from here on.
    std::expected<void, std::string> create_window(const WindowConfig& config);
    [[nodiscard]] WindowRecord* find_window(std::string_view label);
    void request_close(const std::string& label);
    void window_destroyed(const std::string& label);
    // Tells a listening page that its window is closing; false when nothing listens.
    bool hold_close(const std::string& label);
    // The page's web process ended: load the page again, or show the error page
    // when it keeps ending.
    void page_process_ended(const std::string& label, WebKitWebProcessTerminationReason reason);
    void page_committed(const std::string& label);
    void deliver_event(const std::string& event, const nlohmann::ordered_json& payload,
                       const std::optional<std::string>& to_label);
    void dispatch_run_event(RunEvent& event);
    void request_exit(std::optional<int> code);
    void route(Invocation invocation, const Responder& responder);
    void cleanup_plugins();
    // Lets WebKit write what its pages stored before the process ends (bounded).
    void release_web_content();
    [[noreturn]] void end_process(int code);

    // Thread-safe copy of the open windows' labels.
    [[nodiscard]] std::vector<std::string> labels() const;

  private:
    std::map<std::string, std::unique_ptr<WindowRecord>, std::less<>> windows_;
    mutable std::mutex labels_mutex_;
    std::vector<std::string> labels_;
    bool exiting_ = false;
};

}  // namespace vq::fw
