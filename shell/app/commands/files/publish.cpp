/*
 * Moves a finished temporary file to its final name in the same folder. All checks on folders,
 * extension and file type come before the first change; then the file is made writable for its
 * owner and renamed without replacing an existing target. Errors come back as text.
 */
#include "app/commands/files/publish.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>

#include "app/commands/files/file_metadata.h"
#include "app/commands/files/no_replace_rename.h"
#include "app/commands/files/path_components.h"
#include "platform/os_error.h"

namespace vq::app::commands::files {
namespace {

// The part of the last component after its last full stop; a name whose only full stop is its first
// character (".tmp") has no extension.
bool has_tmp_extension(const std::string& staging) {
    auto name = file_name(staging);
    if (!name) return false;
    auto dot = name->rfind('.');
    // "x.pdf.tmp" passes with "tmp", while "x." has an empty extension and is refused by the
    // comparison below.
    if (dot == std::string::npos || dot == 0) return false;
    return name->substr(dot + 1) == "tmp";
}

// Resolves the folder and not the file, since the target need not exist yet. A bare name such as
// "a.tmp" has the empty path as parent, which realpath refuses.
std::expected<std::string, std::string> canonical_folder_of(const std::string& file) {
    auto folder = parent_path(file);
    if (!folder) return std::unexpected(kInvalidStagingFile);
    auto canonical = canonical_path(*folder);
    if (!canonical) return std::unexpected(canonical.error().text());
    return *canonical;
}

// The Linux counterpart of clearing the read-only attribute: the owner may write the published file.
std::expected<void, std::string> make_owner_writable(const std::string& staging, std::uint32_t permissions) {
    if (permissions & S_IWUSR) return {};
    // Adds one bit and keeps the others: 0444 becomes 0644.
    if (::fchmodat(AT_FDCWD, staging.c_str(), permissions | S_IWUSR, AT_SYMLINK_NOFOLLOW) != 0) {
        return std::unexpected(platform::os_error_text(errno));
    }
    return {};
}

}  // namespace

std::expected<void, std::string> publish_processing_file(const std::string& temporary,
                                                         const std::string& path) {
    auto staging_folder = canonical_folder_of(temporary);
    if (!staging_folder) return std::unexpected(staging_folder.error());
    auto target_folder = canonical_folder_of(path);
    if (!target_folder) return std::unexpected(target_folder.error());
    // Compared after links are resolved, so two spellings of one folder count as equal.
    if (*staging_folder != *target_folder) return std::unexpected(kInvalidStagingFile);
    if (!has_tmp_extension(temporary)) return std::unexpected(kInvalidStagingFile);

    // Read without following links, so a link named like a temporary file is not regular and is
    // refused.
    auto entry = read_entry_metadata(temporary);
    if (!entry) return std::unexpected(entry.error().text());
    if (!entry->regular) return std::unexpected(kInvalidStagingFile);

    // Done before the rename, so the file is already writable when it appears under its final
    // name.
    if (auto writable = make_owner_writable(temporary, entry->permissions); !writable) return writable;
    if (auto renamed = rename_no_replace(temporary, path); !renamed) {
        return std::unexpected(platform::os_error_text(renamed.error()));
    }
    return {};
}

}  // namespace vq::app::commands::files
