#pragma once

#include <cstddef>
#include <expected>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "framework/json/bounded_json.h"

namespace vq::app::json {

// The project's one strict JSON reader. Use it for every JSON text that comes
// from outside the process (files an administrator or user writes, command
// arguments) wherever a member given twice must not be silently collapsed.
//
// Compared with nlohmann::json::parse it
//   - refuses an object that names the same member twice, at any depth
//     ("duplicate member `url` at line 3, column 9");
//   - refuses anything but white space after the value;
//   - refuses nesting deeper than kMaxStrictJsonDepth, so hostile input cannot
//     exhaust the stack of code that walks the value recursively;
//   - never throws: every failure is a message that names the line and column.
// A UTF-8 byte order mark at the start is skipped; strings must be valid UTF-8.
//
// Turning a parsed value into a record (object or array form, aliases, unit
// enumerations) is json/record_form.h; reading a record straight from the text,
// without a tree, is json/streamed_record.h.
inline constexpr std::size_t kMaxStrictJsonDepth = vq::fw::kMaxJsonNesting;

// How a member given twice is reported.
enum class DuplicateWording {
    MemberAtPosition,  // "duplicate member `url` at line 3, column 9"
    Field,             // "duplicate field `url`", the wording of the record readers
};

struct StrictJsonOptions {
    DuplicateWording duplicate_wording = DuplicateWording::MemberAtPosition;
};

[[nodiscard]] std::expected<nlohmann::json, std::string> parse_strict(std::string_view text,
                                                                      StrictJsonOptions options = {});

}  // namespace vq::app::json
