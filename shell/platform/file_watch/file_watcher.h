#pragma once

#include <expected>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "platform/file_watch/inotify_translator.h"
#include "platform/file_watch/watch_event.h"

namespace vq::platform {

// Watches single folders, non-recursively, with inotify. The handler runs on the watcher's own
// thread, once per notification (see InotifyTranslator for which notifications exist). Symbolic
// links to folders are followed.
//
// Destroying the watcher ends every watch and joins the thread; the handler is not called after the
// destructor returns. The destructor waits for a running handler, so a handler must never wait for a
// lock that the destroying thread may hold.
class FileWatcher {
  public:
    [[nodiscard]] static std::expected<std::unique_ptr<FileWatcher>, std::string> create(
        WatchHandler handler);

    ~FileWatcher();
    FileWatcher(const FileWatcher&) = delete;
    FileWatcher& operator=(const FileWatcher&) = delete;

    // The error is the system's text for the failure, e.g. "No such file or directory (os error 2)".
    [[nodiscard]] std::expected<void, std::string> watch_folder(const std::string& folder);

  private:
    FileWatcher(int inotify_fd, int stop_fd, WatchHandler handler);
    void run();
    void deliver_pending_records(const char* buffer, std::size_t length);

    int inotify_fd_;
    int stop_fd_;  // an eventfd: one write ends the thread
    WatchHandler handler_;
    std::mutex translator_mutex_;  // watch_folder (caller's thread) and the reading thread share it
    InotifyTranslator translator_;
    std::thread thread_;
};

}  // namespace vq::platform
