/*
 * Gives update tests an installed program, a local site with a signed newer version and a recorder
 * for events. SetUp lays out both program trees and publishes the newer one; config() then points
 * the updater at the site and the install folder. Tests pass the recorder's emitter to a command
 * and read the events back.
 */
#pragma once

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

#include "app/commands/updater/update_commands.h"
#include "framework/updater/testing/local_update_site.h"
#include "test_support.h"

namespace vq::app::commands::updater::test {

namespace fs = std::filesystem;

// Hands the path back so that a folder can be created within an expression, as the initialiser of
// `site` does.
inline fs::path made_folder(const fs::path& folder) {
    fs::create_directories(folder);
    return folder;
}

// Writes an install-folder tree: the program (any file standing in for it, made
// executable) and a VERSION file.
inline void lay_out_install_tree(const fs::path& folder, const std::string& version,
                                 const std::string& program_bytes = "program") {
    vq::testing::write_text_file(folder / "vasten-quire", program_bytes);
    ::chmod((folder / "vasten-quire").c_str(), 0755);
    vq::testing::write_text_file(folder / "VERSION", version);
}

// Events sent to every window, in order.
class EventLog {
  public:
    // The returned function points to this log, which must therefore outlive it.
    EmitToAllWindows emitter() {
        return [this](const std::string& event, nlohmann::ordered_json payload) {
            std::lock_guard lock(mutex_);
            events_.emplace_back(event, std::move(payload));
        };
    }
    // Returns a copy, so the caller can walk through it while another thread is still adding
    // events.
    [[nodiscard]] std::vector<std::pair<std::string, nlohmann::ordered_json>> events() const {
        std::lock_guard lock(mutex_);
        return events_;
    }
    [[nodiscard]] std::size_t size() const {
        std::lock_guard lock(mutex_);
        return events_.size();
    }

  private:
    mutable std::mutex mutex_;
    std::vector<std::pair<std::string, nlohmann::ordered_json>> events_;
};

// An installed 3.3.0 and a local site that can offer a signed 3.4.0.
class UpdateFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        // Skipping in SetUp also keeps the test body from running.
        if (!site.ready()) GTEST_SKIP() << "minisign is not installed";
        lay_out_install_tree(install_dir(), "3.3.0");
        lay_out_install_tree(made_folder(temp.path() / "new"), "3.4.0");
        signature = site.publish_archive(temp.path() / "new");
        ASSERT_FALSE(signature.empty());
    }

    // The install folder has the parent "app" to itself, so anything left beside it shows up when
    // that parent's entries are counted.
    [[nodiscard]] fs::path install_dir() const { return temp.path() / "app" / "install"; }
    [[nodiscard]] std::string installed_version() const {
        return vq::testing::read_text_file(install_dir() / "VERSION");
    }
    [[nodiscard]] fw::UpdaterConfig config() const {
        fw::UpdaterConfig config;
        config.endpoint = site.url("/latest.json");
        config.public_key = site.public_key();
        config.current_version = "3.3.0";
        config.install_dir = install_dir();
        config.main_binary = "vasten-quire";
        return config;
    }

    // Must stay ahead of `site`, whose initialiser uses this path. Members are destroyed in
    // reverse, so the site goes before its folder.
    vq::testing::TempDir temp;
    fw::testing::LocalUpdateSite site{made_folder(temp.path() / "site")};
    std::string signature;
    EventLog events;
};

}  // namespace vq::app::commands::updater::test
