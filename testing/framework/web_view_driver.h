#pragma once

#include <chrono>
#include <expected>
#include <nlohmann/json.hpp>
#include <string>

#include "framework/app/app.h"

typedef struct _WebKitWebView WebKitWebView;

namespace vq::testing {

// Drives a real application under a display: waits for pages and runs scripts in them.
class WebViewDriver {
  public:
    explicit WebViewDriver(vq::fw::App& app) : app_(app) {}

    // Waits until the window's page has loaded; false when it does not within the limit.
    bool wait_loaded(const std::string& label);

    // Runs the body of an async function in the window's page (in the named
    // script world, else the page's own) and answers its result as JSON, or the
    // exception's text.
    std::expected<nlohmann::json, std::string> run(const std::string& label, const std::string& body,
                                                   const char* world = nullptr);

    // Turns the main loop for a while, so that queued work (events) gets delivered.
    void settle(std::chrono::milliseconds time = std::chrono::milliseconds(200));

    // Generous: a page moving tens of MiB through the bridge on a loaded machine can
    // take many seconds, and the limit only decides how long a real failure waits.
    static constexpr std::chrono::seconds kLimit{60};

  private:
    vq::fw::App& app_;
};

}  // namespace vq::testing
