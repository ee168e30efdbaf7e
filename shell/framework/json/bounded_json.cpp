/*
 * Builds a JSON value from the parser's events while counting open arrays and objects, so a text
 * that nests too deep is stopped in mid-read. Accepted events go on to the DOM builder; a handler
 * that returns false ends the parse, and the message it stored becomes the returned error.
 */
#include "framework/json/bounded_json.h"

#include "framework/json/dom_sax.h"

namespace vq::fw {
namespace {

// The base class has no virtual methods: sax_parse is a template that calls the handler by its own
// type, so it must be given a BoundedSax for the methods here to take effect.
class BoundedSax : public DomBuildingSax {
  public:
    BoundedSax(nlohmann::json& root, const JsonMemberObserver& observer)
        : DomBuildingSax(root), observer_(observer) {}

    bool start_object(std::size_t elements) { return enter() && dom_.start_object(elements); }
    bool key(string_t& name) {
        if (observer_) observer_(depth_, name);
        return dom_.key(name);
    }
    bool end_object() {
        --depth_;
        return dom_.end_object();
    }
    bool start_array(std::size_t elements) { return enter() && dom_.start_array(elements); }
    bool end_array() {
        --depth_;
        return dom_.end_array();
    }
    template <typename Exception>
    bool parse_error(std::size_t /*position*/, const std::string& /*last_token*/, const Exception& error) {
        error_ = error.what();
        return false;
    }

    [[nodiscard]] const std::string& error() const { return error_; }

  private:
    // Counts first, then compares: level 128 passes and level 129 is refused before dom_ hears of
    // it. The matching end event takes the level off again.
    bool enter() {
        if (++depth_ <= kMaxJsonNesting) return true;
        error_ = "nesting deeper than " + std::to_string(kMaxJsonNesting) + " levels";
        return false;
    }

    // A reference, so the observer must outlive the parse; parse_json_bounded's own parameter
    // does.
    const JsonMemberObserver& observer_;
    std::size_t depth_ = 0;
    std::string error_;
};

}  // namespace

std::expected<nlohmann::json, std::string> parse_json_bounded(std::string_view text,
                                                              const JsonMemberObserver& observer) {
    nlohmann::json root;
    BoundedSax sax(root, observer);
    if (!nlohmann::json::sax_parse(text, &sax, nlohmann::json::input_format_t::json, /*strict=*/true)) {
        return std::unexpected(sax.error().empty() ? std::string("invalid JSON") : sax.error());
    }
    return root;
}

}  // namespace vq::fw
