#pragma once

#include <expected>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vq::app::json {

// A strict, schema-driven reader for small records, read in one pass straight from
// the text without building a tree. It keeps to the rules of serde-style readers:
// members of other names are skipped at every depth (and may repeat), a member of
// the record given twice is refused, null counts as absent only for optional
// members, nothing is converted between kinds, and a record may also come as an
// array of its fields in declaration order.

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

struct StreamedRecord;

// A field as read: a text, a nested record, or neither (an absent or null optional).
struct StreamedField {
    std::optional<std::string> text;
    std::shared_ptr<StreamedRecord> record;
};

struct StreamedRecord {
    std::vector<StreamedField> fields;  // one per schema field, in declaration order
};

// Reads the whole text as one record of the schema; white space (space, tab, CR,
// LF) may surround it and a byte order mark is refused. Errors name what the reader
// expected and where reading stopped ("... at line 3 column 9").
[[nodiscard]] std::expected<StreamedRecord, std::string> read_streamed_record(std::string_view text,
                                                                              const RecordSchema& schema);

}  // namespace vq::app::json
