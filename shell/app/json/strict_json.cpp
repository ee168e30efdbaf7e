#include "app/json/strict_json.h"

#include <set>
#include <vector>

#include "app/json/tracked_text.h"

namespace vq::app::json {
namespace {

// "line L, column C" of the last character read.
std::string describe(TextPosition position) {
    return "line " + std::to_string(position.line) + ", column " + std::to_string(position.column);
}

class StrictSax {
  public:
    using number_integer_t = nlohmann::json::number_integer_t;
    using number_unsigned_t = nlohmann::json::number_unsigned_t;
    using number_float_t = nlohmann::json::number_float_t;
    using string_t = nlohmann::json::string_t;
    using binary_t = nlohmann::json::binary_t;

    StrictSax(nlohmann::json& root, const TrackedText& text, StrictJsonOptions options)
        : dom_(root, /*allow_exceptions=*/false), text_(text), options_(options) {}

    bool null() { return dom_.null(); }
    bool boolean(bool value) { return dom_.boolean(value); }
    bool number_integer(number_integer_t value) { return dom_.number_integer(value); }
    bool number_unsigned(number_unsigned_t value) { return dom_.number_unsigned(value); }
    bool number_float(number_float_t value, const string_t& text) { return dom_.number_float(value, text); }
    bool string(string_t& value) { return dom_.string(value); }
    bool binary(binary_t& value) { return dom_.binary(value); }

    bool start_object(std::size_t elements) {
        if (!enter()) return false;
        member_names_.emplace_back();
        return dom_.start_object(elements);
    }
    bool key(string_t& name) {
        if (!member_names_.back().insert(name).second) {
            error_ = options_.duplicate_wording == DuplicateWording::Field
                         ? "duplicate field `" + name + "`"
                         : "duplicate member `" + name + "` at " + describe(text_.position());
            return false;
        }
        return dom_.key(name);
    }
    bool end_object() {
        member_names_.pop_back();
        --depth_;
        return dom_.end_object();
    }
    bool start_array(std::size_t elements) {
        if (!enter()) return false;
        return dom_.start_array(elements);
    }
    bool end_array() {
        --depth_;
        return dom_.end_array();
    }

    template <typename Exception>
    bool parse_error(std::size_t /*position*/, const std::string& /*last_token*/, const Exception& error) {
        error_ = without_exception_id(error.what());
        return false;
    }

    [[nodiscard]] const std::string& error() const { return error_; }

  private:
    bool enter() {
        if (++depth_ > kMaxStrictJsonDepth) {
            error_ = "nesting deeper than " + std::to_string(kMaxStrictJsonDepth) + " levels at " +
                     describe(text_.position());
            return false;
        }
        return true;
    }

    nlohmann::detail::json_sax_dom_parser<nlohmann::json> dom_;
    const TrackedText& text_;
    StrictJsonOptions options_;
    std::vector<std::set<std::string>> member_names_;
    std::size_t depth_ = 0;
    std::string error_;
};

}  // namespace

std::expected<nlohmann::json, std::string> parse_strict(std::string_view text, StrictJsonOptions options) {
    nlohmann::json root;
    TrackedText tracked(text);
    StrictSax sax(root, tracked, options);
    auto parsed = tracked.sax_parse(sax);
    if (!parsed) return std::unexpected(parsed.error());
    if (!*parsed) return std::unexpected(sax.error().empty() ? std::string("invalid JSON") : sax.error());
    return root;
}

}  // namespace vq::app::json
