#pragma once

#include <cstddef>
#include <expected>
#include <iterator>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "app/json/text_position.h"

namespace vq::app::json {

// A JSON text fed to nlohmann's SAX parser through an iterator that remembers how
// far the lexer has read. nlohmann's SAX callbacks carry no position; this is what
// lets a handler say where reading stopped.
class TrackedText {
  public:
    explicit TrackedText(std::string_view text) : text_(text), furthest_(text.data()) {}
    TrackedText(const TrackedText&) = delete;
    TrackedText& operator=(const TrackedText&) = delete;

    // Reads the whole text as one JSON value (white space after it at most) into
    // `sax`. Answers what sax_parse answers; an exception (only allocation failure
    // can throw, the handlers never do) becomes its message.
    template <typename Sax>
    [[nodiscard]] std::expected<bool, std::string> sax_parse(Sax& sax) {
        try {
            return nlohmann::json::sax_parse(Iterator(text_.data(), &furthest_),
                                             Iterator(text_.data() + text_.size(), &furthest_), &sax,
                                             nlohmann::json::input_format_t::json, /*strict=*/true);
        } catch (const std::exception& error) {
            return std::unexpected(without_exception_id(error.what()));
        }
    }

    [[nodiscard]] std::string_view text() const { return text_; }
    [[nodiscard]] TextPosition position() const {
        return position_after(text_, static_cast<std::size_t>(furthest_ - text_.data()));
    }

  private:
    class Iterator {
      public:
        using iterator_category = std::input_iterator_tag;
        using value_type = char;
        using difference_type = std::ptrdiff_t;
        using pointer = const char*;
        using reference = const char&;

        Iterator(const char* at, const char** furthest) : at_(at), furthest_(furthest) {}

        reference operator*() const { return *at_; }
        Iterator& operator++() {
            ++at_;
            if (at_ > *furthest_) *furthest_ = at_;
            return *this;
        }
        Iterator operator++(int) {
            Iterator before = *this;
            ++*this;
            return before;
        }
        bool operator==(const Iterator& other) const { return at_ == other.at_; }

      private:
        const char* at_;
        const char** furthest_;
    };

    std::string_view text_;
    const char* furthest_;
};

}  // namespace vq::app::json
