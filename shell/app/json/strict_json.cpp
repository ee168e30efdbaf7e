#include "app/json/strict_json.h"

#include <algorithm>
#include <iterator>
#include <set>
#include <vector>

namespace vq::app::json {
namespace {

// nlohmann's SAX callbacks carry no position; reading through this iterator
// tells how far the lexer has got, which is enough to place a duplicate member.
class TrackingIterator {
  public:
    using iterator_category = std::input_iterator_tag;
    using value_type = char;
    using difference_type = std::ptrdiff_t;
    using pointer = const char*;
    using reference = const char&;

    TrackingIterator(const char* at, const char** furthest) : at_(at), furthest_(furthest) {}

    reference operator*() const { return *at_; }
    TrackingIterator& operator++() {
        ++at_;
        if (at_ > *furthest_) *furthest_ = at_;
        return *this;
    }
    TrackingIterator operator++(int) {
        TrackingIterator before = *this;
        ++*this;
        return before;
    }
    bool operator==(const TrackingIterator& other) const { return at_ == other.at_; }

  private:
    const char* at_;
    const char** furthest_;
};

// "line L, column C" of the last character read, both counted from 1.
std::string position_of_last_read(std::string_view text, std::size_t consumed) {
    std::size_t last = consumed == 0 ? 0 : consumed - 1;
    std::string_view before = text.substr(0, last);
    std::size_t line = 1 + static_cast<std::size_t>(std::count(before.begin(), before.end(), '\n'));
    std::size_t newline = before.rfind('\n');
    std::size_t column = newline == std::string_view::npos ? last + 1 : last - newline;
    return "line " + std::to_string(line) + ", column " + std::to_string(column);
}

// nlohmann prefixes its messages with an exception id that means nothing to a reader.
std::string without_exception_id(std::string message) {
    if (message.starts_with("[json.exception.")) {
        auto end = message.find("] ");
        if (end != std::string::npos) message.erase(0, end + 2);
    }
    return message;
}

class StrictSax {
  public:
    using number_integer_t = nlohmann::json::number_integer_t;
    using number_unsigned_t = nlohmann::json::number_unsigned_t;
    using number_float_t = nlohmann::json::number_float_t;
    using string_t = nlohmann::json::string_t;
    using binary_t = nlohmann::json::binary_t;

    StrictSax(nlohmann::json& root, std::string_view text, const char** furthest)
        : dom_(root, /*allow_exceptions=*/false), text_(text), furthest_(furthest) {}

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
            error_ = "duplicate member `" + name + "` at " + here();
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
            error_ = "nesting deeper than " + std::to_string(kMaxStrictJsonDepth) + " levels at " + here();
            return false;
        }
        return true;
    }
    [[nodiscard]] std::string here() const {
        return position_of_last_read(text_, static_cast<std::size_t>(*furthest_ - text_.data()));
    }

    nlohmann::detail::json_sax_dom_parser<nlohmann::json> dom_;
    std::string_view text_;
    const char** furthest_;
    std::vector<std::set<std::string>> member_names_;
    std::size_t depth_ = 0;
    std::string error_;
};

}  // namespace

std::expected<nlohmann::json, std::string> parse_strict(std::string_view text) {
    nlohmann::json root;
    const char* furthest = text.data();
    StrictSax sax(root, text, &furthest);
    bool parsed = false;
    try {
        parsed = nlohmann::json::sax_parse(TrackingIterator(text.data(), &furthest),
                                           TrackingIterator(text.data() + text.size(), &furthest), &sax,
                                           nlohmann::json::input_format_t::json, /*strict=*/true);
    } catch (const std::exception& error) {
        // The handler never throws; this only guards against allocation failure.
        return std::unexpected(without_exception_id(error.what()));
    }
    if (!parsed) return std::unexpected(sax.error().empty() ? std::string("invalid JSON") : sax.error());
    return root;
}

}  // namespace vq::app::json
