/*
 * Reads a record from JSON text in one pass by acting as the event handler of nlohmann's SAX
 * parser. Each open record has a frame on a stack: key() picks the field, next_slot() says where
 * the coming value belongs, the value is stored, and field_done() moves on. Closing a record
 * checks it for completeness and hands it to the frame below or makes it the final result. Values
 * of unknown members are passed over by counting nesting depth, and a callback that returns false
 * has set the error text first.
 */
#include "app/json/streamed_record.h"

#include <fmt/format.h>

#include <nlohmann/json.hpp>

#include "app/json/record_form.h"
#include "app/json/tracked_text.h"

namespace vq::app::json {
namespace {

// "line L column C", as serde-style readers place their errors.
std::string describe(TextPosition position) {
    return fmt::format("line {} column {}", position.line, position.column);
}

std::string expectation(const RecordSchema& schema) {
    return "struct " + std::string(schema.name);
}

// A schema named Example with one field gives "struct Example with 1 element".
std::string element_count(const RecordSchema& schema) {
    std::size_t count = schema.fields.size();
    return fmt::format("struct {} with {} element{}", schema.name, count, count == 1 ? "" : "s");
}

// These kinds accept null and, in the object form, may be left out.
bool is_optional(FieldKind kind) {
    return kind == FieldKind::OptionalText || kind == FieldKind::OptionalRecord;
}
bool is_text(FieldKind kind) {
    return kind == FieldKind::Text || kind == FieldKind::OptionalText;
}

// Implements the callbacks nlohmann calls in document order; returning false stops the parse. One
// object serves one parse, since the frames, result and error are not reset.
class RecordSax {
  public:
    using json = nlohmann::json;
    using number_integer_t = json::number_integer_t;
    using number_unsigned_t = json::number_unsigned_t;
    using number_float_t = json::number_float_t;
    using string_t = json::string_t;
    using binary_t = json::binary_t;

    // Only references are kept, so the schema and the text must outlive this object.
    RecordSax(const RecordSchema& root, const TrackedText& text) : root_(root), text_(text) {}

    bool null() { return scalar(nullptr, Scalar::Null, nullptr); }
    // No field kind takes a boolean or a number, so these share the kind Other and the value is
    // passed on only to be named in a refusal.
    bool boolean(bool value) { return scalar(value, Scalar::Other, nullptr); }
    bool number_integer(number_integer_t value) { return scalar(value, Scalar::Other, nullptr); }
    bool number_unsigned(number_unsigned_t value) { return scalar(value, Scalar::Other, nullptr); }
    bool number_float(number_float_t value, const string_t&) { return scalar(value, Scalar::Other, nullptr); }
    // Passes the address as well, so that scalar() can move the text out instead of copying it.
    bool string(string_t& value) { return scalar(value, Scalar::String, &value); }
    bool binary(binary_t&) { return fail("binary values are not JSON"); }

    bool start_object(std::size_t) { return start_compound(false); }
    bool start_array(std::size_t) { return start_compound(true); }
    bool end_object() { return end_compound(); }
    bool end_array() { return end_compound(); }

    bool key(string_t& name) {
        // Inside a skipped value the top frame is still the enclosing record, whose pending mark
        // must stay until the skipping ends.
        if (skip_depth_ > 0) return true;
        Frame& frame = frames_.back();
        const auto& fields = frame.schema->fields;
        for (std::size_t i = 0; i < fields.size(); ++i) {
            if (fields[i].key != name) continue;
            // The mark is set when the key is seen, so a second one is refused whatever the first
            // value was.
            if (frame.given[i]) return fail(fmt::format("duplicate field `{}`", name));
            frame.given[i] = true;
            frame.pending = static_cast<int>(i);
            return true;
        }
        // Unknown names are not recorded anywhere, which is why they may repeat.
        frame.pending = kSkipValue;
        return true;
    }

