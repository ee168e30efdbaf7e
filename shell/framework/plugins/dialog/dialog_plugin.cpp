/*
 * Answers the page commands message, open and save by turning their JSON arguments into dialog
 * options and passing these to the show functions of dialog.h. handle_command picks a handler by
 * command name; the handler parses the arguments with the functions at the end, rejects on the
 * first error, and otherwise shows the dialog and returns at once. The answer comes later, when
 * the dialog's callback resolves its own copy of the responder. For open, the chosen paths enter
 * the fs scope before the page learns of them.
 */
#include "framework/plugins/dialog/dialog_plugin.h"

#include "framework/app/app_handle.h"
#include "framework/ipc/command_args.h"
#include "framework/plugins/fs/fs_scope.h"

namespace vq::fw {

namespace {

using nlohmann::json;

// Members of an options object that may be absent or null.
const json* member(const json& object, const char* key) {
    // A non-object has no members, so a null options value and a filter item of the wrong type
    // both read as absent.
    if (!object.is_object()) return nullptr;
    auto it = object.find(key);
    return it == object.end() || it->is_null() ? nullptr : &*it;
}

// Absent and null both give an empty string, so callers cannot tell them from an explicit "";
// another type is an error that names the key, as in "title must be a string".
std::expected<std::string, std::string> text_member(const json& object, const char* key) {
    const json* value = member(object, key);
    if (value == nullptr) return std::string();
    if (!value->is_string()) return std::unexpected(std::string(key) + " must be a string");
    return value->get<std::string>();
}

std::expected<bool, std::string> flag_member(const json& object, const char* key) {
    const json* value = member(object, key);
    if (value == nullptr) return false;
    if (!value->is_boolean()) return std::unexpected(std::string(key) + " must be a boolean");
    return value->get<bool>();
}

std::expected<std::vector<dialog::FileFilter>, std::string> filters_member(const json& object) {
    std::vector<dialog::FileFilter> filters;
    const json* value = member(object, "filters");
    if (value == nullptr) return filters;
    if (!value->is_array()) return std::unexpected("filters must be an array");
    for (const auto& item : *value) {
        auto name = text_member(item, "name");
        const json* extensions = member(item, "extensions");
        // An item that is not an object fails here as well, because member finds no extensions in
        // it. One bad filter refuses the whole list instead of being skipped.
        if (!name || extensions == nullptr || !extensions->is_array())
            return std::unexpected("a filter needs a name and a list of extensions");
        dialog::FileFilter filter{*name, {}};
        for (const auto& extension : *extensions) {
            if (!extension.is_string()) return std::unexpected("filter extensions must be strings");
            filter.extensions.push_back(extension.get<std::string>());
        }
        filters.push_back(std::move(filter));
    }
    return filters;
}

struct CommonOptions {
    std::string title;
    std::vector<dialog::FileFilter> filters;
    std::optional<std::filesystem::path> default_path;
};

std::expected<CommonOptions, std::string> common_options(const json& options) {
    // Checked first because member treats a non-object as empty: without this, options given as a
    // string would pass as all defaults.
    if (!options.is_null() && !options.is_object()) return std::unexpected("options must be an object");
    auto title = text_member(options, "title");
    if (!title) return std::unexpected(title.error());
    auto filters = filters_member(options);
    if (!filters) return std::unexpected(filters.error());
    auto default_path = text_member(options, "defaultPath");
    if (!default_path) return std::unexpected(default_path.error());
    CommonOptions common{*title, *filters, std::nullopt};
    // An empty defaultPath counts as none, so the pickers are not handed an empty path.
    if (!default_path->empty()) common.default_path = std::filesystem::path(*default_path);
    return common;
}

// Returns a reference into the call's arguments or to a static null, never to a local, so it stays
// valid after the return; common_options reads that null as all defaults.
const json& options_argument(const Invocation& call) {
    static const json none;
    auto it = call.args.find("options");
    return it == call.args.end() ? none : *it;
}

// A null result is allowed: when the label finds no window, the dialog is shown without a parent.
GtkWindow* calling_window(const AppHandle& app, const Invocation& call) {
    auto window = app.window(call.window_label);
    return window ? window->gtk_window() : nullptr;
}

class DialogPlugin final : public Plugin {
  public:
    [[nodiscard]] std::string_view name() const override { return "dialog"; }

