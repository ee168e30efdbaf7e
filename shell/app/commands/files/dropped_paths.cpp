/*
 * Turns file descriptions sent by a page into paths taken from the latest stored drop. The call's
 * JSON is read into DroppedFile records first, and only then is the shared list locked, emptied
 * and compared, so arguments that cannot be read leave the stored paths in place. Each record is
 * held against the whole list that was taken, by name and then by metadata. The answer keeps the
 * order of the request. A call finds paths only if replace_dropped_paths ran since the previous
 * successful one.
 */
#include "app/commands/files/dropped_paths.h"

#include <array>
#include <mutex>
#include <utility>

#include "app/commands/args.h"
#include "app/commands/backend/utf8_text.h"
#include "app/commands/files/file_metadata.h"
#include "app/commands/files/path_components.h"
#include "app/json/record_form.h"

namespace vq::app::commands::files {

namespace {

constexpr std::string_view kCommand = "resolve_dropped_file_paths";
// The order matters: read_dropped_file takes name, size and lastModified from positions 0, 1 and
// 2.
constexpr std::array<json::RecordMember, 3> kDroppedFileMembers{{{"name"}, {"size"}, {"lastModified"}}};

struct DroppedPathList {
    std::mutex mutex;
    std::vector<std::string> paths;
};

// A local static is built on the first call, and the language makes that construction thread-safe.
DroppedPathList& DROPPED_PATHS() {
    static DroppedPathList list;
    return list;
}

std::expected<std::uint64_t, std::string> read_u64(const std::optional<nlohmann::json>& value,
                                                   std::string_view member) {
    if (!value) return std::unexpected("missing field `" + std::string(member) + "`");
    // Negative integers are number_integer, fractions, exponents and values past
    // 64 bits are number_float: none of them is an unsigned integer.
    // Values built in code hold small non-negative numbers as signed integers.
    if (value->is_number_integer() && !value->is_number_unsigned()) {
        // is_number_integer also holds for unsigned numbers, hence the double test above. The sign
        // is checked before the cast, so 5 stays 5 and -1 falls through to the error.
        if (value->get<std::int64_t>() >= 0) return static_cast<std::uint64_t>(value->get<std::int64_t>());
        return std::unexpected("invalid value: " + json::describe_value(*value) + ", expected u64");
    }
    if (!value->is_number_unsigned()) {
        return std::unexpected("invalid type: " + json::describe_value(*value) + ", expected u64");
    }
    return value->get<std::uint64_t>();
}

// Members are checked in the order name, size, lastModified, and the first failure is the one
// reported.
std::expected<DroppedFile, std::string> read_dropped_file(const nlohmann::json& value) {
    auto members = json::read_record(value, "DroppedFile", kDroppedFileMembers);
    if (!members) return std::unexpected(members.error());
    const auto& name = (*members)[0];
    if (!name) return std::unexpected(std::string("missing field `name`"));
    if (!name->is_string()) {
        return std::unexpected("invalid type: " + json::describe_value(*name) + ", expected a string");
    }
    auto size = read_u64((*members)[1], "size");
    if (!size) return std::unexpected(size.error());
    auto last_modified = read_u64((*members)[2], "lastModified");
    if (!last_modified) return std::unexpected(last_modified.error());
    return DroppedFile{name->get<std::string>(), *size, *last_modified};
}

}  // namespace

std::expected<std::vector<DroppedFile>, std::string> read_dropped_files(const nlohmann::json& args) {
    const CommandArgs reader(kCommand, args);
    auto files = reader.required("files");
    if (!files) return std::unexpected(files.error());
    if (!files->is_array()) {
        return std::unexpected(reader.invalid("files", vq::app::json::invalid_type(*files, "a sequence")));
    }
    std::vector<DroppedFile> out;
    out.reserve(files->size());
    for (const auto& element : *files) {
        auto file = read_dropped_file(element);
        // One bad element fails the whole argument; records already read are dropped.
        if (!file) return std::unexpected(reader.invalid("files", file.error()));
        out.push_back(std::move(*file));
    }
    return out;
}

bool dropped_file_matches(const DroppedFile& file, const std::string& path) {
    auto name = file_name(path);
    // The name is compared first, so a path with another name costs no system call.
    if (!name || !backend::is_valid_utf8(*name) || *name != file.name) return false;
    auto metadata = read_metadata(path);
    if (!metadata || !metadata->regular) return false;
    if (metadata->size != file.size) return false;
    // Must come before the cast below, which would turn -1 into 18446744073709551615.
    if (metadata->modified_seconds < 0) return false;
    // Integer division drops the milliseconds: 1700000000999 / 1000 is 1700000000, while
    // 1699999999999 / 1000 is 1699999999 and does not match.
    return static_cast<std::uint64_t>(metadata->modified_seconds) == file.last_modified / 1000;
}

std::optional<std::string> match_dropped_file(const DroppedFile& file,
                                              const std::vector<std::string>& candidates) {
    const std::string* found = nullptr;
    // The scan goes on after a hit to find a second one. The same path listed twice also counts as
    // two.
    for (const auto& candidate : candidates) {
        if (!dropped_file_matches(file, candidate)) continue;
        if (found != nullptr) return std::nullopt;  // two paths fit: not resolved
        found = &candidate;
    }
    // The name was checked already, but a folder above it may still hold bytes that are not UTF-8,
    // which a JSON string cannot carry.
    if (found == nullptr || !backend::is_valid_utf8(*found)) return std::nullopt;
    return *found;
}

nlohmann::json resolve_dropped_file_paths(const std::vector<DroppedFile>& files) {
    auto& list = DROPPED_PATHS();
    // Held through the comparisons, so concurrent calls are answered one after the other.
    std::lock_guard lock(list.mutex);
    // Taken once for the whole request, so two records with the same description both get the same
    // path.
    const std::vector<std::string> candidates = std::exchange(list.paths, {});
    auto answer = nlohmann::json::array();
    for (const auto& file : files) {
        auto path = match_dropped_file(file, candidates);
        answer.push_back(path ? nlohmann::json(*path) : nlohmann::json(nullptr));
    }
    return answer;
}

std::expected<nlohmann::json, std::string> resolve_dropped_file_paths_command(const nlohmann::json& args) {
    auto files = read_dropped_files(args);
    if (!files) return std::unexpected(files.error());
    return resolve_dropped_file_paths(*files);
}

void replace_dropped_paths(std::vector<std::string> paths) {
    auto& list = DROPPED_PATHS();
    // A drop that arrives during a resolve waits here and is stored after the old list was taken,
    // so it is kept for the next call.
    std::lock_guard lock(list.mutex);
    list.paths = std::move(paths);
}

}  // namespace vq::app::commands::files
