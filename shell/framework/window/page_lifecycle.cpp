// What happens to a window's page beyond loading it: its close, held while the page
// finishes its work, and the end of its web process, after which it is loaded again.

#include <fmt/format.h>
#include <glib.h>

#include <memory>
#include <string>

#include "framework/app/app_core.h"
#include "framework/ipc/command_router.h"
#include "framework/plugins/log/log.h"

namespace vq::fw {

namespace {

constexpr const char* kLogTarget = "vq::fw::window";

struct HeldClose {
    std::weak_ptr<AppCore> core;
    std::string label;
};

// Destroys the window of a held close, when it is still there.
gboolean destroy_held_window(gpointer data) {
    const auto* held = static_cast<HeldClose*>(data);
    if (auto core = held->core.lock()) {
        if (auto* window = core->find_window(held->label)) gtk_widget_destroy(window->window);
    }
    return G_SOURCE_REMOVE;
}

void forget_held_close(gpointer data) {
    delete static_cast<HeldClose*>(data);
}

const char* termination_text(WebKitWebProcessTerminationReason reason) {
    switch (reason) {
        case WEBKIT_WEB_PROCESS_CRASHED:
            return "crashed";
        case WEBKIT_WEB_PROCESS_EXCEEDED_MEMORY_LIMIT:
            return "exceeded its memory limit";
        case WEBKIT_WEB_PROCESS_TERMINATED_BY_API:
            return "was ended by the application";
    }
    return "ended";
}

std::string html_escaped(const std::string& text) {
    gchar* escaped = g_markup_escape_text(text.c_str(), static_cast<gssize>(text.size()));
    std::string out(escaped);
    g_free(escaped);
    return out;
}

// Plain markup, no script: the link loads the page again as a new start.
std::string error_page(const std::string& page_uri) {
    return fmt::format(
        R"(<!DOCTYPE html><html><head><meta charset="utf-8"><title>This window stopped working</title>
<style>body{{font-family:sans-serif;margin:4em auto;max-width:32em;color:#222}}a{{display:inline-block;padding:.5em 1.2em;border-radius:4px;background:#1c6bd6;color:#fff;text-decoration:none}}</style>
</head><body><h1>This window stopped working</h1>
<p>Its page ended unexpectedly several times in a row. Your files are kept; reload to open them again.</p>
<p><a href="{}">Reload</a></p></body></html>)",
        html_escaped(page_uri));
}

}  // namespace

bool AppCore::hold_close(const std::string& label) {
    auto* record = find_window(label);
    if (record == nullptr || !record->page_alive) return false;
    if (events.page_deliveries(kCloseRequestedEvent, label).empty()) return false;
    record->close_held = true;
    deliver_event(kCloseRequestedEvent, nlohmann::ordered_json::object(), label);
    // A page that does not answer in time loses its window all the same.
    g_timeout_add_seconds_full(
        G_PRIORITY_DEFAULT, static_cast<guint>(kCloseHoldLimit.count()),
        [](gpointer data) -> gboolean {
            const auto* held = static_cast<HeldClose*>(data);
            if (auto core = held->core.lock(); core && core->find_window(held->label) != nullptr) {
                log::warn(kLogTarget,
                          fmt::format("the page of window '{}' did not finish within {} s; closing it",
                                      held->label, kCloseHoldLimit.count()));
            }
            return destroy_held_window(data);
        },
        new HeldClose{weak_from_this(), label}, forget_held_close);
    return true;
}

void AppCore::page_committed(const std::string& label) {
    if (auto* record = find_window(label)) record->page_alive = true;
}

void AppCore::page_process_ended(const std::string& label, WebKitWebProcessTerminationReason reason) {
    auto* record = find_window(label);
    if (record == nullptr) return;
    record->page_alive = false;
    // The page's listeners ended with its process.
    events.forget_window(label);
    const char* why = termination_text(reason);
    if (record->close_held) {
        log::warn(kLogTarget,
                  fmt::format("the page process of window '{}' {} while it was closing", label, why));
        // Not from inside the signal that told us: WebKit goes on using the web view once its
        // handlers return, and destroying the window here would free it under WebKit's feet.
        g_idle_add_full(G_PRIORITY_HIGH, destroy_held_window, new HeldClose{weak_from_this(), label},
                        forget_held_close);
        return;
    }
    if (exiting_) return;
    if (record->reloads.take(ReloadBudget::Clock::now())) {
        log::warn(kLogTarget,
                  fmt::format("the page process of window '{}' {}; loading the page again", label, why));
        webkit_web_view_reload(record->view);
        return;
    }
    log::error(kLogTarget,
               fmt::format("the page process of window '{}' {}, the {}th time within {} s; showing the "
                           "error page",
                           label, why, kPageReloadsPerWindow + 1, kPageReloadWindow.count()));
    // The user's reload starts with a fresh budget.
    record->reloads.reset();
    const gchar* uri = webkit_web_view_get_uri(record->view);
    const std::string page = uri != nullptr ? uri : std::string(kAppOrigin) + "/";
    webkit_web_view_load_alternate_html(record->view, error_page(page).c_str(), page.c_str(), nullptr);
}

}  // namespace vq::fw
