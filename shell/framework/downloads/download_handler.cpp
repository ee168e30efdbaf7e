/*
 * Saves WebKit downloads without replacing existing files and announces how each one ended. Every
 * download started in an attached context gets its own state object, which the signal handlers
 * share. Choosing the destination fills in the name, folder and temporary path; a failure only
 * records its reason; the finish handler then either removes the temporary file or moves it to a
 * free name, and makes the announcement. Because "failed" comes before "finished", the finish
 * handler is the single place where the outcome is decided.
 */
#include "framework/downloads/download_handler.h"

#include <webkit2/webkit2.h>

#include <memory>
#include <string>
#include <system_error>

#include "framework/downloads/download_names.h"

namespace vq::fw::downloads {
namespace {

// One running download, owned by its WebKitDownload object.
struct DownloadState {
    std::shared_ptr<const DownloadSettings> settings;
    std::filesystem::path folder;
    std::string name;
    std::filesystem::path temporary;
    std::string failure;  // set by "failed", which comes before "finished"
};

DownloadState* state_of(WebKitDownload* download) {
    return static_cast<DownloadState*>(g_object_get_data(G_OBJECT(download), "vq-download-state"));
}

// An empty notify function is allowed and makes downloads silent.
void announce(const DownloadState& state, notification::Notification shown) {
    if (state.settings->notify) state.settings->notify(shown);
}

void announce_failure(const DownloadState& state, const std::string& reason) {
    announce(state, {"Download failed", state.name + " could not be saved: " + reason});
}

// Returning TRUE tells WebKit that the destination has been settled here; FALSE leaves the choice
// to other handlers or to WebKit's default.
gboolean on_decide_destination(WebKitDownload* download, gchar* suggested, gpointer) {
    DownloadState* state = state_of(download);
    if (state == nullptr) return FALSE;
    state->name = safe_download_name(suggested != nullptr ? suggested : "");
    state->folder = state->settings->folder ? state->settings->folder() : default_download_folder();
    // An error here is not reported at once. If the folder is unusable, WebKit fails to write the
    // file and the reason arrives through on_failed.
    std::error_code ignored;
    std::filesystem::create_directories(state->folder, ignored);
    state->temporary = temporary_download_path(state->folder, state->name);
    // g_filename_to_uri accepts only absolute paths, so the folder from the settings has to be
    // absolute.
    gchar* uri = g_filename_to_uri(state->temporary.c_str(), nullptr, nullptr);
    webkit_download_set_allow_overwrite(download, FALSE);
    webkit_download_set_destination(download, uri);
    g_free(uri);
    return TRUE;
}

void on_failed(WebKitDownload* download, GError* error, gpointer) {
    if (DownloadState* state = state_of(download)) {
        // The message is copied, since the GError belongs to the signal's emitter. The fallback
        // text keeps the reason non-empty when no error is given, because on_finished reads an
        // empty failure as success.
        state->failure = error != nullptr ? error->message : "unknown error";
    }
}

void on_finished(WebKitDownload* download, gpointer) {
    DownloadState* state = state_of(download);
    if (state == nullptr) return;
    if (!state->failure.empty()) {
        std::error_code ignored;
        // The path is still empty when the download failed before a destination was chosen; then
        // there is nothing to remove.
        if (!state->temporary.empty()) std::filesystem::remove(state->temporary, ignored);
        announce_failure(*state, state->failure);
        return;
    }
    auto saved = move_to_free_name(state->temporary, state->folder, state->name);
    if (!saved) {
        announce_failure(*state, saved.error());
        return;
    }
    // Uses the name actually taken, which can differ from the suggested one: with "report.pdf"
    // already present, the notice says "report (1).pdf".
    announce(*state, {"Download complete", saved->filename().string() + " was saved to " + state->folder.string()});
}

void on_download_started(WebKitWebContext*, WebKitDownload* download, gpointer user_data) {
    auto* settings = static_cast<std::shared_ptr<const DownloadSettings>*>(user_data);
    // The state holds its own shared reference to the settings, so a running download doesn't
    // depend on the signal connection that started it. GObject deletes the state together with the
    // download.
    g_object_set_data_full(G_OBJECT(download), "vq-download-state", new DownloadState{*settings, {}, {}, {}, {}},
                           [](gpointer state) { delete static_cast<DownloadState*>(state); });
    g_signal_connect(download, "decide-destination", G_CALLBACK(on_decide_destination), nullptr);
    g_signal_connect(download, "failed", G_CALLBACK(on_failed), nullptr);
    g_signal_connect(download, "finished", G_CALLBACK(on_finished), nullptr);
}

}  // namespace

DownloadSettings desktop_download_settings() {
    return {default_download_folder, [](const notification::Notification& shown) {
                // A missing notification service costs the announcement, never the file.
                (void)notification::notify(nullptr, shown);
            }};
}

// Attach once per context. A second handler would connect the signals of each download again, and
// on_finished would run twice for one file.
void attach_download_handler(WebKitWebContext* context, DownloadSettings settings) {
    // The heap-allocated shared_ptr belongs to the signal connection, whose destroy callback
    // deletes it when the handler is disconnected or the context goes away.
    auto* shared = new std::shared_ptr<const DownloadSettings>(std::make_shared<DownloadSettings>(std::move(settings)));
    g_signal_connect_data(context, "download-started", G_CALLBACK(on_download_started), shared,
                          [](gpointer data, GClosure*) { delete static_cast<std::shared_ptr<const DownloadSettings>*>(data); },
                          GConnectFlags{});
}

}  // namespace vq::fw::downloads
