/*
 * Moves the content of the old workspace folder up into the data folder by copying it and then
 * deleting the source. Copying is a mutual recursion: a listing hands its entries to copy_entry,
 * which sends folders back through copy_dir_recursive. The first error travels up through the
 * returned values and ends the whole copy.
 */
#include "app/commands/backend/legacy_workspace.h"

#include <system_error>

#include "app/utils/logging.h"
#include "platform/os_error.h"

namespace vq::app::commands::backend {
namespace {

namespace fs = std::filesystem;

std::unexpected<std::string> failure(const std::error_code& error) {
    return std::unexpected(platform::os_error_text(error.value()));
}

// One listing entry moved to `target`: folders recursively, links skipped, anything else copied over.
std::expected<void, std::string> copy_entry(const fs::directory_entry& entry, const fs::path& target) {
    std::error_code error;
    // symlink_status does not follow links, so a link to a folder is recognised as a link and not
    // walked into.
    fs::file_status status = entry.symlink_status(error);
    if (error) return failure(error);
    if (fs::is_symlink(status)) return {};
    if (fs::is_directory(status)) return copy_dir_recursive(entry.path(), target);
    fs::copy_file(entry.path(), target, fs::copy_options::overwrite_existing, error);
    if (error) return failure(error);
    return {};
}

// With `create_parents_per_file` the destination is created ahead of each entry;
// copy_dir_recursive passes false because it has already created it.
std::expected<void, std::string> copy_listing(const fs::path& source, const fs::path& destination,
                                              bool create_parents_per_file) {
    std::error_code error;
    fs::directory_iterator listing(source, error);
    if (error) return failure(error);
    for (auto it = listing; it != fs::directory_iterator(); it.increment(error)) {
        if (error) return failure(error);
        fs::path target = destination / it->path().filename();
        if (create_parents_per_file) {
            fs::create_directories(target.parent_path(), error);
            if (error) return failure(error);
        }
        if (auto copied = copy_entry(*it, target); !copied) return copied;
    }
    // A failed increment turns the iterator into the end iterator and leaves the loop, so its
    // error has to be picked up here.
    if (error) return failure(error);
    return {};
}

}  // namespace

std::expected<void, std::string> copy_dir_recursive(const fs::path& source, const fs::path& destination) {
    std::error_code error;
    fs::create_directories(destination, error);
    if (error) return failure(error);
    return copy_listing(source, destination, false);
}

void migrate_legacy_workspace(const fs::path& data_dir) {
    fs::path legacy = data_dir / "workspace";
    std::error_code error;
    // A failed lookup also yields false and ends the migration without a log line.
    if (!fs::exists(legacy, error)) return;

    append_log("📦 Migrating legacy workspace from " + legacy.string());
    // Removal comes only after a complete copy. If copying fails, the old folder stays, and a
    // later call starts again and overwrites the files already copied.
    if (auto moved = copy_listing(legacy, data_dir, true); !moved) {
        append_log("⚠️ Failed to migrate legacy workspace: " + moved.error());
        return;
    }
    fs::remove_all(legacy, error);
    if (error) {
        append_log("⚠️ Failed to remove legacy workspace: " + platform::os_error_text(error.value()));
    } else {
        append_log("✅ Removed legacy workspace directory after migration");
    }
}

}  // namespace vq::app::commands::backend
