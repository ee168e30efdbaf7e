#pragma once

#include <nlohmann/json.hpp>
#include <string>

typedef struct _WebKitWebView WebKitWebView;

namespace vq::bench {

// Turns the main loop until the view has loaded its page.
void wait_loaded(WebKitWebView* view);

// Runs the body of an async function in the page and answers its JSON result
// (null when it threw or answered nothing).
nlohmann::json run_in_page(WebKitWebView* view, const std::string& body);

}  // namespace vq::bench
