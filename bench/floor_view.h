#pragma once

#include <map>
#include <string>

typedef struct _WebKitWebContext WebKitWebContext;
typedef struct _WebKitWebView WebKitWebView;

namespace vq::bench {

// The floor: a bare WebKitGTK program with no framework. It serves the same
// pages, already inflated, over a plain custom scheme "floor", answers script
// messages named "floorIpc" with their own text and echoes POSTs to /echo.
class FloorProgram {
  public:
    explicit FloorProgram(std::map<std::string, std::string> files);
    // A new window with a view on the page; destroy it with close().
    WebKitWebView* open(const std::string& path);
    static void close(WebKitWebView* view);

  private:
    std::map<std::string, std::string> files_;
    WebKitWebContext* context_ = nullptr;
};

}  // namespace vq::bench
