/*
 * Keeps the register of event listeners, for pages and for native code, and works out who should
 * hear an emit. It runs no listener itself: the two query methods return copies made under the
 * mutex, and the caller delivers from those after the lock is released. Page and native listeners
 * live in separate containers but draw their ids from one counter.
 */
#include "framework/events/event_hub.h"

#include <algorithm>
#include <cctype>

namespace vq::fw {

// A missing target (null) means every emit. For the kind "Any" a label is neither needed nor read;
// the other accepted kinds require one. Unknown kinds are reported by name, but only after the
// label check has passed.
std::expected<EventTarget, std::string> parse_event_target(const nlohmann::json& value) {
    if (value.is_null()) return EventTarget{};
    if (value.is_string()) return EventTarget{EventTarget::Kind::AnyLabel, value.get<std::string>()};
    if (!value.is_object()) return std::unexpected("invalid event target: expected an object");
    auto kind = value.find("kind");
    if (kind == value.end() || !kind->is_string())
        return std::unexpected("invalid event target: missing `kind`");
    if (*kind == "Any") return EventTarget{};
    auto label = value.find("label");
    if (label == value.end() || !label->is_string()) {
        return std::unexpected("invalid event target: missing `label`");
    }
    // Window, webview and webview-window targets all name a label here: every window has one web view.
    if (*kind == "AnyLabel" || *kind == "Window" || *kind == "Webview" || *kind == "WebviewWindow") {
        return EventTarget{EventTarget::Kind::AnyLabel, label->get<std::string>()};
    }
    return std::unexpected("invalid event target kind: " + kind->get<std::string>());
}

bool is_valid_event_name(std::string_view name) {
    // An empty name is refused explicitly, since all_of is true for an empty range. Taking the
    // characters as unsigned char matters because isalnum is undefined for negative values.
    return !name.empty() && std::all_of(name.begin(), name.end(), [](unsigned char c) {
        return std::isalnum(c) || c == '-' || c == '/' || c == ':' || c == '_';
    });
}

// Nothing is merged: registering the same handler twice yields two ids and two deliveries per
// emit.
std::uint64_t EventHub::listen_page(std::string window_label, std::string event, EventTarget target,
                                    std::uint64_t handler_id) {
    std::lock_guard lock(mutex_);
    auto id = next_id_++;
    page_.push_back({std::move(window_label), std::move(event), std::move(target), id, handler_id});
    return id;
}

void EventHub::unlisten_page(std::string_view window_label, std::string_view event, std::uint64_t event_id) {
    std::lock_guard lock(mutex_);
    std::erase_if(page_, [&](const PageListener& listener) {
        // Id, event and window must all match. An id given with another window's label or another
        // event's name removes nothing and raises no error.
        return listener.event_id == event_id && listener.event == event &&
               listener.window_label == window_label;
    });
}

void EventHub::forget_window(std::string_view window_label) {
    std::lock_guard lock(mutex_);
    std::erase_if(page_, [&](const PageListener& listener) { return listener.window_label == window_label; });
}

std::uint64_t EventHub::listen_native(std::string event, NativeListener listener) {
    std::lock_guard lock(mutex_);
    auto id = next_id_++;
    native_.emplace(id, NativeEntry{std::move(event), std::move(listener)});
    return id;
}

void EventHub::unlisten_native(std::uint64_t id) {
    std::lock_guard lock(mutex_);
    native_.erase(id);
}

// Windows without a matching listener get no entry, so an empty map means no page has to be
// called. Within a window, deliveries keep the order of registration.
std::map<std::string, std::vector<PageDelivery>> EventHub::page_deliveries(
    std::string_view event, const std::optional<std::string>& to_label) const {
    std::map<std::string, std::vector<PageDelivery>> deliveries;
    std::lock_guard lock(mutex_);
    for (const auto& listener : page_) {
        if (listener.event != event) continue;
        // Without a label this block is skipped, and listeners of the event are included whatever
        // target they asked for.
        if (to_label) {
            // An aimed emit reaches only the named window, and there only listeners
            // that take everything or that asked for that label.
            if (listener.window_label != *to_label) continue;
            if (listener.target.kind == EventTarget::Kind::AnyLabel && listener.target.label != *to_label)
                continue;
        }
        deliveries[listener.window_label].push_back({listener.event_id, listener.handler_id});
    }
    return deliveries;
}

// Returns copies in ascending id order, which is registration order. Since the mutex is free again
// when the caller runs them, a listener may itself add or remove listeners without deadlocking.
// One removed after the copy was made is still in the returned list.
std::vector<NativeListener> EventHub::native_listeners(std::string_view event) const {
    std::vector<NativeListener> listeners;
    std::lock_guard lock(mutex_);
    for (const auto& [id, entry] : native_) {
        if (entry.event == event) listeners.push_back(entry.listener);
    }
    return listeners;
}

}  // namespace vq::fw