    bool parse_error(std::size_t position, const std::string&, const nlohmann::detail::exception& error) {
        std::string what = error.what();
        // The position is stepped back by one, so 5 becomes 4; 0 is kept as it is because the
        // unsigned value would wrap around.
        std::string where = describe(position_after(text_.text(), position == 0 ? 0 : position - 1));
        // "unexpected end of input" holds "expected end of input": test it first.
        if (what.find("unexpected end of input") != std::string::npos ||
            what.find("empty input") != std::string::npos) {
            error_ = "EOF while parsing a value at " + where;
        } else if (what.find("expected end of input") != std::string::npos) {
            error_ = "trailing characters at " + where;
        } else {
            error_ = "malformed JSON: " + without_exception_id(what);
        }
        return false;
    }

    [[nodiscard]] const std::string& error() const { return error_; }
    // Moves the result out, so it is meant to be called once, after a successful parse.
    StreamedRecord take_result() { return std::move(result_); }

  private:
    // Both marks are negative and so cannot be mistaken for a field index.
    static constexpr int kNoField = -1;
    static constexpr int kSkipValue = -2;
    enum class Scalar { Null, String, Other };

    struct Frame {
        const RecordSchema* schema;
        bool array_form;
        // One mark per schema field, set by key() and so used only in the object form; arrays
        // count with next_element.
        std::vector<bool> given;
        StreamedRecord value;
        int pending = kNoField;        // object form: the field whose value comes next
        std::size_t next_element = 0;  // array form
    };

    // Where the next value goes: a field of the innermost record, or the root.
    struct Slot {
        const FieldSchema* field = nullptr;  // nullptr: the root record
        // A skipped value also has a null field, so callers must test skip before taking a null
        // field for the root.
        bool skip = false;
    };

    bool fail(std::string message) {
        // Takes the reader's position at the moment of the call, so a fault has to be reported
        // from the callback that finds it.
        error_ = message + " at " + describe(text_.position());
        return false;
    }

    bool refuse(const nlohmann::json& found, std::string_view expected) {
        return fail("invalid type: " + describe_value(found) + ", expected " + std::string(expected));
    }

    std::optional<Slot> next_slot() {
        // No open frame means that the value is the root itself.
        if (frames_.empty()) return Slot{};
        Frame& frame = frames_.back();
        if (!frame.array_form) {
            if (frame.pending == kSkipValue) return Slot{nullptr, true};
            // JSON grammar puts a key before each member value, so pending holds a field index
            // here.
            return Slot{&frame.schema->fields[static_cast<std::size_t>(frame.pending)], false};
        }
        // An array with more elements than fields is refused at the first extra one; too few show
        // only when the array closes.
        if (frame.next_element >= frame.schema->fields.size()) {
            fail("trailing characters");
            return std::nullopt;
        }
        return Slot{&frame.schema->fields[frame.next_element], false};
    }

    // The innermost record has its current field (or skipped value) complete.
    void field_done() {
        if (frames_.empty()) return;
        Frame& frame = frames_.back();
        if (frame.array_form) {
            ++frame.next_element;
        } else {
            frame.pending = kNoField;
        }
    }

    // Has to be used before field_done(), which moves the index on or clears it.
    StreamedField& current_field_value() {
        Frame& frame = frames_.back();
        std::size_t index = frame.array_form ? frame.next_element : static_cast<std::size_t>(frame.pending);
        return frame.value.fields[index];
    }

    // `found` is described only when the value is refused.
    template <typename Found>
    bool scalar(const Found& found, Scalar kind, string_t* text) {
        if (skip_depth_ > 0) return true;
        auto slot = next_slot();
        if (!slot) return false;
        if (slot->skip) {
            field_done();
            return true;
        }
        const FieldSchema* field = slot->field;
        // The root has to be an object or array, so a lone scalar is refused, null included.
        if (field == nullptr) return refuse(nlohmann::json(found), expectation(root_));
        // Nothing is stored, so the field keeps neither text nor record, just as if it were
        // absent.
        if (kind == Scalar::Null && is_optional(field->kind)) {
            field_done();
            return true;
        }
        if (kind == Scalar::String && is_text(field->kind)) {
            current_field_value().text = std::move(*text);
            field_done();
            return true;
        }
        // Null for a required text also ends up here and gives "invalid type: null, expected a
        // string". For the record kinds the schema's record pointer must be set.
        return refuse(nlohmann::json(found), is_text(field->kind) ? "a string" : expectation(*field->record));
    }

