#include "framework/ipc/reply_envelope.h"

namespace vq::fw {

namespace {

std::string dump(const nlohmann::json& value) {
    return value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

struct EnvelopeWriter {
    std::uint64_t ticket;
    std::string operator()(const nlohmann::json& value) const {
        return dump(nlohmann::json{{"value", value}});
    }
    std::string operator()(const std::vector<std::uint8_t>&) const {
        return dump(nlohmann::json{{"bytesTicket", ticket}});
    }
    std::string operator()(const ReplyError& error) const {
        return dump(nlohmann::json{{"error", error.message}});
    }
};

}  // namespace

std::string reply_envelope(const Reply& reply, std::uint64_t bytes_ticket) {
    return std::visit(EnvelopeWriter{bytes_ticket}, reply);
}

}  // namespace vq::fw
