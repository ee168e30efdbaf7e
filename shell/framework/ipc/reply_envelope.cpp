/*
 * Turns a reply into a JSON object with a single key, which tells the page what kind of answer it
 * got.
 */
#include "framework/ipc/reply_envelope.h"

#include <glib.h>

namespace vq::fw {

namespace {

std::string dump(const nlohmann::ordered_json& value) {
    // Invalid UTF-8 in a string becomes the replacement character; the default handler would throw
    // instead.
    return value.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

struct EnvelopeWriter {
    std::string operator()(const nlohmann::ordered_json& value) const {
        return dump(nlohmann::ordered_json{{"value", value}});
    }
    std::string operator()(const std::vector<std::uint8_t>& bytes) const {
        gchar* encoded = g_base64_encode(bytes.data(), bytes.size());
        // Base64 has no character that JSON must escape, so the text is joined by hand.
        std::string text = R"({"bytes":")";
        text += encoded;
        text += "\"}";
        g_free(encoded);
        return text;
    }
    std::string operator()(const ReplyError& error) const {
        return dump(nlohmann::ordered_json{{"error", error.message}});
    }
};

}  // namespace

std::string reply_envelope(const Reply& reply) {
    return std::visit(EnvelopeWriter{}, reply);
}

}  // namespace vq::fw
