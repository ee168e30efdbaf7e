#pragma once

#include <string>
#include <vector>

#include "framework/app/app_handle.h"

namespace vq::app {

// A later launch handed over `args` (its program path first) and its working
// directory; runs on the main thread. One URL argument of a configured deep-link
// scheme becomes the current deep link ("deep-link://new-url"); existing paths
// among the arguments, relative ones taken from `cwd`, go to the target window
// with "files-changed"; without files the target window is brought forward.
void on_second_instance(const fw::AppHandle& app, const std::vector<std::string>& args,
                        const std::string& cwd);

}  // namespace vq::app
