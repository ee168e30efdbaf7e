/*
 * Builds the open and save file pickers and turns the user's answer into paths. Both show
 * functions queue a build on the main thread, set up a chooser there and pass it to present_dialog
 * with cancel as the dismiss response. Once the dialog is answered, the paths are read from the
 * chooser before it is destroyed; a response other than accept becomes nullopt.
 */
#include <cctype>

#include "framework/plugins/dialog/dialog.h"
#include "framework/plugins/dialog/dialog_presenter.h"

namespace vq::fw::dialog {
namespace {

// "pdf" -> "*.[pP][dD][fF]": GTK 3 patterns match letter case exactly.
std::string any_case_pattern(const std::string& extension) {
    // Each letter becomes a two-character set and everything else stays as it is, so "7z" gives
    // "*.7[zZ]".
    std::string pattern = "*.";
    for (const char c : extension) {
        // The character functions need a value in the unsigned char range; a negative char, as
        // UTF-8 text can hold, would be undefined behaviour.
        const auto byte = static_cast<unsigned char>(c);
        if (std::isalpha(byte) != 0) {
            pattern += '[';
            pattern += static_cast<char>(std::tolower(byte));
            pattern += static_cast<char>(std::toupper(byte));
            pattern += ']';
        } else {
            pattern += c;
        }
    }
    return pattern;
}

void add_filters(GtkFileChooser* chooser, const std::vector<FileFilter>& filters) {
    for (const auto& filter : filters) {
        GtkFileFilter* gtk_filter = gtk_file_filter_new();
        gtk_file_filter_set_name(gtk_filter, filter.name.c_str());
        for (const auto& extension : filter.extensions) {
            gtk_file_filter_add_pattern(gtk_filter, any_case_pattern(extension).c_str());
        }
        // The chooser takes ownership of the new filter, so it is not released here.
        gtk_file_chooser_add_filter(chooser, gtk_filter);
    }
}

GtkWidget* new_chooser(GtkWindow* owner, const std::string& title, GtkFileChooserAction action,
                       const char* accept_label) {
    // The null ends the list of label and response pairs; those response values are what the
    // callbacks compare against.
    return gtk_file_chooser_dialog_new(title.c_str(), owner, action, "_Cancel", GTK_RESPONSE_CANCEL,
                                       accept_label, GTK_RESPONSE_ACCEPT, nullptr);
}

// GTK hands over both the list and its strings, so each name is copied into a path before they are
// freed. No selection gives an empty vector.
std::vector<std::filesystem::path> chosen_paths(GtkFileChooser* chooser) {
    std::vector<std::filesystem::path> paths;
    GSList* names = gtk_file_chooser_get_filenames(chooser);
    for (GSList* item = names; item != nullptr; item = item->next) {
        paths.emplace_back(static_cast<const char*>(item->data));
    }
    g_slist_free_full(names, g_free);
    return paths;
}

}  // namespace

void show_open_dialog(GtkWindow* parent, OpenDialogOptions options, OpenCallback on_closed) {
    on_main_thread(
        parent, [options = std::move(options), on_closed = std::move(on_closed)](GtkWindow* owner) mutable {
            const auto action =
                options.directory ? GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER : GTK_FILE_CHOOSER_ACTION_OPEN;
            GtkWidget* dialog = new_chooser(owner, options.title, action, "_Open");
            auto* chooser = GTK_FILE_CHOOSER(dialog);
            gtk_file_chooser_set_select_multiple(chooser, options.multiple);
            add_filters(chooser, options.filters);
            if (options.default_path) {
                std::error_code ignored;
                // With the error code, a path that is missing or cannot be read gives false
                // instead of an exception thrown through GTK's C code. An existing folder "/tmp"
                // is opened, while "/tmp/a.pdf" goes to the other branch, which preselects the
                // file.
                if (std::filesystem::is_directory(*options.default_path, ignored)) {
                    gtk_file_chooser_set_current_folder(chooser, options.default_path->c_str());
                } else {
                    gtk_file_chooser_set_filename(chooser, options.default_path->c_str());
                }
            }
            present_dialog(GTK_DIALOG(dialog), GTK_RESPONSE_CANCEL,
                           [on_closed = std::move(on_closed)](GtkDialog* closed, int response) {
                               // An empty callback is allowed: the dialog still closes, and nobody
                               // is told.
                               if (!on_closed) return;
                               if (response != GTK_RESPONSE_ACCEPT) return on_closed(std::nullopt);
                               on_closed(chosen_paths(GTK_FILE_CHOOSER(closed)));
                           });
        });
}

void show_save_dialog(GtkWindow* parent, SaveDialogOptions options, SaveCallback on_closed) {
    on_main_thread(
        parent, [options = std::move(options), on_closed = std::move(on_closed)](GtkWindow* owner) mutable {
            GtkWidget* dialog = new_chooser(owner, options.title, GTK_FILE_CHOOSER_ACTION_SAVE, "_Save");
            auto* chooser = GTK_FILE_CHOOSER(dialog);
            gtk_file_chooser_set_do_overwrite_confirmation(chooser, TRUE);
            add_filters(chooser, options.filters);
            if (options.default_path) {
                const auto& suggested = *options.default_path;
                // "/tmp/out.pdf" sets the folder /tmp and the name out.pdf; a bare "out.pdf" has
                // no parent path and sets the name only, leaving the folder to GTK.
                if (suggested.has_parent_path())
                    gtk_file_chooser_set_current_folder(chooser, suggested.parent_path().c_str());
                if (suggested.has_filename())
                    gtk_file_chooser_set_current_name(chooser, suggested.filename().c_str());
            }
            present_dialog(GTK_DIALOG(dialog), GTK_RESPONSE_CANCEL,
                           [on_closed = std::move(on_closed)](GtkDialog* closed, int response) {
                               if (!on_closed) return;
                               if (response != GTK_RESPONSE_ACCEPT) return on_closed(std::nullopt);
                               auto paths = chosen_paths(GTK_FILE_CHOOSER(closed));
                               // An accepted chooser that yields no path counts as cancelled,
                               // since front() on an empty vector is undefined.
                               if (paths.empty()) return on_closed(std::nullopt);
                               on_closed(std::move(paths.front()));
                           });
        });
}

}  // namespace vq::fw::dialog
