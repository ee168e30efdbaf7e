#pragma once

#include <memory>
#include <optional>
#include <string>

typedef struct _GtkWindow GtkWindow;
typedef struct _WebKitWebView WebKitWebView;

namespace vq::fw {

class AppCore;

// A window by label. Operations may be called from any thread (they run on the
// main loop); on a window that has gone they do nothing and answer false/nothing.
class WindowHandle {
  public:
    WindowHandle(std::shared_ptr<AppCore> core, std::string label)
        : core_(std::move(core)), label_(std::move(label)) {}

    [[nodiscard]] const std::string& label() const { return label_; }

    bool set_focus() const;
    bool unminimize() const;
    bool show() const;
    bool hide() const;
    bool minimize() const;
    bool maximize() const;
    bool unmaximize() const;
    bool toggle_maximize() const;
    bool set_title(const std::string& title) const;
    // As if the user closed it: CloseRequested first, which may prevent it.
    bool close() const;
    // Gone at once, without a close request.
    bool destroy() const;
    // Starts moving the window with the pointer, from the last button press in its page.
    bool start_dragging() const;

    [[nodiscard]] std::optional<bool> is_minimized() const;
    [[nodiscard]] std::optional<bool> is_maximized() const;
    [[nodiscard]] std::optional<bool> is_focused() const;
    [[nodiscard]] std::optional<bool> is_visible() const;
    [[nodiscard]] std::optional<std::string> title() const;
    // The address its web view shows now.
    [[nodiscard]] std::optional<std::string> url() const;

    // Main thread only; null once the window is gone.
    [[nodiscard]] GtkWindow* gtk_window() const;
    [[nodiscard]] WebKitWebView* web_view() const;

  private:
    std::shared_ptr<AppCore> core_;
    std::string label_;
};

}  // namespace vq::fw
