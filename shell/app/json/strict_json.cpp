/*
 * Parses a JSON text into a tree through nlohmann's SAX events, refusing repeated member names and
 * excessive nesting as soon as they are read. parse_strict wraps the text in a TrackedText, whose
 * sax_parse drives StrictSax. The handlers here check their own rule first and then forward to the
 * inherited DOM builder, so a refused event never reaches the tree. Returning false stops the
 * parse, and the reason waits in error_ until parse_strict collects it.
 */
#include "app/json/strict_json.h"

#include <set>
#include <vector>

#include "app/json/tracked_text.h"
#include "framework/json/dom_sax.h"

namespace vq::app::json {
namespace {

// "line L, column C" of the last character read.
std::string describe(TextPosition position) {
    return "line " + std::to_string(position.line) + ", column " + std::to_string(position.column);
}

class StrictSax : public vq::fw::DomBuildingSax {
  public:
    StrictSax(nlohmann::json& root, const TrackedText& text, StrictJsonOptions options)
        : DomBuildingSax(root), text_(text), options_(options) {}

    bool start_object(std::size_t elements) {
        if (!enter()) return false;
        // Names are compared within one object only, so a nested or sibling object starts with an
        // empty set.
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
        // Objects and arrays share this one counter. With a limit of 128, the 128th open bracket
        // passes and the 129th is refused.
        if (++depth_ > kMaxStrictJsonDepth) {
            error_ = "nesting deeper than " + std::to_string(kMaxStrictJsonDepth) + " levels at " +
                     describe(text_.position());
            return false;
        }
        return true;
    }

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
    // A false answer means a handler stopped the parse; the fixed text covers a stop that left no
    // message.
    if (!*parsed) return std::unexpected(sax.error().empty() ? std::string("invalid JSON") : sax.error());
    return root;
}

}  // namespace vq::app::json
