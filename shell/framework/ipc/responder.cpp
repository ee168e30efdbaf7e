/*
 * Gives each call one answer. Copies of a Responder point to one Shared, whose flag lets the first
 * answer through; when the last copy goes unanswered, the destructor of Shared sends a rejection.
 */
#include "framework/ipc/responder.h"

#include <fmt/format.h>

namespace vq::fw {

struct Responder::Shared {
    std::string command;
    ReplySink sink;
    std::atomic<bool> answered{false};

    ~Shared() {
        if (!answered.exchange(true) && sink)
            sink(ReplyError{fmt::format("Command {} was not answered", command)});
    }
};

Responder::Responder(std::string command, ReplySink sink) : shared_(std::make_shared<Shared>()) {
    shared_->command = std::move(command);
    shared_->sink = std::move(sink);
}

void Responder::resolve(nlohmann::ordered_json value) const {
    send(std::move(value));
}

void Responder::resolve_bytes(std::vector<std::uint8_t> bytes) const {
    send(std::move(bytes));
}

void Responder::reject(std::string message) const {
    send(ReplyError{std::move(message)});
}

bool Responder::answered() const {
    // The flag is set before the sink runs, so true does not mean the reply has arrived.
    return shared_->answered.load();
}

void Responder::send(Reply reply) const {
    // Reads and sets the flag in one step, so of two threads answering together only one goes on.
    if (shared_->answered.exchange(true)) return;
    if (shared_->sink) shared_->sink(std::move(reply));
}

}  // namespace vq::fw