    // True means the call has been or will be answered through the responder; false is for an
    // unknown command, with nothing sent.
    bool handle_command(AppHandle& app, Invocation& call, const Responder& responder) override {
        const auto& command = call.plugin_command;
        if (command == "message") return message(app, call, responder);
        if (command == "open") return open(app, call, responder);
        if (command == "save") return save(app, call, responder);
        return false;
    }

  private:
    static bool message(AppHandle& app, Invocation& call, const Responder& responder) {
        auto text = required_string(call, "message");
        if (!text) return reject(responder, text.error());
        auto title = optional_string(call, "title");
        if (!title) return reject(responder, title.error());
        auto kind = dialog_message_kind(call.args.value("kind", json()));
        if (!kind) return reject(responder, invalid_args_text("kind", call.command, kind.error()));
        dialog::show_message_box(calling_window(app, call), title->value_or(""), *text, *kind,
                                 [responder] { responder.resolve(true); });
        return true;
    }

    static bool open(AppHandle& app, Invocation& call, const Responder& responder) {
        auto options = dialog_open_options(options_argument(call));
        if (!options) return reject(responder, invalid_args_text("options", call.command, options.error()));
        // Copied out first, since options is moved into the call below while the callback still
        // needs the flag.
        const bool multiple = options->multiple;
        dialog::show_open_dialog(
            calling_window(app, call), std::move(*options),
            [responder, multiple, app](std::optional<std::vector<std::filesystem::path>> paths) {
                // Cancelling is an answer, not a failure: the page gets null. The empty check also
                // guards front() below.
                if (!paths || paths->empty()) return responder.resolve(nullptr);
                // What the user picked is handed over to the page: the fs commands may read it.
                for (const auto& path : *paths) (void)app.fs_scope().allow_file(path);
                // The answer's shape follows the option, not the number of picks: one chosen file
                // gives a plain string without multiple and a one-element array with it.
                if (!multiple) return responder.resolve(paths->front().string());
                json chosen = json::array();
                for (const auto& path : *paths) chosen.push_back(path.string());
                responder.resolve(std::move(chosen));
            });
        return true;
    }

    static bool save(AppHandle& app, Invocation& call, const Responder& responder) {
        auto options = dialog_save_options(options_argument(call));
        if (!options) return reject(responder, invalid_args_text("options", call.command, options.error()));
        dialog::show_save_dialog(calling_window(app, call), std::move(*options),
                                 [responder](std::optional<std::filesystem::path> path) {
                                     if (!path) return responder.resolve(nullptr);
                                     responder.resolve(path->string());
                                 });
        return true;
    }

    // Returns true so that handlers can end with it directly: a refused call still counts as
    // handled.
    static bool reject(const Responder& responder, std::string message) {
        responder.reject(std::move(message));
        return true;
    }
};

}  // namespace

// Comparison is by JSON type and exact text, so 3 and "Info" both fall through to the error.
std::expected<dialog::MessageKind, std::string> dialog_message_kind(const nlohmann::json& kind) {
    if (kind.is_null()) return dialog::MessageKind::info;
    if (kind == "info") return dialog::MessageKind::info;
    if (kind == "warning") return dialog::MessageKind::warning;
    if (kind == "error") return dialog::MessageKind::error;
    return std::unexpected("unknown variant, expected one of `info`, `warning`, `error`");
}

// Fields are checked in the order title, filters, defaultPath, multiple, directory, and the first
// bad one supplies the error.
std::expected<dialog::OpenDialogOptions, std::string> dialog_open_options(const nlohmann::json& options) {
    auto common = common_options(options);
    if (!common) return std::unexpected(common.error());
    auto multiple = flag_member(options, "multiple");
    if (!multiple) return std::unexpected(multiple.error());
    auto directory = flag_member(options, "directory");
    if (!directory) return std::unexpected(directory.error());
    return dialog::OpenDialogOptions{common->title, common->filters, common->default_path, *multiple,
                                     *directory};
}

std::expected<dialog::SaveDialogOptions, std::string> dialog_save_options(const nlohmann::json& options) {
    auto common = common_options(options);
    if (!common) return std::unexpected(common.error());
    return dialog::SaveDialogOptions{common->title, common->filters, common->default_path};
}

std::unique_ptr<Plugin> make_dialog_plugin() {
    return std::make_unique<DialogPlugin>();
}

}  // namespace vq::fw
