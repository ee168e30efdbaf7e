#pragma once

// An application handle without windows or display, with the settings store in a temporary folder, for
// calling commands the way the page's calls reach them.

#include <chrono>
#include <future>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <span>
#include <string>
#include <thread>

#include "app/commands/updater/update_runtime.h"
#include "app/dispatch/command_call.h"
#include "app/invoke_handler.h"
#include "app/state/connection_state.h"
#include "framework/app/app_core.h"
#include "framework/ipc/command_router.h"
#include "framework/plugins/store/store.h"
#include "test_support.h"

namespace vq::app::dispatch::testing {

class DispatchHarness {
  public:
    DispatchHarness() {
        fw::Context context;
        context.package.version = "3.3.0";
        context.data_dir = data_.path();
        std::unordered_map<std::type_index, std::shared_ptr<void>> states;
        stores_ = std::make_shared<fw::StoreRegistry>(data_.path());
        states[std::type_index(typeid(fw::StoreRegistry))] = stores_;
        states[std::type_index(typeid(state::AppConnectionState))] =
            std::make_shared<state::AppConnectionState>();
        // An endpoint nobody answers: a check that reached the network would fail, not hang.
        auto updates = std::make_shared<commands::updater::UpdateRuntime>();
        updates->config.endpoint = "http://127.0.0.1:9/latest.json";
        updates->config.current_version = "3.3.0";
        states[std::type_index(typeid(commands::updater::UpdateRuntime))] = updates;
        core_ = std::make_shared<fw::AppCore>(std::move(context), std::vector<std::unique_ptr<fw::Plugin>>{},
                                              std::move(states));
    }

    // Tasks of async calls hold the application until they end; the last holder must not be a worker,
    // which would join itself when the runtime goes.
    ~DispatchHarness() {
        while (core_.use_count() > 1) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    DispatchHarness(const DispatchHarness&) = delete;
    DispatchHarness& operator=(const DispatchHarness&) = delete;

    [[nodiscard]] fw::AppHandle app() const { return fw::AppHandle(core_); }
    [[nodiscard]] fw::StoreRegistry& stores() const { return *stores_; }

    // Sends the call through the framework's router, as a page's call travels, with the given bodies.
    [[nodiscard]] std::future<fw::Reply> send(const std::string& command, nlohmann::json args,
                                              std::span<const NamedBody> bodies = command_bodies()) const {
        auto promise = std::make_shared<std::promise<fw::Reply>>();
        auto reply = promise->get_future();
        fw::CommandRouter router;
        router.app_call = [this, bodies](fw::Invocation& call, const fw::Responder& responder) {
            auto handle = app();
            return dispatch_command(handle, call, responder, bodies);
        };
        fw::Invocation call;
        call.command = command;
        call.args = std::move(args);
        call.window_label = "main";
        call.url = "tauri://localhost/";
        router.route(std::move(call), fw::Responder(command, [promise](fw::Reply answer) {
                         promise->set_value(std::move(answer));
                     }));
        return reply;
    }

    // The answer as the page's envelope would carry it: the value's JSON text, or "error: <text>".
    [[nodiscard]] std::string call(const std::string& command,
                                   nlohmann::json args = nlohmann::json::object()) const {
        auto reply = send(command, std::move(args));
        if (reply.wait_for(std::chrono::seconds(30)) != std::future_status::ready) return "<no answer>";
        return describe(reply.get());
    }

    static std::string describe(const fw::Reply& reply) {
        if (auto* value = std::get_if<nlohmann::ordered_json>(&reply)) return value->dump();
        if (auto* error = std::get_if<fw::ReplyError>(&reply)) return "error: " + error->message;
        return "<bytes>";
    }

  private:
    vq::testing::TempDir data_;
    std::shared_ptr<fw::StoreRegistry> stores_;
    std::shared_ptr<fw::AppCore> core_;
};

}  // namespace vq::app::dispatch::testing
