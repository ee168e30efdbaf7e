/*
 * Checks how an event hub picks the listeners an event reaches, and how it parses targets and
 * names. The hub tests register listeners with handler ids chosen by hand, then read back through
 * handler_ids which of them an emit would reach per window label. No page is involved: the hub
 * only reports deliveries, and the native listeners it returns are called by the test itself.
 */
#include "framework/events/event_hub.h"

#include <gtest/gtest.h>

namespace vq::fw {
namespace {

using Deliveries = std::map<std::string, std::vector<std::uint64_t>>;

// A label enters the result only with its first delivery, so a window whose list is empty compares
// equal to a window that is absent.
Deliveries handler_ids(const EventHub& hub, std::string_view event, std::optional<std::string> to) {
    Deliveries out;
    for (const auto& [label, list] : hub.page_deliveries(event, to)) {
        for (const auto& delivery : list) out[label].push_back(delivery.handler_id);
    }
    return out;
}

TEST(EventHub, EmitsReachListenersByTarget) {
    EventHub hub;
    hub.listen_page("main", "files-changed", EventTarget{}, 1);
    hub.listen_page("main-2", "files-changed", EventTarget{}, 2);
    // Listener 3 lives in "main" but is aimed at "main-2". Only the emit without a label reaches
    // it: one to "main-2" needs a listener in that window, and one to "main" does not match its
    // target.
    hub.listen_page("main", "files-changed", EventTarget{EventTarget::Kind::AnyLabel, "main-2"}, 3);
    hub.listen_page("main-2", "other", EventTarget{}, 4);

    EXPECT_EQ(handler_ids(hub, "files-changed", std::nullopt),
              (Deliveries{{"main", {1, 3}}, {"main-2", {2}}}));
    EXPECT_EQ(handler_ids(hub, "files-changed", "main-2"), (Deliveries{{"main-2", {2}}}));
    EXPECT_EQ(handler_ids(hub, "files-changed", "main"), (Deliveries{{"main", {1}}}));
    EXPECT_EQ(handler_ids(hub, "nothing", std::nullopt), Deliveries{});
}

TEST(EventHub, UnlistenAndForgettingAWindowStopDelivery) {
    EventHub hub;
    const auto first = hub.listen_page("main", "ping", EventTarget{}, 1);
    hub.listen_page("main", "ping", EventTarget{}, 2);
    hub.listen_page("main-2", "ping", EventTarget{}, 3);

    hub.unlisten_page("main-2", "ping", first);  // another window's id changes nothing
    hub.unlisten_page("main", "pong", first);    // nor does another event's
    EXPECT_EQ(handler_ids(hub, "ping", std::nullopt), (Deliveries{{"main", {1, 2}}, {"main-2", {3}}}));
    hub.unlisten_page("main", "ping", first);
    EXPECT_EQ(handler_ids(hub, "ping", std::nullopt), (Deliveries{{"main", {2}}, {"main-2", {3}}}));
    hub.forget_window("main");
    EXPECT_EQ(handler_ids(hub, "ping", std::nullopt), (Deliveries{{"main-2", {3}}}));

    int calls = 0;
    const auto native = hub.listen_native("ping", [&](const nlohmann::json&) { ++calls; });
    // The hub hands out the callables and the caller runs them. The nullptr becomes a JSON null
    // payload.
    for (const auto& listener : hub.native_listeners("ping")) listener(nullptr);
    hub.unlisten_native(native);
    EXPECT_TRUE(hub.native_listeners("ping").empty());
    EXPECT_EQ(calls, 1);
}

TEST(EventHub, TargetsAndNamesAreChecked) {
    EXPECT_EQ(parse_event_target(nlohmann::json{{"kind", "Any"}})->kind, EventTarget::Kind::Any);
    auto aimed = parse_event_target(nlohmann::json{{"kind", "AnyLabel"}, {"label", "main-3"}});
    ASSERT_TRUE(aimed.has_value());
    EXPECT_EQ(aimed->label, "main-3");
    EXPECT_EQ(parse_event_target("main")->label, "main");
    EXPECT_FALSE(parse_event_target(nlohmann::json{{"kind", "AnyLabel"}}).has_value());
    EXPECT_FALSE(parse_event_target(nlohmann::json{{"kind", "Elsewhere"}, {"label", "x"}}).has_value());
    EXPECT_FALSE(parse_event_target(42).has_value());

    for (const char* good : {"files-changed", "deep-link://new-url", "tauri://resize", "a_b:c"}) {
        EXPECT_TRUE(is_valid_event_name(good)) << good;
    }
    for (const char* bad : {"", "has space", "quote'", "semi;colon", "dot.name"}) {
        EXPECT_FALSE(is_valid_event_name(bad)) << bad;
    }
}

}  // namespace
}  // namespace vq::fw
