/*
 * Collects the options for a server start from the application's managed states; a missing state
 * does not stop it.
 */
#include "app/dispatch/backend_start_options.h"

#include "app/state/connection_state.h"
#include "app/state/connection_store.h"
#include "framework/plugins/store/store.h"

namespace vq::app::dispatch {

commands::backend::BackendStartOptions backend_start_options(const fw::AppHandle& app) {
    commands::backend::BackendStartOptions options;
    if (auto connection = app.state<state::AppConnectionState>()) {
        options.connection_mode = std::string(state::connection_mode_text(connection->snapshot().mode));
    } else {
        // The failure travels inside the options as an error, leaving its handling to the code
        // that uses them.
        options.connection_mode = std::unexpected(std::string("the connection state is not managed"));
    }
    // Without a store registry the switch keeps its default.
    if (auto stores = app.state<fw::StoreRegistry>()) {
        options.login_agreement_enabled = state::read_login_agreement_enabled(*stores);
    }
    return options;
}

}  // namespace vq::app::dispatch
