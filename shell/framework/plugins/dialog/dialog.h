#pragma once

#include <gtk/gtk.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

// The dialog plugin: message boxes and file pickers as GTK dialogs that never
// block the caller. Callable from any thread: the dialog is built and shown on
// the GTK main thread, and the callback runs there once the dialog is closed.
namespace vq::fw::dialog {

enum class MessageKind { info, warning, error };

// Test seam for end-to-end runs, read each time a dialog is shown and only when
// set: a whole number N makes every dialog close itself N milliseconds after it
// appears, as if the user had dismissed it (message boxes are closed, pickers
// cancelled). Unset, dialogs wait for the user.
inline constexpr const char* kAutoCloseEnv = "VQ_TEST_AUTO_CLOSE_DIALOGS_MS";

// A box with the text, one OK button and the title; `parent` may be null.
void show_message_box(GtkWindow* parent, std::string title, std::string text, MessageKind kind,
                      std::function<void()> on_closed);

struct FileFilter {
    std::string name;
    std::vector<std::string> extensions;  // without the dot, matched in any letter case
};

struct OpenDialogOptions {
    std::string title;
    std::vector<FileFilter> filters;
    std::optional<std::filesystem::path> default_path;  // a folder to start in, or a file to preselect
    bool multiple = false;
    bool directory = false;
};

struct SaveDialogOptions {
    std::string title;
    std::vector<FileFilter> filters;
    std::optional<std::filesystem::path> default_path;  // a suggested name, with or without a folder
};

// Chosen paths, or nullopt when the picker was cancelled or closed.
using OpenCallback = std::function<void(std::optional<std::vector<std::filesystem::path>>)>;
using SaveCallback = std::function<void(std::optional<std::filesystem::path>)>;

void show_open_dialog(GtkWindow* parent, OpenDialogOptions options, OpenCallback on_closed);
void show_save_dialog(GtkWindow* parent, SaveDialogOptions options, SaveCallback on_closed);

}  // namespace vq::fw::dialog
