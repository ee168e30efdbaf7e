#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "framework/app/plugin.h"
#include "framework/plugins/single_instance/single_instance.h"

namespace vq::fw {

// Runs on the running instance's main thread with a later launch's argument list
// (program path first) and working directory.
using SecondInstanceHandler =
    std::function<void(AppHandle& app, std::vector<std::string> args, std::string cwd)>;

// "single-instance": at initialisation either becomes the one running instance or
// hands `launch_args` and the working directory over to it, runs the clean-up
// hooks and ends the process with exit code 0, before setup and before any
// window. `guard` is shared so that the updater can release the socket before a
// restart. When the hand-over machinery itself fails the launch goes on alone
// rather than not at all.
[[nodiscard]] std::unique_ptr<Plugin> make_single_instance_plugin(
    std::shared_ptr<single_instance::SingleInstancePlugin> guard, std::vector<std::string> launch_args,
    SecondInstanceHandler on_second_instance);

}  // namespace vq::fw
