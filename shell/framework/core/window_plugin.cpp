/*
 * Carries out window commands that pages send by name. A command name is looked up in a table of
 * handlers, the target window is found by label, and the handler gets that window together with
 * the call and its responder. The answer helpers turn what the window handle returns into a
 * resolve or a "window not found" rejection. A name missing from the table is handed back to the
 * caller unanswered; once a name matches, this code answers the call itself.
 */
#include <functional>
#include <map>

#include "framework/app/app_handle.h"
#include "framework/core/app_plugin.h"
#include "framework/ipc/command_args.h"

namespace vq::fw {

namespace {

using WindowCommand = std::function<void(AppHandle&, const WindowHandle&, Invocation&, const Responder&)>;

// An empty optional means the handle had no window to ask, so the page gets a rejection rather
// than a null value.
template <class T>
void answer(const Responder& responder, const std::optional<T>& value) {
    if (value) {
        responder.resolve(*value);
    } else {
        responder.reject("window not found");
    }
}

// For actions with no value to report: success resolves with null. An std::optional<bool> holding
// false still goes to the template above, because optional converts to bool only explicitly, so
// "not maximized" is not mistaken for a missing window.
void answer(const Responder& responder, bool done) {
    if (done) {
        responder.resolve(nullptr);
    } else {
        responder.reject("window not found");
    }
}

const std::map<std::string, WindowCommand, std::less<>>& window_commands() {
    // Built on the first call and shared from then on. The transparent std::less<> lets a lookup
    // use a string-like key without first building a std::string.
    static const std::map<std::string, WindowCommand, std::less<>> commands{
        {"set_title",
         [](AppHandle&, const WindowHandle& window, Invocation& call, const Responder& responder) {
             auto value = required_string(call, "value");
             if (!value) return responder.reject(value.error());
             answer(responder, window.set_title(*value));
         }},
        {"title",
         [](AppHandle&, const WindowHandle& w, Invocation&, const Responder& r) { answer(r, w.title()); }},
        {"is_maximized", [](AppHandle&, const WindowHandle& w, Invocation&,
                            const Responder& r) { answer(r, w.is_maximized()); }},
        {"is_minimized", [](AppHandle&, const WindowHandle& w, Invocation&,
                            const Responder& r) { answer(r, w.is_minimized()); }},
        {"is_focused", [](AppHandle&, const WindowHandle& w, Invocation&,
                          const Responder& r) { answer(r, w.is_focused()); }},
        {"is_visible", [](AppHandle&, const WindowHandle& w, Invocation&,
                          const Responder& r) { answer(r, w.is_visible()); }},
        {"minimize",
         [](AppHandle&, const WindowHandle& w, Invocation&, const Responder& r) { answer(r, w.minimize()); }},
        {"toggle_maximize", [](AppHandle&, const WindowHandle& w, Invocation&,
                               const Responder& r) { answer(r, w.toggle_maximize()); }},
        {"internal_toggle_maximize", [](AppHandle&, const WindowHandle& w, Invocation&,
                                        const Responder& r) { answer(r, w.toggle_maximize()); }},
        {"start_dragging", [](AppHandle&, const WindowHandle& w, Invocation&,
                              const Responder& r) { answer(r, w.start_dragging()); }},
        // Closing tears down the page that asked, so the answer goes out first.
        {"close",
         [](AppHandle& app, const WindowHandle& w, Invocation&, const Responder& r) {
             r.resolve(nullptr);
             // The handle is captured by copy because the task may run after handle_command has
             // returned and its local window is gone.
             app.run_on_main_thread([w] { w.close(); });
         }},
        {"destroy",
         [](AppHandle& app, const WindowHandle& w, Invocation&, const Responder& r) {
             r.resolve(nullptr);
             app.run_on_main_thread([w] { w.destroy(); });
         }},
    };
    return commands;
}

class WindowPlugin final : public Plugin {
  public:
    [[nodiscard]] std::string_view name() const override { return "window"; }

    // Returns true once the call has been answered or a handler has taken it over, including when
    // the answer is a rejection. False means the responder was not touched.
    bool handle_command(AppHandle& app, Invocation& call, const Responder& responder) override {
        const auto& commands = window_commands();
        auto command = commands.find(call.plugin_command);
        if (command == commands.end()) return false;
        auto label = optional_string(call, "label");
        if (!label) {
            responder.reject(label.error());
            return true;
        }
        // Without a label the command acts on the window that sent it: a call from "main"
        // minimizes "main", while the same call with label "settings" minimizes "settings".
        auto window = app.window(label->value_or(call.window_label));
        if (!window) {
            responder.reject("window not found");
            return true;
        }
        command->second(app, *window, call, responder);
        return true;
    }
};

}  // namespace

std::unique_ptr<Plugin> make_window_plugin() {
    return std::make_unique<WindowPlugin>();
}

}  // namespace vq::fw
