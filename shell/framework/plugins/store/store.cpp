/*
 * Keeps JSON objects in files, one per store, read at first use and rewritten whole on saving. A
 * change marks its store dirty and calls a listener, through which the registry sets a deadline; a
 * background thread saves the dirty stores once changes have paused. A store releases its own
 * mutex before it calls the listener, because the listener takes the registry's.
 */
#include "framework/plugins/store/store.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "platform/fs/private_dirs.h"
#include "platform/os_error.h"

namespace vq::fw {
namespace {

std::expected<void, std::string> write_fully(int fd, const std::string& text) {
    std::size_t offset = 0;
    while (offset < text.size()) {
        ssize_t written = ::write(fd, text.data() + offset, text.size() - offset);
        if (written < 0) {
            if (errno == EINTR) continue;
            return std::unexpected(platform::os_error_text(errno));
        }
        // A write may take fewer bytes than offered: if 4 of 10 are written, the next round offers
        // the remaining 6 from offset 4.
        offset += static_cast<std::size_t>(written);
    }
    return {};
}

}  // namespace

Store::Store(std::filesystem::path file, StoreFileOps ops) : file_(std::move(file)), ops_(std::move(ops)) {
    if (!ops_.rename) ops_.rename = [](const char* from, const char* to) { return std::rename(from, to); };
}

void Store::load_locked() {
    if (loaded_) return;
    // Set before reading, so a file that is missing or unreadable is not tried again and data_
    // stays as it was.
    loaded_ = true;
    std::ifstream in(file_, std::ios::binary);
    if (!in) return;
    std::ostringstream buffer;
    buffer << in.rdbuf();
    // Without exceptions, malformed text gives a discarded value, which fails the object test
    // below just as an array would.
    auto parsed = nlohmann::json::parse(buffer.str(), nullptr, /*allow_exceptions=*/false);
    if (parsed.is_object()) data_ = std::move(parsed);
}

std::optional<nlohmann::json> Store::get(const std::string& key) {
    std::lock_guard lock(mutex_);
    load_locked();
    auto it = data_.find(key);
    if (it == data_.end()) return std::nullopt;
    return *it;
}

bool Store::has(const std::string& key) {
    std::lock_guard lock(mutex_);
    load_locked();
    return data_.contains(key);
}

nlohmann::json Store::snapshot() {
    std::lock_guard lock(mutex_);
    load_locked();
    return data_;
}

bool Store::dirty() {
    std::lock_guard lock(mutex_);
    return dirty_;
}

void Store::set_change_listener(std::function<void()> listener) {
    std::lock_guard lock(mutex_);
    on_change_ = std::move(listener);
}

void Store::set(const std::string& key, nlohmann::json value) {
    std::function<void()> notify;
    {
        std::lock_guard lock(mutex_);
        load_locked();
        data_[key] = std::move(value);
        dirty_ = true;
        // The listener is copied under the lock and called after it, so it may use this store
        // again without locking the mutex twice.
        notify = on_change_;
    }
    if (notify) notify();
}

bool Store::remove(const std::string& key) {
    std::function<void()> notify;
    bool removed = false;
    {
        std::lock_guard lock(mutex_);
        load_locked();
        removed = data_.erase(key) > 0;
        if (removed) {
            dirty_ = true;
            notify = on_change_;
        }
    }
    // Stays empty when the key was not there, so removing nothing schedules no save.
    if (notify) notify();
    return removed;
}

std::expected<void, std::string> Store::save() {
    std::lock_guard lock(mutex_);
    // Saving before any read must load first, or the file's existing keys would be missing from
    // what is written.
    load_locked();
    return write_locked();
}

std::expected<void, std::string> Store::write_locked() {
    // Invalid UTF-8 in a string is replaced by the replacement character; the default handling
    // would throw.
    std::string text = data_.dump(2, ' ', false, nlohmann::json::error_handler_t::replace);
    // The temporary file lies beside the target, since rename replaces a file atomically only
    // within one file system. mkostemp writes the chosen name over the X's in this string.
    std::string temp = file_.string() + ".XXXXXX";
    // Store files may hold secrets (the token fallback): only the user may read them.
    int fd = ::mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0) return std::unexpected(platform::os_error_text(errno));
    ::fchmod(fd, 0600);
    auto written = write_fully(fd, text);
    // The data is forced to disk before the rename, so that after a crash the final name does not
    // point to contents that were never written.
    if (written && ::fsync(fd) != 0) written = std::unexpected(platform::os_error_text(errno));
    ::close(fd);
    if (!written) {
        ::unlink(temp.c_str());
        return written;
    }
    if (ops_.rename(temp.c_str(), file_.c_str()) != 0) {
        // The text is taken before unlink, which may overwrite errno.
        std::string error = platform::os_error_text(errno);
        ::unlink(temp.c_str());
        return std::unexpected(error);
    }
    // Reached only after the rename; each failure above leaves the dirty mark as it was, so a
    // later flush tries again.
    dirty_ = false;
    return {};
}

