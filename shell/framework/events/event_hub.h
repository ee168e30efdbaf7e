#pragma once

#include <cstdint>
#include <expected>
#include <functional>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vq::fw {

// Whom a page listener wants to hear from: every emit, or only emits aimed at a label.
struct EventTarget {
    enum class Kind { Any, AnyLabel };
    Kind kind = Kind::Any;
    std::string label;
};

// {"kind":"Any"}, {"kind":"AnyLabel","label":L} or a bare label text.
[[nodiscard]] std::expected<EventTarget, std::string> parse_event_target(const nlohmann::json& value);

// Event names are alphanumeric plus "-", "/", ":" and "_".
[[nodiscard]] bool is_valid_event_name(std::string_view name);
inline constexpr const char* kInvalidEventNameText =
    "Event name must include only alphanumeric characters, `-`, `/`, `:` and `_`.";

using NativeListener = std::function<void(const nlohmann::json& payload)>;

// One page callback to run: the listener's event id and the page's callback id.
struct PageDelivery {
    std::uint64_t event_id;
    std::uint64_t handler_id;
};

// Who listens to what, for pages (by window label) and native code. Thread-safe;
// delivering is the caller's job, on the main loop.
class EventHub {
  public:
    std::uint64_t listen_page(std::string window_label, std::string event, EventTarget target,
                              std::uint64_t handler_id);
    void unlisten_page(std::string_view window_label, std::string_view event, std::uint64_t event_id);
    // A window's page went away (new document or closed window): its listeners go too.
    void forget_window(std::string_view window_label);

    std::uint64_t listen_native(std::string event, NativeListener listener);
    void unlisten_native(std::uint64_t id);

    // Page callbacks per window label for an emit to everyone (no label) or to one label.
    [[nodiscard]] std::map<std::string, std::vector<PageDelivery>> page_deliveries(
        std::string_view event, const std::optional<std::string>& to_label) const;
    [[nodiscard]] std::vector<NativeListener> native_listeners(std::string_view event) const;

  private:
    struct PageListener {
        std::string window_label;
        std::string event;
        EventTarget target;
        std::uint64_t event_id;
        std::uint64_t handler_id;
    };
    struct NativeEntry {
        std::string event;
        NativeListener listener;
    };

    mutable std::mutex mutex_;
    std::uint64_t next_id_ = 1;
    std::vector<PageListener> page_;
    std::map<std::uint64_t, NativeEntry> native_;
};

}  // namespace vq::fw
