/*
 * Turns a gzip-compressed tar held in memory into files below a destination folder, using a
 * libarchive reader and a libarchive disk writer side by side. For each entry the name is checked,
 * rewritten to lie under the destination, and then header, data and closing step go to the writer
 * in that order. The first failure ends the run and leaves what was already written, so the caller
 * has to clear the folder.
 */
#include <archive.h>
#include <archive_entry.h>

#include <memory>

#include "framework/updater/updater.h"

namespace vq::fw {
namespace {

using ArchivePtr = std::unique_ptr<archive, int (*)(archive*)>;

std::string archive_error(archive* handle) {
    const char* text = archive_error_string(handle);
    return text != nullptr ? text : "unknown archive error";
}

// Passes the current entry's data on block by block. The block memory belongs to the reader, so
// each block is written before the next read. The offset goes along because a sparse file's blocks
// need not be adjacent.
std::expected<void, std::string> copy_data(archive* reader, archive* writer) {
    const void* block = nullptr;
    std::size_t size = 0;
    la_int64_t offset = 0;
    while (true) {
        int status = archive_read_data_block(reader, &block, &size, &offset);
        if (status == ARCHIVE_EOF) return {};
        // ARCHIVE_WARN is below ARCHIVE_OK too, so even a warning stops the unpacking.
        if (status < ARCHIVE_OK) return std::unexpected(archive_error(reader));
        if (archive_write_data_block(writer, block, size, offset) < ARCHIVE_OK) {
            return std::unexpected(archive_error(writer));
        }
    }
}

// Judges the text of the path without touching the disk: "a/../b" is refused although it would
// resolve inside, while "a..b" passes because no whole component equals "..".
bool stays_inside(const std::filesystem::path& relative) {
    if (relative.is_absolute()) return false;
    for (const auto& part : relative) {
        if (part == "..") return false;
    }
    return true;
}

}  // namespace

std::expected<void, std::string> unpack_archive(std::span<const std::uint8_t> data,
                                                const std::filesystem::path& destination) {
    ArchivePtr reader(archive_read_new(), archive_read_free);
    archive_read_support_filter_gzip(reader.get());
    archive_read_support_format_tar(reader.get());
    // The reader works on the caller's bytes in place, so data must stay alive until the reader is
    // freed.
    if (archive_read_open_memory(reader.get(), data.data(), data.size()) != ARCHIVE_OK) {
        return std::unexpected("the update archive cannot be read: " + archive_error(reader.get()));
    }
    ArchivePtr writer(archive_write_disk_new(), archive_write_free);
    archive_write_disk_set_options(writer.get(), ARCHIVE_EXTRACT_PERM | ARCHIVE_EXTRACT_TIME |
                                                     ARCHIVE_EXTRACT_SECURE_NODOTDOT |
                                                     ARCHIVE_EXTRACT_SECURE_SYMLINKS |
                                                     ARCHIVE_EXTRACT_NO_OVERWRITE);
    archive_write_disk_set_standard_lookup(writer.get());
    // Entries are placed under the destination by hand (absolute paths and ".." are refused
    // below), so the absolute-path guard of libarchive cannot be used; the symlink guard
    // still stops writes through links.

    int entries = 0;
    while (true) {
        archive_entry* entry = nullptr;
        int status = archive_read_next_header(reader.get(), &entry);
        if (status == ARCHIVE_EOF) break;
        if (status < ARCHIVE_OK) return std::unexpected("the update archive is damaged: " + archive_error(reader.get()));
        std::filesystem::path relative = archive_entry_pathname(entry);
        // This has to come before the join below: joining a folder with an absolute path yields
        // the absolute path alone and drops the folder.
        if (!stays_inside(relative)) return std::unexpected("the update archive holds a path outside its folder");
        // A hard link names another entry of the archive by its archive path, so it needs the same
        // check and the same prefix as the entry's own name.
        if (const char* link = archive_entry_hardlink(entry)) {
            if (!stays_inside(link)) return std::unexpected("the update archive holds a link outside its folder");
            archive_entry_set_hardlink(entry, (destination / link).c_str());
        }
        archive_entry_set_pathname(entry, (destination / relative).c_str());
        if (archive_write_header(writer.get(), entry) < ARCHIVE_OK) {
            return std::unexpected("cannot unpack " + relative.string() + ": " + archive_error(writer.get()));
        }
        if (archive_entry_size(entry) > 0) {
            if (auto copied = copy_data(reader.get(), writer.get()); !copied) {
                return std::unexpected("cannot unpack " + relative.string() + ": " + copied.error());
            }
        }
        // Closing the entry here ties a late write or metadata error to the path it belongs to.
        if (archive_write_finish_entry(writer.get()) < ARCHIVE_OK) {
            return std::unexpected("cannot unpack " + relative.string() + ": " + archive_error(writer.get()));
        }
        ++entries;
    }
    if (entries == 0) return std::unexpected(std::string("the update archive is empty"));
    return {};
}

}  // namespace vq::fw
