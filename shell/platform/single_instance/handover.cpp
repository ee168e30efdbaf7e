/*
 * Turns a launch's arguments and working directory into one line of JSON and back. Encoding
 * replaces bytes that are not UTF-8, so such arguments do not round-trip; decoding reports wrong
 * input as an error text instead of throwing.
 */
#include "platform/single_instance/handover.h"

#include <nlohmann/json.hpp>

namespace vq::platform::single_instance {

std::string encode_handover(const HandOver& handover) {
    // Arguments need not be valid UTF-8 (file names are bytes); replacing stray
    // bytes keeps the message encodable instead of throwing.
    return nlohmann::json{{"args", handover.args}, {"cwd", handover.cwd}}.dump(
        -1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::expected<HandOver, std::string> decode_handover(std::string_view text) {
    // The last argument turns exceptions off: bad syntax gives a discarded value, tested below.
    const auto json = nlohmann::json::parse(text, nullptr, false);
    if (json.is_discarded() || !json.is_object()) return std::unexpected("hand-over is not a JSON object");
    const auto args = json.find("args");
    const auto cwd = json.find("cwd");
    if (args == json.end() || !args->is_array()) return std::unexpected("hand-over has no argument list");
    if (cwd == json.end() || !cwd->is_string()) return std::unexpected("hand-over has no working directory");
    HandOver handover;
    for (const auto& arg : *args) {
        // Checked first because get<std::string>() throws on other types, such as the number in
        // [1].
        if (!arg.is_string()) return std::unexpected("hand-over argument is not a text");
        handover.args.push_back(arg.get<std::string>());
    }
    handover.cwd = cwd->get<std::string>();
    return handover;
}

}  // namespace vq::platform::single_instance
