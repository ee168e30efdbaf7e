#pragma once

#include <expected>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vq::app::commands::auth {

// A strict, schema-driven JSON reader for small records: members of other names
// are skipped at every depth, a member of the record given twice is refused, null
// counts as absent only for optional members, nothing is converted between kinds,
// and a record may also come as an array of its fields in declaration order.

enum class FieldKind { Text, OptionalText, Record, OptionalRecord };

struct RecordSchema;

struct FieldSchema {
    std::string_view key;
    FieldKind kind;
    const RecordSchema* record = nullptr;  // for Record and OptionalRecord
};

struct RecordSchema {
    std::string_view name;  // named in errors as "struct <name>"
    std::vector<FieldSchema> fields;
};

struct RecordValue;

// A field as read: a text, a nested record, or neither (an absent or null optional).
struct FieldValue {
    std::optional<std::string> text;
    std::shared_ptr<RecordValue> record;
};

struct RecordValue {
    std::vector<FieldValue> fields;  // one per schema field, in declaration order
};

// Reads the whole body as one record of the schema; white space (space, tab, CR,
// LF) may surround it. Errors name what the reader expected, with line and column.
[[nodiscard]] std::expected<RecordValue, std::string> read_strict_record(std::string_view body,
                                                                         const RecordSchema& schema);

}  // namespace vq::app::commands::auth
