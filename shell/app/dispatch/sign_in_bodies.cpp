// Tokens, the signed-in user's information and the two sign-in flows.

#include "app/commands/auth/sign_in_commands.h"
#include "app/commands/auth/tokens.h"
#include "app/commands/auth/user_info.h"
#include "app/dispatch/command_call.h"
#include "framework/plugins/store/store.h"
#include "platform/credential_store/credential_store.h"

namespace vq::app::dispatch {
namespace {

namespace auth = commands::auth;

// Runs `body` with the token storage (parameter `appHandle`) or answers why it cannot.
template <class Body>
void with_tokens(CommandCall& c, Body&& body) {
    // Tokens need both the stores and the credential store, asked for in that order. The body gets
    // a TokenStorage built afresh for this call, and does not run when either part is missing.
    with_stores(c, [&](fw::StoreRegistry& stores) {
        with_managed<platform::CredentialStore>(c, "appHandle", [&](platform::CredentialStore& credentials) {
            body(auth::TokenStorage{stores, credentials});
        });
    });
}

// save_auth_token and save_refresh_token: the page argument `token`, then the save.
template <auto Save>
void save_token(CommandCall& c) {
    // The storage is obtained before the argument is read, so without it the page hears about the
    // storage even if `token` is bad too. `Save` is fixed at compile time, which makes each
    // instantiation a plain function that fits a row of the table.
    with_tokens(c, [&](auth::TokenStorage storage) {
        auto token = c.args().string("token");
        if (!token) return c.responder.reject(token.error());
        answer(c.responder, Save(storage, *token));
    });
}

// Serves the get and the clear rows alike: the operation takes the storage and no page argument,
// and its result goes straight to `answer`.
template <auto Operation>
void token_operation(CommandCall& c) {
    with_tokens(c, [&](auth::TokenStorage storage) { answer(c.responder, Operation(storage)); });
}

// Both arguments are read before anything is saved, so a bad `email` does not leave a new username
// behind. UserInfo is filled by position: username first, then email.
void save_user_info(CommandCall& c) {
    with_stores(c, [&](fw::StoreRegistry& stores) {
        const auto args = c.args();
        auto username = args.string("username");
        if (!username) return c.responder.reject(username.error());
        auto email = args.optional_string("email");
        if (!email) return c.responder.reject(email.error());
        answer(c.responder, auth::save_user_info(stores, auth::UserInfo{*username, *email}));
    });
}

void get_user_info(CommandCall& c) {
    with_stores(c, [&](fw::StoreRegistry& stores) {
        auto info = auth::get_user_info(stores);
        if (!info) return c.responder.reject(info.error());
        // Two layers are opened here: the outer one, checked above, says whether the read failed,
        // and the inner one whether there is a user at all. No user resolves to null and is not an
        // error.
        c.responder.resolve(*info ? auth::user_info_to_json(**info) : nlohmann::ordered_json(nullptr));
    });
}

// The wait for the browser may last two minutes: it gets a thread of its own, not a worker.
void start_oauth_login(CommandCall& c) {
    // The responder is captured by copy because `c` ends with the body, while the answer comes
    // later from the other thread. Capturing `c` by reference would leave the callback with a dead
    // object.
    auth::start_oauth_login_on_own_thread(c.call.args, [responder = c.responder](auth::CommandAnswer result) {
        answer(responder, std::move(result));
    });
}

}  // namespace

void add_sign_in_bodies(std::vector<NamedBody>& bodies) {
    bodies.push_back({"save_auth_token", save_token<auth::save_auth_token>});
    bodies.push_back({"get_auth_token", token_operation<auth::get_auth_token>});
    bodies.push_back({"clear_auth_token", token_operation<auth::clear_auth_token>});
    bodies.push_back({"save_refresh_token", save_token<auth::save_refresh_token>});
    bodies.push_back({"get_refresh_token", token_operation<auth::get_refresh_token>});
    bodies.push_back({"clear_refresh_token", token_operation<auth::clear_refresh_token>});
    bodies.push_back({"save_user_info", save_user_info});
    bodies.push_back({"get_user_info", get_user_info});
    bodies.push_back({"clear_user_info", [](CommandCall& c) {
                          with_stores(c, [&](fw::StoreRegistry& stores) {
                              answer(c.responder, auth::clear_user_info(stores));
                          });
                      }});
    // Runs login_command to its end on the thread the body was given, unlike start_oauth_login
    // below, which returns before its answer is known.
    bodies.push_back(
        {"login", [](CommandCall& c) { answer(c.responder, auth::login_command(c.call.args)); }});
    bodies.push_back({"start_oauth_login", start_oauth_login});
}

}  // namespace vq::app::dispatch
