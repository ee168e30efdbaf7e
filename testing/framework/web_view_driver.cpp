/*
 * Turns WebKit's asynchronous calls into blocking ones for tests: each method starts from a window
 * label or a plain delay and turns the application's main loop until a condition holds or the time
 * is up. Call wait_loaded before run, because run starts its script in whatever page the view
 * holds at that moment and does not wait for a load.
 */
#include "web_view_driver.h"

#include <webkit2/webkit2.h>

#include <memory>
#include <optional>

namespace vq::testing {

bool WebViewDriver::wait_loaded(const std::string& label) {
    auto window = app_.handle().window(label);
    if (!window) return false;
    return app_.run_until(
        [&] {
            // A view that has not begun its first load is not loading either, so the URI must be
            // set as well before the page counts as loaded.
            WebKitWebView* view = window->web_view();
            return view != nullptr && !webkit_web_view_is_loading(view) &&
                   webkit_web_view_get_uri(view) != nullptr;
        },
        kLimit);
}

std::expected<nlohmann::json, std::string> WebViewDriver::run(const std::string& label,
                                                              const std::string& body, const char* world) {
    auto window = app_.handle().window(label);
    if (!window || window->web_view() == nullptr) return std::unexpected("no window " + label);
    struct Outcome {
        bool done = false;
        std::expected<nlohmann::json, std::string> value = std::unexpected(std::string("no answer"));
    };
    // Shared with the callback: a script still running when the wait gives up answers
    // later, into an outcome this call no longer holds.
    auto outcome = std::make_shared<Outcome>();
    webkit_web_view_call_async_javascript_function(
        window->web_view(), body.c_str(), -1, nullptr, world, nullptr, nullptr,
        [](GObject* source, GAsyncResult* result, gpointer data) {
            // Takes over the heap-held pointer passed as user data, so it is freed on both the
            // error path and the value path.
            std::unique_ptr<std::shared_ptr<Outcome>> held(static_cast<std::shared_ptr<Outcome>*>(data));
            auto& out = **held;
            GError* error = nullptr;
            JSCValue* value = webkit_web_view_call_async_javascript_function_finish(WEBKIT_WEB_VIEW(source),
                                                                                    result, &error);
            if (value == nullptr) {
                out.value = std::unexpected(std::string(error ? error->message : "failed"));
                if (error) g_error_free(error);
            } else {
                // undefined has no JSON form, so a script that returns nothing answers JSON null
                // rather than an error.
                gchar* json = jsc_value_is_undefined(value) ? nullptr : jsc_value_to_json(value, 0);
                out.value = json ? nlohmann::json::parse(json, nullptr, false) : nlohmann::json(nullptr);
                g_free(json);
                g_object_unref(value);
            }
            out.done = true;
        },
        new std::shared_ptr<Outcome>(outcome));
    // When the limit passes first, the outcome still holds its initial "no answer" error.
    app_.run_until([&] { return outcome->done; }, kLimit);
    return outcome->value;
}

void WebViewDriver::settle(std::chrono::milliseconds time) {
    // The condition never holds, so the loop turns for the whole time.
    app_.run_until([] { return false; }, time);
}

}  // namespace vq::testing
