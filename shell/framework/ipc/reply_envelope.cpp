#include "framework/ipc/reply_envelope.h"

namespace vq::fw {

namespace {

std::string dump(const nlohmann::ordered_json& value) {
    return value.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

struct EnvelopeWriter {
    std::uint64_t ticket;
    std::string operator()(const nlohmann::ordered_json& value) const {
        return dump(nlohmann::ordered_json{{"value", value}});
    }
    std::string operator()(const std::vector<std::uint8_t>&) const {
        return dump(nlohmann::ordered_json{{"bytesTicket", ticket}});
    }
    std::string operator()(const ReplyError& error) const {
        return dump(nlohmann::ordered_json{{"error", error.message}});
    }
};

}  // namespace

std::string reply_envelope(const Reply& reply, std::uint64_t bytes_ticket) {
    return std::visit(EnvelopeWriter{bytes_ticket}, reply);
}

}  // namespace vq::fw
