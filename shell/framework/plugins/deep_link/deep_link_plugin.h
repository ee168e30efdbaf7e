#pragma once

#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "framework/app/plugin.h"
#include "framework/plugins/deep_link/deep_link.h"

namespace vq::fw {

// The deep-link service as the application reaches it (managed state). It is
// filled when the "deep-link" plugin initialises, because the schemes come from
// the context's configuration, which exists only then.
struct DeepLinkService {
    std::shared_ptr<deep_link::DeepLinkPlugin> links;
};

// "deep-link": reads its schemes from the configuration ({"desktop": {"schemes":
// [...]}}), takes the deep links among `launch_args` as its current URLs, and
// emits "deep-link://new-url" through the application.
[[nodiscard]] std::unique_ptr<Plugin> make_deep_link_plugin(std::shared_ptr<DeepLinkService> service,
                                                            std::vector<std::string> launch_args);

// The schemes of a deep-link configuration: "desktop" as an object or a list of
// objects, each with "schemes" as a text or a list of texts.
[[nodiscard]] std::vector<std::string> deep_link_schemes(const nlohmann::json& config);

}  // namespace vq::fw
