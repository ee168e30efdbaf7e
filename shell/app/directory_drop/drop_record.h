#pragma once

#include <functional>
#include <string>
#include <vector>

typedef struct _WebKitWebView WebKitWebView;

namespace vq::app::directory_drop {

// Watches the drags that reach a web view and remembers the file paths of the
// last drop on it. The handlers run before WebKit's own and leave the drop to
// WebKit, so the page still receives it.
// `on_drop` (may be empty) sees the paths of every drop recorded on the view.
void watch_drops(WebKitWebView* view, std::function<void(const std::vector<std::string>&)> on_drop = {});

// The paths of the last drop on the view, in the order the drag offered them.
[[nodiscard]] std::vector<std::string> last_drop_paths(WebKitWebView* view);

// Makes `paths` the view's last drop; they also become the candidates of the
// next resolve_dropped_file_paths call.
void record_drop(WebKitWebView* view, std::vector<std::string> paths);

// The local files of a text/uri-list; other addresses are skipped.
[[nodiscard]] std::vector<std::string> paths_from_uris(const char* const* uris);

}  // namespace vq::app::directory_drop
