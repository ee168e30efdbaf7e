#pragma once

#include <cstddef>
#include <nlohmann/json.hpp>
#include <string>

namespace vq::fw {

// The event handler nlohmann::json::sax_parse needs to build a value, for
// readers that check the text as it is read: a reader derives from it and
// hides the events it checks (start_object, key, end_array, parse_error, ...),
// passing them on to dom_ when they pass.
class DomBuildingSax {
  public:
    using number_integer_t = nlohmann::json::number_integer_t;
    using number_unsigned_t = nlohmann::json::number_unsigned_t;
    using number_float_t = nlohmann::json::number_float_t;
    using string_t = nlohmann::json::string_t;
    using binary_t = nlohmann::json::binary_t;

    explicit DomBuildingSax(nlohmann::json& root) : dom_(root, /*allow_exceptions=*/false) {}

    bool null() { return dom_.null(); }
    bool boolean(bool value) { return dom_.boolean(value); }
    bool number_integer(number_integer_t value) { return dom_.number_integer(value); }
    bool number_unsigned(number_unsigned_t value) { return dom_.number_unsigned(value); }
    bool number_float(number_float_t value, const string_t& text) { return dom_.number_float(value, text); }
    bool string(string_t& value) { return dom_.string(value); }
    bool binary(binary_t& value) { return dom_.binary(value); }
    bool start_object(std::size_t elements) { return dom_.start_object(elements); }
    bool key(string_t& name) { return dom_.key(name); }
    bool end_object() { return dom_.end_object(); }
    bool start_array(std::size_t elements) { return dom_.start_array(elements); }
    bool end_array() { return dom_.end_array(); }

  protected:
    nlohmann::detail::json_sax_dom_parser<nlohmann::json> dom_;
};

}  // namespace vq::fw