    bool start_compound(bool array) {
        if (skip_depth_ > 0) {
            // Nested brackets only raise the count. For an unknown member with the value {"y":
            // [1]} it goes 1, 2, back to 1 and then 0.
            ++skip_depth_;
            return true;
        }
        auto slot = next_slot();
        if (!slot) return false;
        if (slot->skip) {
            skip_depth_ = 1;
            return true;
        }
        // For text kinds this pointer may be null; the check that follows returns before it is
        // used.
        const RecordSchema* schema = slot->field == nullptr ? &root_ : slot->field->record;
        if (slot->field != nullptr && is_text(slot->field->kind)) {
            // The empty value only gives the message its wording, "sequence" or "map".
            return refuse(array ? nlohmann::json::array() : nlohmann::json::object(), "a string");
        }
        Frame frame{schema, array, std::vector<bool>(schema->fields.size(), false), StreamedRecord{}};
        frame.value.fields.resize(schema->fields.size());
        // The frame below keeps its pending index or element number, which end_compound() needs to
        // find where the finished record goes.
        frames_.push_back(std::move(frame));
        return true;
    }

    bool end_compound() {
        if (skip_depth_ > 0) {
            // Only the bracket that brings the count to 0 completes the skipped member; closing an
            // inner one must not move the record on.
            if (--skip_depth_ == 0) field_done();
            return true;
        }
        Frame& frame = frames_.back();
        const auto& fields = frame.schema->fields;
        if (frame.array_form) {
            // Optional fields get no allowance here: with three fields, an array of two is an
            // invalid length even if the last one is optional.
            if (frame.next_element < fields.size()) {
                return fail(fmt::format("invalid length {}, expected {}", frame.next_element,
                                        element_count(*frame.schema)));
            }
        } else {
            // Goes in declaration order, so with several fields missing the first declared one is
            // named.
            for (std::size_t i = 0; i < fields.size(); ++i) {
                if (!frame.given[i] && !is_optional(fields[i].kind)) {
                    return fail(fmt::format("missing field `{}`", fields[i].key));
                }
            }
        }
        // Moved out before the pop, which destroys the frame that holds it.
        StreamedRecord done = std::move(frame.value);
        frames_.pop_back();
        if (frames_.empty()) {
            result_ = std::move(done);
        } else {
            // With the inner frame gone, this addresses the field of the enclosing record that was
            // waiting for it.
            current_field_value().record = std::make_shared<StreamedRecord>(std::move(done));
            field_done();
        }
        return true;
    }

    const RecordSchema& root_;
    const TrackedText& text_;
    std::vector<Frame> frames_;
    // Number of open brackets within a skipped value; 0 means that values are being read.
    int skip_depth_ = 0;
    StreamedRecord result_;
    std::string error_;
};

}  // namespace

std::expected<StreamedRecord, std::string> read_streamed_record(std::string_view text,
                                                                const RecordSchema& schema) {
    // nlohmann would pass over a byte order mark; the texts read here are plain JSON, which has none.
    if (text.starts_with("\xEF\xBB\xBF"))
        return std::unexpected(std::string("expected value at line 1 column 1"));
    // Declared before the handler, which refers to it for positions in error messages.
    TrackedText tracked(text);
    RecordSax sax(schema, tracked);
    auto parsed = tracked.sax_parse(sax);
    // There are two ways to fail: the tracked parse may return an error of its own, or it may
    // answer false, in which case the handler holds the message.
    if (!parsed) return std::unexpected("malformed JSON: " + parsed.error());
    if (!*parsed) return std::unexpected(sax.error());
    return sax.take_result();
}

}  // namespace vq::app::json
