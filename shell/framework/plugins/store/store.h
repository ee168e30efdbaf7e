#pragma once

#include <chrono>
#include <condition_variable>
#include <expected>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <thread>

namespace vq::fw {

// How a store file reaches the disk; tests replace the rename to simulate a crash
// between writing the temporary file and moving it into place.
struct StoreFileOps {
    std::function<int(const char* from, const char* to)> rename;
};

// One key-value JSON file. Loaded on first use; a missing, unreadable or
// unparsable file reads as empty and is replaced by the next save. Every
// operation is serialised by the store's own lock.
class Store {
public:
    Store(std::filesystem::path file, StoreFileOps ops);

    [[nodiscard]] std::optional<nlohmann::json> get(const std::string& key);
    [[nodiscard]] bool has(const std::string& key);
    void set(const std::string& key, nlohmann::json value);
    bool remove(const std::string& key);
    [[nodiscard]] nlohmann::json snapshot();

    // Writes the whole store now: temporary file in the same folder, flushed, then
    // renamed over the old one, so a crash never leaves a half-written file.
    std::expected<void, std::string> save();

    [[nodiscard]] const std::filesystem::path& file() const { return file_; }
    [[nodiscard]] bool dirty();

    // Called after every change; the registry uses it to schedule the delayed save.
    void set_change_listener(std::function<void()> listener);

private:
    void load_locked();
    std::expected<void, std::string> write_locked();

    std::filesystem::path file_;
    StoreFileOps ops_;
    std::mutex mutex_;
    bool loaded_ = false;
    bool dirty_ = false;
    nlohmann::json data_ = nlohmann::json::object();
    std::function<void()> on_change_;
};

// The store files of one application, by relative file name, in its data folder.
// The same name gives the same in-memory store for the life of the registry.
// Changed stores are written about 100 ms after their last change.
class StoreRegistry {
public:
    explicit StoreRegistry(std::filesystem::path folder, StoreFileOps ops = {},
                           std::chrono::milliseconds autosave_delay = std::chrono::milliseconds(100));
    ~StoreRegistry();
    StoreRegistry(const StoreRegistry&) = delete;
    StoreRegistry& operator=(const StoreRegistry&) = delete;

    // Fails only when the data folder cannot be created or the name leaves it.
    std::expected<std::shared_ptr<Store>, std::string> open(const std::string& name);

    // Writes every store with unsaved changes now (used at exit).
    void flush_all();

    [[nodiscard]] const std::filesystem::path& folder() const { return folder_; }

private:
    void autosave_loop(const std::stop_token& stop);
    void schedule_save();

    std::filesystem::path folder_;
    StoreFileOps ops_;
    std::chrono::milliseconds delay_;
    std::mutex mutex_;
    std::condition_variable_any wake_;
    std::map<std::string, std::shared_ptr<Store>> stores_;
    std::optional<std::chrono::steady_clock::time_point> save_due_;
    std::jthread autosave_;
};

}  // namespace vq::fw
