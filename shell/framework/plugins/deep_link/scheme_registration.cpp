/*
 * Makes the program the desktop's handler for its URL schemes. Registration first writes a desktop
 * entry that says how to start the program, then edits the user's mimeapps.list so that each
 * scheme points to that entry. The list is loaded, changed and saved as a whole, which keeps the
 * other associations in it. Errors from GLib and the file system come back as text.
 */
#include "framework/plugins/deep_link/scheme_registration.h"

#include <glib.h>

#include <memory>
#include <system_error>

namespace vq::fw::deep_link {
namespace {

using KeyFile = std::unique_ptr<GKeyFile, decltype(&g_key_file_unref)>;

constexpr const char* kDefaultsGroup = "Default Applications";
constexpr const char* kAddedGroup = "Added Associations";

// Takes over the error and frees it, so the caller must not use the pointer afterwards.
std::string take_error(GError* error) {
    std::string text = error != nullptr ? error->message : "unknown error";
    if (error != nullptr) g_error_free(error);
    return text;
}

// A folder that already exists is no failure: create_directories then returns false but leaves
// error clear, which is why error is tested and not the result.
std::expected<void, std::string> make_folder(const std::filesystem::path& folder) {
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error) return std::unexpected("cannot create " + folder.string() + ": " + error.message());
    return {};
}

// Our entry first, any other handlers the user added kept after it.
void prepend_association(GKeyFile* file, const std::string& mime_type) {
    // Stays 0 when the key is missing; the list pointer is then null, which g_strfreev accepts.
    gsize count = 0;
    gchar** existing = g_key_file_get_string_list(file, kAddedGroup, mime_type.c_str(), &count, nullptr);
    // Borrows the strings of existing, which therefore may be freed only after the list has been
    // stored in the key file.
    std::vector<const gchar*> list{kHandlerDesktopId};
    for (gsize i = 0; i < count; ++i) {
        // Skips our own entry from an earlier run, so registering again moves it to the front
        // instead of listing it twice.
        if (g_strcmp0(existing[i], kHandlerDesktopId) != 0) list.push_back(existing[i]);
    }
    g_key_file_set_string_list(file, kAddedGroup, mime_type.c_str(), list.data(), list.size());
    g_strfreev(existing);
}

}  // namespace

RegistrationPaths user_registration_paths() {
    return {std::filesystem::path(g_get_user_data_dir()) / "applications",
            std::filesystem::path(g_get_user_config_dir()) / "mimeapps.list"};
}

// Gives the quoted program as it must stand in the file. For /opt/a$b the first loop yields
// "/opt/a\$b" and the second "/opt/a\\$b"; a % comes out as %%.
std::expected<std::string, std::string> desktop_exec_argument(const std::filesystem::path& program) {
    const std::string& text = program.native();
    // Three layers, innermost first: the quoted argument (\" ` $ \\ take a
    // backslash), the field codes (a literal % is doubled), and the key file's
    // string escapes (every backslash doubled).
    std::string argument = "\"";
    for (const char c : text) {
        // A line break would end the Exec line early and turn the rest of the path into a line of
        // its own, so such a path is refused.
        if (c == '\n' || c == '\r') return std::unexpected("program path has a line break: " + text);
        if (c == '"' || c == '`' || c == '$' || c == '\\') argument += '\\';
        if (c == '%') argument += '%';
        argument += c;
    }
    argument += '"';
    std::string escaped;
    // Runs over the finished argument, so the backslashes added above are doubled too: one
    // backslash in the path ends up as four.
    for (const char c : argument) {
        if (c == '\\') escaped += '\\';
        escaped += c;
    }
    return escaped;
}

std::expected<std::string, std::string> handler_desktop_entry(const std::filesystem::path& program,
                                                              const std::vector<std::string>& schemes) {
    const auto exec = desktop_exec_argument(program);
    if (!exec) return std::unexpected(exec.error());
    std::string mime_types;
    // Each type ends with a semicolon, the list separator of key files, including the last.
    for (const auto& scheme : schemes) mime_types += "x-scheme-handler/" + scheme + ";";
    // The " %u" is added after escaping and outside the quotes, so its % stays single and the
    // desktop replaces it with the URL.
    return "[Desktop Entry]\n"
           "Type=Application\n"
           "Name=Vasten Quire\n"
           "Exec=" +
           *exec +
           " %u\n"
           "Terminal=false\n"
           "NoDisplay=true\n"
           "MimeType=" +
           mime_types + "\n";
}

// The steps are not undone on failure: if mimeapps.list cannot be read or saved, the desktop entry
// written before it remains.
std::expected<void, std::string> register_schemes(const std::vector<std::string>& schemes,
                                                  const std::filesystem::path& program,
                                                  const RegistrationPaths& paths) {
    // Built before anything is written, so a path that cannot be expressed leaves the disk
    // untouched.
    const auto entry = handler_desktop_entry(program, schemes);
    if (!entry) return std::unexpected(entry.error());
    if (auto made = make_folder(paths.applications_dir); !made) return made;
    const auto entry_path = paths.applications_dir / kHandlerDesktopId;
    GError* error = nullptr;
    // CONSISTENT writes a temporary file and renames it over the old one, so a reader finds either
    // the old entry or the whole new one.
    if (!g_file_set_contents_full(entry_path.c_str(), entry->data(), static_cast<gssize>(entry->size()),
                                  G_FILE_SET_CONTENTS_CONSISTENT, 0644, &error)) {
        return std::unexpected(take_error(error));
    }

    KeyFile mimeapps(g_key_file_new(), &g_key_file_unref);
    // Without these flags the loader drops comments and translated keys, and saving would then
    // remove them from the user's file.
    const int keep = G_KEY_FILE_KEEP_COMMENTS | G_KEY_FILE_KEEP_TRANSLATIONS;
    if (!g_key_file_load_from_file(mimeapps.get(), paths.mimeapps_list.c_str(),
                                   static_cast<GKeyFileFlags>(keep), &error)) {
        // A file we cannot read back is left alone rather than replaced by our few lines.
        if (!g_error_matches(error, G_FILE_ERROR, G_FILE_ERROR_NOENT)) {
            return std::unexpected("cannot read " + paths.mimeapps_list.string() + ": " + take_error(error));
        }
        // A missing file just means starting from an empty list. The error has to be reset to null
        // because the save below uses the same variable again.
        g_clear_error(&error);
    }
    for (const auto& scheme : schemes) {
        const std::string mime_type = "x-scheme-handler/" + scheme;
        // Replaces any earlier default for this scheme, while the handlers under the added
        // associations are kept.
        g_key_file_set_string(mimeapps.get(), kDefaultsGroup, mime_type.c_str(), kHandlerDesktopId);
        prepend_association(mimeapps.get(), mime_type);
    }
    // The configuration folder may not exist yet, and saving does not create it.
    if (auto made = make_folder(paths.mimeapps_list.parent_path()); !made) return made;
    if (!g_key_file_save_to_file(mimeapps.get(), paths.mimeapps_list.c_str(), &error)) {
        return std::unexpected(take_error(error));
    }
    return {};
}

}  // namespace vq::fw::deep_link
