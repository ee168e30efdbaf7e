/*
 * Runs one background thread that turns inotify records of watched folders into handler calls. The
 * caller's thread adds watches through watch_folder, while run waits on both descriptors, reads a
 * batch and passes it to deliver_pending_records, which translates record by record. Both threads
 * use the translator, so access to it goes through one mutex. The destructor writes to the
 * eventfd, joins the thread and only then closes the descriptors that the thread was using.
 */
#include "platform/file_watch/file_watcher.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>
#include <vector>

#include "platform/os_error.h"

namespace vq::platform {
namespace {

constexpr std::size_t kReadBufferSize = 64 * 1024;

}  // namespace

std::expected<std::unique_ptr<FileWatcher>, std::string> FileWatcher::create(WatchHandler handler) {
    int inotify_fd = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (inotify_fd < 0) return std::unexpected(os_error_text(errno));
    int stop_fd = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (stop_fd < 0) {
        // close may change errno, so the code is saved first.
        int error = errno;
        ::close(inotify_fd);
        return std::unexpected(os_error_text(error));
    }
    // From here the object owns both descriptors, so a failed thread start closes them through the
    // destructor, which skips the join.
    std::unique_ptr<FileWatcher> watcher(new FileWatcher(inotify_fd, stop_fd, std::move(handler)));
    try {
        watcher->thread_ = std::thread([raw = watcher.get()] { raw->run(); });
    } catch (const std::system_error& error) {
        return std::unexpected(os_error_text(error.code().value()));
    }
    return watcher;
}

FileWatcher::FileWatcher(int inotify_fd, int stop_fd, WatchHandler handler)
    : inotify_fd_(inotify_fd), stop_fd_(stop_fd), handler_(std::move(handler)) {}

FileWatcher::~FileWatcher() {
    if (thread_.joinable()) {
        std::uint64_t one = 1;
        // An eventfd write only fails when the counter would overflow, which one write cannot do.
        [[maybe_unused]] auto written = ::write(stop_fd_, &one, sizeof one);
        thread_.join();
    }
    ::close(inotify_fd_);
    ::close(stop_fd_);
}

std::expected<void, std::string> FileWatcher::watch_folder(const std::string& folder) {
    // c_str() would cut the path at an embedded NUL and watch a different folder.
    if (folder.find('\0') != std::string::npos) return std::unexpected(os_error_text(EINVAL));
    // Held across both steps: a record for the new descriptor may be read at once, and it must not
    // be translated before its folder is registered.
    std::lock_guard lock(translator_mutex_);
    int wd = ::inotify_add_watch(inotify_fd_, folder.c_str(), folder_watch_mask());
    if (wd < 0) return std::unexpected(os_error_text(errno));
    translator_.add_folder(wd, folder);
    return {};
}

void FileWatcher::deliver_pending_records(const char* buffer, std::size_t length) {
    std::size_t offset = 0;
    while (offset + sizeof(inotify_event) <= length) {
        inotify_event header;
        std::memcpy(&header, buffer + offset, sizeof header);
        InotifyRecord record{header.wd, header.mask, {}};
        if (header.len > 0) {
            const char* name = buffer + offset + sizeof(inotify_event);
            record.name.assign(name, ::strnlen(name, header.len));
        }
        // len counts the NUL padding after the name: a.pdf padded to 16 bytes advances by 16 + 16
        // = 32.
        offset += sizeof(inotify_event) + header.len;

        std::vector<WatchEvent> events;
        {
            std::lock_guard lock(translator_mutex_);
            events = translator_.translate(record);
        }
        // Called without the lock, so a handler may call watch_folder itself without deadlock.
        for (auto& event : events) handler_(std::move(event));
    }
}

void FileWatcher::run() {
    alignas(inotify_event) static thread_local char buffer[kReadBufferSize];
    pollfd fds[2] = {{stop_fd_, POLLIN, 0}, {inotify_fd_, POLLIN, 0}};
    for (;;) {
        int ready = ::poll(fds, 2, -1);
        if (ready < 0) {
            if (errno == EINTR) continue;
            handler_(std::unexpected(os_error_text(errno)));
            return;
        }
        // Stop is checked first, so records still queued at destruction are dropped.
        if (fds[0].revents != 0) return;
        if (fds[1].revents == 0) continue;
        ssize_t length = ::read(inotify_fd_, buffer, sizeof buffer);
        if (length < 0) {
            if (errno == EINTR || errno == EAGAIN) continue;
            // The descriptor is unusable; report once and stop rather than spin on the same failure.
            handler_(std::unexpected(os_error_text(errno)));
            return;
        }
        deliver_pending_records(buffer, static_cast<std::size_t>(length));
    }
}

}  // namespace vq::platform
