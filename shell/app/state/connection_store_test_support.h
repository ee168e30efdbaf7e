#pragma once

#include <cerrno>
#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "framework/plugins/store/store.h"
#include "test_support.h"

namespace vq::app::testing {

// A settings store in a temporary folder, optionally with a store file already
// on disk, and with a switch that makes saves fail. The product folders point
// into the same temporary folder, so the shell log stays there too.
class SettingsStoreFixture {
  public:
    explicit SettingsStoreFixture(const std::optional<std::string>& file_text = std::nullopt) {
        std::filesystem::create_directories(folder());
        if (file_text) vq::testing::write_text_file(store_file(), *file_text);
        fw::StoreFileOps ops;
        ops.rename = [this](const char* from, const char* to) {
            if (saves_to_pass_ > 0) {
                --saves_to_pass_;
            } else if (saves_to_fail_ > 0) {
                --saves_to_fail_;
                errno = EACCES;
                return -1;
            }
            return std::rename(from, to);
        };
        registry_ = std::make_unique<fw::StoreRegistry>(folder(), ops, std::chrono::hours(1));
    }

    [[nodiscard]] std::filesystem::path folder() const { return temp_.path() / "store"; }
    // What app_data_dir() and program_data_dir() answer while the fixture lives.
    [[nodiscard]] std::filesystem::path user_folder() const {
        return temp_.path() / "appdata" / "Vasten Quire";
    }
    [[nodiscard]] std::filesystem::path machine_folder() const {
        return temp_.path() / "programdata" / "Vasten Quire";
    }
    [[nodiscard]] std::filesystem::path store_file() const { return folder() / "connection.json"; }
    [[nodiscard]] const std::filesystem::path& temp() const { return temp_.path(); }
    fw::StoreRegistry& registry() { return *registry_; }

    // The store file as written to disk, or null when none was written.
    [[nodiscard]] nlohmann::json saved() const {
        if (!std::filesystem::exists(store_file())) return nullptr;
        return nlohmann::json::parse(vq::testing::read_text_file(store_file()));
    }

    // The in-memory store contents.
    [[nodiscard]] nlohmann::json current() { return (*registry_->open("connection.json"))->snapshot(); }

    // After `after` more saves, the next `count` saves fail with "Permission denied".
    void fail_saves(int count, int after = 0) {
        saves_to_fail_ = count;
        saves_to_pass_ = after;
    }

  private:
    vq::testing::TempDir temp_;
    vq::testing::ScopedEnv appdata_{"APPDATA", (temp_.path() / "appdata").string()};
    vq::testing::ScopedEnv programdata_{"PROGRAMDATA", (temp_.path() / "programdata").string()};
    int saves_to_fail_ = 0;
    int saves_to_pass_ = 0;
    std::unique_ptr<fw::StoreRegistry> registry_;
};

// A registry whose folder cannot be created, so that every open fails.
class UnopenableStore {
  public:
    UnopenableStore() {
        vq::testing::write_text_file(temp_.path() / "blocker", "");
        registry_ = std::make_unique<fw::StoreRegistry>(temp_.path() / "blocker" / "store");
    }
    fw::StoreRegistry& registry() { return *registry_; }

  private:
    vq::testing::TempDir temp_;
    std::unique_ptr<fw::StoreRegistry> registry_;
};

}  // namespace vq::app::testing
