#pragma once

#include <filesystem>
#include <string>

#include "test_support.h"

namespace vq::testing::fakes {

// Makes the fake browser the default handler for http and https URLs through a
// temporary XDG data and configuration home. GLib reads these folders once per
// process, so create this before anything in the process asks GLib for them.
class FakeBrowserRegistration {
  public:
    FakeBrowserRegistration();
    [[nodiscard]] const std::filesystem::path& log_file() const { return log_file_; }
    // The addresses the fake browser visited so far, with their outcome.
    [[nodiscard]] std::string visits() const;

  private:
    TempDir root_;
    std::filesystem::path log_file_;
    ScopedEnv data_home_;
    ScopedEnv config_home_;
};

}  // namespace vq::testing::fakes
