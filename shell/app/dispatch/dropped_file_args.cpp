/*
 * Turns the page's JSON list of dropped files into DroppedFile values, or into the message for the
 * first thing wrong with it. read_dropped_files walks the list, read_dropped_file brings an object
 * or a three-element array to the same three pointers, and read_members checks the types behind
 * them. One bad item fails the whole list, so a caller never gets a partial result.
 */
#include "app/dispatch/dropped_file_args.h"

#include <array>
#include <string_view>

#include "app/commands/args.h"

namespace vq::app::dispatch {
namespace {

using commands::describe_unexpected;
using commands::invalid_type;

// The order is a contract: it gives the positions in the array form, and read_members takes index
// 0 as the size, 1 as the name and 2 as the time.
constexpr std::array<std::string_view, 3> kFields{"size", "name", "lastModified"};

// is_number_integer also holds for unsigned numbers, so the unsigned test must come first. Parsed
// from text, 5 is accepted, -5 gives "invalid value", and 1.5 or "5" gives "invalid type".
std::expected<std::uint64_t, std::string> read_u64(const nlohmann::json& value) {
    if (value.is_number_unsigned()) return value.get<std::uint64_t>();
    if (value.is_number_integer()) {
        return std::unexpected("invalid value: " + describe_unexpected(value) + ", expected u64");
    }
    return std::unexpected(invalid_type(value, "u64"));
}

std::expected<DroppedFile, std::string> read_members(const std::array<const nlohmann::json*, 3>& members) {
    DroppedFile file;
    auto size = read_u64(*members[0]);
    if (!size) return std::unexpected(size.error());
    file.size = *size;
    if (!members[1]->is_string()) return std::unexpected(invalid_type(*members[1], "a string"));
    file.name = members[1]->get<std::string>();
    auto modified = read_u64(*members[2]);
    if (!modified) return std::unexpected(modified.error());
    file.last_modified = *modified;
    return file;
}

// Missing fields are reported before any type is checked: {"name": 5} fails on the missing `size`,
// not on the number. Extra keys in an object are ignored, while an array must have exactly three
// elements.
std::expected<DroppedFile, std::string> read_dropped_file(const nlohmann::json& value) {
    std::array<const nlohmann::json*, 3> members{};
    if (value.is_object()) {
        for (std::size_t i = 0; i < kFields.size(); ++i) {
            auto it = value.find(kFields[i]);
            if (it == value.end()) return std::unexpected("missing field `" + std::string(kFields[i]) + "`");
            // Points into `value` and copies nothing, so the pointers hold only while the caller's
            // JSON is alive and unchanged.
            members[i] = &*it;
        }
    } else if (value.is_array()) {
        if (value.size() != kFields.size()) {
            return std::unexpected("invalid length " + std::to_string(value.size()) +
                                   ", expected struct DroppedFile with 3 elements");
        }
        for (std::size_t i = 0; i < kFields.size(); ++i) members[i] = &value[i];
    } else {
        return std::unexpected(invalid_type(value, "struct DroppedFile"));
    }
    return read_members(members);
}

}  // namespace

std::expected<std::vector<DroppedFile>, std::string> read_dropped_files(const nlohmann::json& value) {
    if (!value.is_array()) return std::unexpected(invalid_type(value, "a sequence"));
    std::vector<DroppedFile> files;
    files.reserve(value.size());
    for (const auto& item : value) {
        auto file = read_dropped_file(item);
        if (!file) return std::unexpected(file.error());
        files.push_back(std::move(*file));
    }
    return files;
}

}  // namespace vq::app::dispatch
