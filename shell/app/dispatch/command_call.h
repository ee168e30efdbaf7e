#pragma once

#include <fmt/format.h>

#include <expected>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/commands/args.h"
#include "framework/app/app_handle.h"
#include "framework/ipc/invocation.h"
#include "framework/ipc/responder.h"
#include "framework/plugins/store/store.h"

namespace vq::app::dispatch {

// One call as a command body gets it; an asynchronous body's task owns it whole.
struct CommandCall {
    fw::AppHandle app;
    fw::Invocation call;
    fw::Responder responder;

    [[nodiscard]] commands::CommandArgs args() const { return {call.command, call.args}; }
};

// Extracts the call's arguments, runs the command and answers it exactly once.
using CommandBody = std::function<void(CommandCall&)>;

struct NamedBody {
    std::string_view name;
    CommandBody body;
};

// Sends a body's outcome: the value (null for none), or its error text.
inline void answer(const fw::Responder& responder, const std::expected<void, std::string>& outcome) {
    outcome ? responder.resolve(nullptr) : responder.reject(outcome.error());
}
template <class T>
void answer(const fw::Responder& responder, std::expected<T, std::string> outcome) {
    if (!outcome) return responder.reject(std::move(outcome.error()));
    responder.resolve(nlohmann::ordered_json(std::move(*outcome)));
}
template <class T>
void answer(const fw::Responder& responder, std::expected<std::optional<T>, std::string> outcome) {
    if (!outcome) return responder.reject(std::move(outcome.error()));
    responder.resolve(*outcome ? nlohmann::ordered_json(std::move(**outcome))
                               : nlohmann::ordered_json(nullptr));
}

// State the application manages, as the parameter `field` of the command takes it.
template <class T>
std::expected<std::shared_ptr<T>, std::string> managed(const CommandCall& command, std::string_view field) {
    if (auto state = command.app.state<T>()) return state;
    return std::unexpected(
        fmt::format("state not managed for field `{}` on command `{}`. You must call `.manage()` before "
                    "using this command",
                    field, command.call.command));
}

// Runs `body` with the managed state of type T (the command's parameter `field`), or answers why there
// is none.
template <class T, class Body>
void with_managed(CommandCall& command, std::string_view field, Body&& body) {
    auto state = managed<T>(command, field);
    if (!state) return command.responder.reject(state.error());
    body(**state);
}

// The store files, which commands reach through their parameter `appHandle`.
template <class Body>
void with_stores(CommandCall& command, Body&& body) {
    with_managed<fw::StoreRegistry>(command, "appHandle", std::forward<Body>(body));
}

// Each group adds the bodies of the commands it owns.
void add_shell_bodies(std::vector<NamedBody>& bodies);
void add_server_bodies(std::vector<NamedBody>& bodies);
void add_document_bodies(std::vector<NamedBody>& bodies);
void add_sign_in_bodies(std::vector<NamedBody>& bodies);
void add_desktop_bodies(std::vector<NamedBody>& bodies);
void add_update_bodies(std::vector<NamedBody>& bodies);

}  // namespace vq::app::dispatch
