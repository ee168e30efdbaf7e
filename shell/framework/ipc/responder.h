#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <variant>
#include <vector>

namespace vq::fw {

struct ReplyError {
    std::string message;
};

// What goes back to the page: a JSON value, raw bytes, or an error value. Values keep their
// members in the order they were built in, as the commands document their records.
using Reply = std::variant<nlohmann::ordered_json, std::vector<std::uint8_t>, ReplyError>;

// Receives the one reply of a call. The bridge's sinks move it to the main loop
// themselves, so a sink may be called from any thread.
using ReplySink = std::function<void(Reply)>;

// Answers one command call exactly once, from any thread. Copies share the call:
// the first answer wins and later ones are ignored. A call that is dropped without
// an answer is rejected, so the page's promise never hangs.
class Responder {
  public:
    Responder(std::string command, ReplySink sink);

    void resolve(nlohmann::ordered_json value) const;
    void resolve_bytes(std::vector<std::uint8_t> bytes) const;
    void reject(std::string message) const;
    [[nodiscard]] bool answered() const;

  private:
    struct Shared;
    void send(Reply reply) const;
    std::shared_ptr<Shared> shared_;
};

}  // namespace vq::fw