StoreRegistry::StoreRegistry(std::filesystem::path folder, StoreFileOps ops, std::chrono::milliseconds autosave_delay)
    : folder_(std::move(folder)), ops_(std::move(ops)), delay_(autosave_delay) {
    autosave_ = std::jthread([this](const std::stop_token& stop) { autosave_loop(stop); });
}

StoreRegistry::~StoreRegistry() {
    // The thread is stopped and joined first; the final flush then saves changes whose delay had
    // not yet passed.
    autosave_.request_stop();
    wake_.notify_all();
    if (autosave_.joinable()) autosave_.join();
    flush_all();
}

std::expected<std::shared_ptr<Store>, std::string> StoreRegistry::open(const std::string& name) {
    std::filesystem::path relative(name);
    // The name is normalised before the test, so a/../../b, which becomes ../b, is refused as
    // well.
    if (name.empty() || relative.is_absolute() || relative.lexically_normal().string().starts_with("..")) {
        return std::unexpected("invalid store file name: " + name);
    }
    if (auto created = platform::create_private_directories(folder_); !created) {
        return std::unexpected(created.error());
    }
    std::lock_guard lock(mutex_);
    auto it = stores_.find(name);
    if (it != stores_.end()) return it->second;
    auto store = std::make_shared<Store>(folder_ / relative, ops_);
    store->set_change_listener([this] { schedule_save(); });
    stores_.emplace(name, store);
    return store;
}

void StoreRegistry::schedule_save() {
    {
        std::lock_guard lock(mutex_);
        // Each change moves the deadline back, so a burst of changes ends in one save after the
        // last of them.
        save_due_ = std::chrono::steady_clock::now() + delay_;
    }
    wake_.notify_all();
}

void StoreRegistry::flush_all() {
    // The pointers are copied so that the slow file writes run without the registry's mutex, which
    // a concurrent change needs for its deadline.
    std::vector<std::shared_ptr<Store>> stores;
    {
        std::lock_guard lock(mutex_);
        for (auto& [name, store] : stores_) stores.push_back(store);
    }
    for (auto& store : stores) {
        if (store->dirty()) (void)store->save();  // a failed automatic save is retried at the next change
    }
}

void StoreRegistry::autosave_loop(const std::stop_token& stop) {
    std::unique_lock lock(mutex_);
    while (!stop.stop_requested()) {
        if (!save_due_) {
            wake_.wait(lock, stop, [this] { return save_due_.has_value(); });
            continue;
        }
        auto due = *save_due_;
        // With a delay of 500 ms and changes at 0 and 300 ms, the wait for 500 ends early because
        // the deadline has become 800, and the loop starts over with that one.
        if (wake_.wait_until(lock, stop, due, [this, due] { return save_due_ != due; })) continue;
        // The wait also returns false on a stop request, and then the destructor does the saving.
        if (stop.stop_requested()) break;
        // Cleared before the lock is released, so a deadline set by a change during the flush is
        // not lost.
        save_due_.reset();
        lock.unlock();
        flush_all();
        lock.lock();
    }
}

}  // namespace vq::fw
