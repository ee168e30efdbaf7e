/*
 * Makes WebKit's asynchronous loading and script calls look synchronous by turning the default
 * main loop until they finish, so scheme and message handlers keep running meanwhile.
 */
#include "page_runner.h"

#include <webkit2/webkit2.h>

namespace vq::bench {

void wait_loaded(WebKitWebView* view) {
    // A view that has not begun loading also reports false, so the address is checked too.
    while (webkit_web_view_is_loading(view) || webkit_web_view_get_uri(view) == nullptr) {
        g_main_context_iteration(nullptr, TRUE);
    }
}

nlohmann::json run_in_page(WebKitWebView* view, const std::string& body) {
    struct Outcome {
        bool done = false;
        nlohmann::json value;
    } outcome;
    webkit_web_view_call_async_javascript_function(
        view, body.c_str(), -1, nullptr, nullptr, nullptr, nullptr,
        [](GObject* source, GAsyncResult* result, gpointer data) {
            auto* out = static_cast<Outcome*>(data);
            JSCValue* value = webkit_web_view_call_async_javascript_function_finish(WEBKIT_WEB_VIEW(source),
                                                                                    result, nullptr);
            if (value != nullptr && !jsc_value_is_undefined(value)) {
                gchar* json = jsc_value_to_json(value, 0);
                // Parsing without exceptions yields a discarded value for bad text instead of
                // throwing through WebKit's C code.
                out->value = nlohmann::json::parse(json ? json : "null", nullptr, false);
                g_free(json);
            }
            if (value != nullptr) g_object_unref(value);
            out->done = true;
        },
        &outcome);
    while (!outcome.done) g_main_context_iteration(nullptr, TRUE);
    return outcome.value;
}

}  // namespace vq::bench
