#pragma once

#include <memory>
#include <string>
#include <vector>

#include "framework/app/app_handle.h"
#include "framework/plugins/store/store.h"

namespace vq::app::handed_over {

// Store file, in the framework's per-application data folder, of the files
// handed over to the pages, so that a file opened in an earlier run can be read
// again after a restart.
inline constexpr const char* kStoreFile = "handed-over-files.json";
// The most recent files kept in it.
inline constexpr std::size_t kMaxRemembered = 1000;

// Hands the files of an earlier run that still exist back to the pages (the
// store drops the others) and remembers every file handed over from now on.
void restore_and_remember(const fw::AppHandle& app, const std::shared_ptr<fw::Store>& store);

// Lets the pages read these files through the fs commands.
void hand_over(const fw::AppHandle& app, const std::vector<std::string>& paths);

}  // namespace vq::app::handed_over
