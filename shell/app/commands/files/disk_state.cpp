/*
 * Tells whether a file is present, gone or only out of reach, and writes the answer as JSON.
 * file_disk_state reads the path's metadata first; if nothing is found, it climbs the folders
 * above, because a file counts as gone only when an existing folder is found there. Otherwise a
 * missing drive would look like deleted files.
 */
#include "app/commands/files/disk_state.h"

#include "app/commands/files/file_metadata.h"
#include "app/commands/files/path_components.h"

namespace vq::app::commands::files {
namespace {

// 1 s and 234,567,890 ns give 1234. Negative seconds would wrap to a huge unsigned number, hence
// the 0.
std::uint64_t modified_ms(const FileMetadata& metadata) {
    if (metadata.modified_seconds < 0) return 0;
    return static_cast<std::uint64_t>(metadata.modified_seconds) * 1000U +
           static_cast<std::uint64_t>(metadata.modified_nanoseconds / 1'000'000);
}

// The caller handles not_found beforehand, so it does not reach the default.
UnavailableReason reason_for(ErrorClass error_class) {
    switch (error_class) {
        case ErrorClass::permission_denied:
            return UnavailableReason::permission;
        case ErrorClass::offline:
            return UnavailableReason::offline;
        default:
            return UnavailableReason::unknown;
    }
}

const char* reason_text(UnavailableReason reason) {
    switch (reason) {
        case UnavailableReason::permission:
            return "permission";
        case UnavailableReason::offline:
            return "offline";
        case UnavailableReason::unknown:
            break;
    }
    return "unknown";
}

}  // namespace

bool nearest_ancestor_is_not_directory(const std::string& path) {
    std::optional<std::string> ancestor = parent_path(path);
    while (ancestor) {
        // The empty path closes a relative path: it names nothing to look at.
        if (ancestor->empty()) {
            ancestor = parent_path(*ancestor);
            continue;
        }
        auto metadata = read_metadata(*ancestor);
        if (metadata) return !metadata->directory();
        // An ancestor that exists but cannot be read proves nothing about the file, so the climb
        // stops here.
        if (classify(metadata.error()) != ErrorClass::not_found) return true;
        ancestor = parent_path(*ancestor);
    }
    // No ancestor was found at all.
    return true;
}

FileDiskState file_disk_state(const std::string& path) {
    auto metadata = read_metadata(path);
    if (metadata) {
        if (metadata->regular) return PresentFile{metadata->size, modified_ms(*metadata)};
        // Something exists here, such as a folder, so "gone" would be wrong.
        return UnavailableFile{UnavailableReason::unknown};
    }
    ErrorClass error_class = classify(metadata.error());
    if (error_class != ErrorClass::not_found) return UnavailableFile{reason_for(error_class)};
    if (!nearest_ancestor_is_not_directory(path)) return GoneFile{};

    // The climb does not say why it failed, so the direct parent is read again: a denied
    // permission is reported as such, anything else as offline.
    auto parent = read_metadata(parent_path(path).value_or(path));
    if (!parent && classify(parent.error()) == ErrorClass::permission_denied) {
        return UnavailableFile{UnavailableReason::permission};
    }
    return UnavailableFile{UnavailableReason::offline};
}

nlohmann::ordered_json to_json(const FileDiskState& state) {
    nlohmann::ordered_json json;
    if (const auto* present = std::get_if<PresentFile>(&state)) {
        json["availability"] = "present";
        json["size"] = present->size;
        json["modifiedMs"] = present->modified_ms;
    } else if (const auto* unavailable = std::get_if<UnavailableFile>(&state)) {
        json["availability"] = "unavailable";
        json["reason"] = reason_text(unavailable->reason);
    } else {
        json["availability"] = "gone";
    }
    return json;
}

}  // namespace vq::app::commands::files
