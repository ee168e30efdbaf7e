#pragma once

#include <expected>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "framework/plugins/deep_link/scheme_registration.h"

namespace vq::fw::deep_link {

inline constexpr const char* kNewUrlEvent = "deep-link://new-url";

// The deep-link plugin: the configured schemes, their registration with the
// desktop, and the current-URL list (the URLs of the latest launch or hand-over).
class DeepLinkPlugin {
  public:
    // Sends an event with a JSON payload to every listener of the application.
    using Emitter = std::function<void(std::string_view event, const std::string& payload_json)>;

    // `launch_args` is this process's argument list; its deep links become the current URLs.
    DeepLinkPlugin(std::vector<std::string> schemes, const std::vector<std::string>& launch_args,
                   Emitter emit);

    [[nodiscard]] const std::vector<std::string>& schemes() const { return schemes_; }

    // Registers every configured scheme for the running executable in the user's folders.
    [[nodiscard]] std::expected<void, std::string> register_all() const;
    [[nodiscard]] std::expected<void, std::string> register_all(const std::filesystem::path& program,
                                                                const RegistrationPaths& paths) const;

    // The current URLs, or nullopt when there are none.
    [[nodiscard]] std::optional<std::vector<std::string>> current_urls() const;

    // Replaces the current URLs, then emits "deep-link://new-url" with them as a
    // JSON array (outside the lock, so listeners may read them back).
    void deliver(std::vector<std::string> urls);

  private:
    std::vector<std::string> schemes_;
    Emitter emit_;
    mutable std::mutex mutex_;
    std::vector<std::string> current_;
};

}  // namespace vq::fw::deep_link
