// The processing server, the local request proxy, the connection settings and the update mode.

#include <array>

#include "app/commands/backend/backend_commands.h"
#include "app/commands/connection/connection_commands.h"
#include "app/commands/connection/update_mode.h"
#include "app/commands/local_proxy/proxy.h"
#include "app/dispatch/backend_start_options.h"
#include "app/dispatch/command_call.h"
#include "app/state/connection_state.h"
#include "framework/plugins/store/store.h"

namespace vq::app::dispatch {
namespace {

using state::AppConnectionState;
using state::ServerConfig;

// The store registry (parameter `appHandle`), then the connection state (parameter `state`).
template <class Body>
void with_stores_and_state(CommandCall& c, Body&& body) {
    // The stores are asked for first, so the body runs only when both they and the connection
    // state are there. The lambdas hold `c` and `body` by reference, so nothing here may be kept
    // for use after the call returns.
    with_stores(c, [&](fw::StoreRegistry& stores) {
        with_managed<AppConnectionState>(c, "state",
                                         [&](AppConnectionState& connection) { body(stores, connection); });
    });
}

// The connection state is only checked for here, not passed on: without it the command is rejected
// before the server is started. The start itself works from options derived from the application
// handle.
void start_backend(CommandCall& c) {
    if (auto connection = managed<AppConnectionState>(c, "connectionState"); !connection) {
        return c.responder.reject(connection.error());
    }
    answer(c.responder, commands::backend::start_backend(backend_start_options(c.app)));
}

// Having no port is a normal answer, not an error: the page gets null. Both branches are wrapped
// in ordered_json because the conditional needs one common type for a number and a null.
void get_backend_port(CommandCall& c) {
    auto port = commands::backend::get_backend_port();
    c.responder.resolve(port ? nlohmann::ordered_json(*port) : nlohmann::ordered_json(nullptr));
}

// The input is the raw body of the call, not named arguments, so a call without one is rejected at
// once. A successful response goes back as bytes and not as JSON.
void proxy_local_pdf_request(CommandCall& c) {
    if (!c.call.body) return c.responder.reject(std::string(commands::local_proxy::kExpectedRawBody));
    auto response = commands::local_proxy::proxy_local_pdf_request(*c.call.body);
    response ? c.responder.resolve_bytes(std::move(*response)) : c.responder.reject(response.error());
}

// All three arguments are read and checked before set_connection_mode is called, so a bad one
// changes no setting. They are read in the order mode, serverConfig, lockConnectionMode, and the
// first failure is the one reported.
void set_connection_mode(CommandCall& c) {
    with_stores_and_state(c, [&](fw::StoreRegistry& stores, AppConnectionState& connection) {
        const auto args = c.args();
        auto mode_value = args.required("mode");
        if (!mode_value) return c.responder.reject(mode_value.error());
        // There are two steps because there are two kinds of error: `required` fails when the
        // argument cannot be had at all, while a value that is no known mode is reported through
        // args.invalid, which is given the argument's name.
        auto mode = state::connection_mode_from_value(*mode_value);
        if (!mode) return c.responder.reject(args.invalid("mode", mode.error()));
        // Stays empty when the page sends no server configuration, which is not an error at this
        // point. A configuration that is sent but cannot be read rejects the call; it is not
        // treated as absent.
        std::optional<ServerConfig> server;
        if (auto value = args.optional("serverConfig")) {
            auto read = state::server_config_from_value(*value);
            if (!read) return c.responder.reject(args.invalid("serverConfig", read.error()));
            server = std::move(*read);
        }
        auto lock = args.optional_bool("lockConnectionMode");
        // Tests whether the read failed, not whether the flag is false. A flag of false passes
        // this check and goes on through `*lock`.
        if (!lock) return c.responder.reject(lock.error());
        answer(c.responder,
               commands::connection::set_connection_mode(stores, connection, *mode, server, *lock));
    });
}

// Needs the stores but not the connection state, unlike set_connection_mode. The mode is checked
// in the same two steps, and nothing is written until it has been understood.
void set_update_mode(CommandCall& c) {
    with_stores(c, [&](fw::StoreRegistry& stores) {
        const auto args = c.args();
        auto value = args.required("mode");
        if (!value) return c.responder.reject(value.error());
        auto mode = commands::connection::update_mode_from_value(*value);
        if (!mode) return c.responder.reject(args.invalid("mode", mode.error()));
        answer(c.responder, commands::connection::set_update_mode(stores, *mode));
    });
}

}  // namespace

// The names must match the command table, because dispatch_command looks bodies up by them. Short
// bodies are written in their row; those that read arguments have functions of their own above.
void add_server_bodies(std::vector<NamedBody>& bodies) {
    bodies.push_back({"start_backend", start_backend});
    bodies.push_back({"get_backend_port", get_backend_port});
    bodies.push_back({"proxy_local_pdf_request", proxy_local_pdf_request});
    bodies.push_back(
        {"get_connection_config", [](CommandCall& c) {
             with_stores_and_state(c, [&](fw::StoreRegistry& stores, AppConnectionState& connection) {
                 // The result is unpacked by hand so that a configuration passes through to_json
                 // before it is resolved, while an error is rejected unchanged.
                 auto config = commands::connection::get_connection_config(stores, connection);
                 if (!config) return c.responder.reject(config.error());
                 c.responder.resolve(commands::connection::to_json(*config));
             });
         }});
    bodies.push_back({"set_connection_mode", set_connection_mode});
    bodies.push_back({"is_first_launch", [](CommandCall& c) {
                          with_stores(c, [&](fw::StoreRegistry& stores) {
                              answer(c.responder, commands::connection::is_first_launch(stores));
                          });
                      }});
    bodies.push_back({"reset_setup_completion", [](CommandCall& c) {
                          with_stores(c, [&](fw::StoreRegistry& stores) {
                              answer(c.responder, commands::connection::reset_setup_completion(stores));
                          });
                      }});
    bodies.push_back({"get_update_mode", [](CommandCall& c) {
                          with_stores(c, [&](fw::StoreRegistry& stores) {
                              // There is no error branch for the mode: whatever get_update_mode
                              // returns is converted and resolved. Only a failure to get the
                              // stores can keep this body from running.
                              c.responder.resolve(commands::connection::to_json(
                                  commands::connection::get_update_mode(stores)));
                          });
                      }});
    bodies.push_back({"set_update_mode", set_update_mode});
}

}  // namespace vq::app::dispatch
