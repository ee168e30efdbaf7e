/*
 * Carries out the pages' file commands in two stages. handle_command picks the work by command
 * name, and the path text is taken from the arguments or, for writing, from a header.
 * with_checked_path turns that text into a path, asks checked_path whether it may be reached, and
 * only then spawns the work on the runtime. The work functions therefore receive a path that has
 * already been checked, and their result or error text goes back through the responder. The call,
 * path and responder travel inside the spawned closure, as the plugin keeps no state between
 * commands.
 */
#include "framework/plugins/fs/fs_plugin.h"

#include <fcntl.h>
#include <fmt/format.h>
#include <glib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <functional>
#include <map>

#include "framework/acl/runtime_authority.h"
#include "framework/app/app_handle.h"
#include "framework/ipc/command_args.h"
#include "framework/ipc/huge_pages.h"
#include "framework/plugins/fs/fs_scope.h"
#include "platform/os_error.h"

namespace vq::fw {

namespace {

namespace fs = std::filesystem;

using FsResult = std::expected<nlohmann::json, std::string>;

// Takes the error number as an argument instead of reading errno, so it serves both the system
// calls and the std::error_code values of std::filesystem.
std::string io_error(std::string_view what, const fs::path& path, int error) {
    return fmt::format("failed to {} at path: {} with error: {}", what, path.string(),
                       platform::os_error_text(error));
}

// Whole milliseconds since the epoch, rounded down: 2 s and 500,999,999 ns give 2000 + 500 = 2500.
// A time before 1970 becomes 0, because the unsigned result cannot hold it.
std::uint64_t milliseconds(const struct timespec& time) {
    if (time.tv_sec < 0) return 0;
    return static_cast<std::uint64_t>(time.tv_sec) * 1000 +
           static_cast<std::uint64_t>(time.tv_nsec) / 1000000;
}

// A missing options object, a missing flag and a flag that is not a boolean all count as false;
// the string "true" does not switch an option on.
bool option_flag(const Invocation& call, const char* name) {
    auto options = call.args.find("options");
    if (options == call.args.end() || !options->is_object()) return false;
    auto flag = options->find(name);
    return flag != options->end() && flag->is_boolean() && flag->get<bool>();
}

FsResult run_exists(const Invocation&, const fs::path& path) {
    struct stat info {};
    // A failing stat is an answer here, not an error: the command resolves with false whatever the
    // reason.
    return nlohmann::json(::stat(path.c_str(), &info) == 0);
}

FsResult run_mkdir(const Invocation& call, const fs::path& path) {
    std::error_code error;
    if (option_flag(call, "recursive")) {
        fs::create_directories(path, error);
    } else {
        // Needs an existing parent, unlike the recursive form. A directory that is already there
        // sets no error, so mkdir resolves for it in both forms.
        fs::create_directory(path, error);
    }
    if (error) return std::unexpected(io_error("create directory", path, error.value()));
    return nullptr;
}

FsResult run_read_dir(const Invocation&, const fs::path& path) {
    std::error_code error;
    nlohmann::json entries = nlohmann::json::array();
    // A failed open or increment ends the loop, so the error is looked at again below; a listing
    // that breaks off is rejected, not returned in part.
    for (fs::directory_iterator it(path, error), end; !error && it != end; it.increment(error)) {
        std::error_code ignored;
        // The first two tests follow links and the last does not, so a link to a directory has
        // both isDirectory and isSymlink true. An entry whose type cannot be read gets false and
        // does not stop the listing.
        entries.push_back({{"name", it->path().filename().string()},
                           {"isDirectory", it->is_directory(ignored)},
                           {"isFile", it->is_regular_file(ignored)},
                           {"isSymlink", it->is_symlink(ignored)}});
    }
    if (error) return std::unexpected(io_error("read directory", path, error.value()));
    return entries;
}

FsResult run_remove(const Invocation& call, const fs::path& path) {
    std::error_code error;
    if (option_flag(call, "recursive")) {
        fs::remove_all(path, error);
    } else if (!fs::remove(path, error) && !error) {
        // remove returns false without an error when nothing was there, so ENOENT is supplied by
        // hand. remove_all treats that case as success, so a recursive remove of a missing path
        // resolves.
        return std::unexpected(io_error("remove", path, ENOENT));
    }
    if (error) return std::unexpected(io_error("remove", path, error.value()));
    return nullptr;
}

FsResult run_stat(const Invocation&, const fs::path& path) {
    return fs_file_info(path, true);
}
FsResult run_lstat(const Invocation&, const fs::path& path) {
    return fs_file_info(path, false);
}

using PathCommand = std::function<FsResult(const Invocation&, const fs::path&)>;

// Holds the commands that need one path and answer JSON. read_file answers bytes, write_file takes
// a body and rename needs two paths, so handle_command treats those three before it looks here.
const std::map<std::string, PathCommand, std::less<>>& path_commands() {
    static const std::map<std::string, PathCommand, std::less<>> commands{
        {"exists", run_exists}, {"mkdir", run_mkdir}, {"read_dir", run_read_dir},
        {"remove", run_remove}, {"stat", run_stat},   {"lstat", run_lstat},
    };
    return commands;
}

std::expected<std::string, std::string> header_path(const Invocation& call) {
    auto header = call.headers.find("path");
    if (header == call.headers.end()) return std::unexpected(std::string("missing file path"));
    // The header value is percent-encoded: "/tmp/a%20b" becomes "/tmp/a b". A malformed escape
    // yields null and is rejected. The result belongs to GLib's allocator, hence the copy and
    // g_free.
    gchar* plain = g_uri_unescape_string(header->second.c_str(), nullptr);
    if (plain == nullptr) return std::unexpected(std::string("invalid file path"));
    std::string path(plain);
    g_free(plain);
    return path;
}

std::expected<void, std::string> write_whole_file(const fs::path& path,
                                                  const std::vector<std::uint8_t>& bytes) {
    // An existing file is emptied here and keeps its mode; 0644, less the umask, applies only to a
    // new one. With no bytes to write the loop is skipped and the file stays empty.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return std::unexpected(io_error("open file", path, errno));
    std::size_t done = 0;
    while (done < bytes.size()) {
        // write may take fewer bytes than offered: if it takes 60,000 of 100,000, done becomes
        // 60,000 and the next round offers the remaining 40,000. A call interrupted by a signal is
        // repeated with the same range.
        const auto written = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (written < 0 && errno == EINTR) continue;
        if (written < 0) {
            // Saved first, because close may overwrite errno.
            const int error = errno;
            ::close(fd);
            return std::unexpected(io_error("write file", path, error));
        }
        done += static_cast<std::size_t>(written);
    }
    // Some file systems report a failed write only at close, so success is not answered before it.
    if (::close(fd) != 0) return std::unexpected(io_error("write file", path, errno));
    return {};
}

class FsPlugin final : public Plugin {
  public:
    [[nodiscard]] std::string_view name() const override { return "fs"; }

    // Returns false only for a command this plugin does not know. True means the command was
    // taken, even when it is rejected, and the responder gives the outcome.
    bool handle_command(AppHandle& app, Invocation& call, const Responder& responder) override {
        const auto& command = call.plugin_command;
        if (command == "read_file") return with_path(app, call, responder, "path", read_file);
        if (command == "write_file") return write_file(app, call, responder);
        if (command == "rename") return rename(app, call, responder);
        auto known = path_commands().find(command);
        if (known == path_commands().end()) return false;
        return with_path(app, call, responder, "path",
                         [run = known->second](const Invocation& c, const fs::path& p, const Responder& r) {
                             auto result = run(c, p);
                             result ? r.resolve(std::move(*result)) : r.reject(result.error());
                         });
    }

  private:
    using Work = std::function<void(const Invocation&, const fs::path&, const Responder&)>;

    static void read_file(const Invocation&, const fs::path& path, const Responder& responder) {
        auto bytes = fs_read_file(path);
        bytes ? responder.resolve_bytes(std::move(*bytes)) : responder.reject(bytes.error());
    }

    // Checks the path against the capability and runs the work on the runtime.
    static bool with_path(AppHandle& app, Invocation& call, const Responder& responder, const char* key,
                          Work work) {
        auto text = required_string(call, key);
        if (!text) {
            responder.reject(text.error());
            return true;
        }
        return with_checked_path(app, call, responder, *text, std::move(work));
    }

    static bool with_checked_path(AppHandle& app, Invocation& call, const Responder& responder,
                                  const std::string& text, Work work) {
        auto path = fs_path_argument(text);
        if (!path) {
            responder.reject(path.error());
            return true;
        }
        auto checked = checked_path(app, call, *path);
        if (!checked) {
            responder.reject(fmt::format("forbidden path: {}", path->string()));
            return true;
        }
        // The call is moved away here, so the checks that read it have to come first. The closure
        // owns what it uses, since it may run after this function has returned.
        app.runtime().spawn([call = std::move(call), path = *checked, responder, work = std::move(work)] {
            work(call, path, responder);
        });
        return true;
    }

    // The path the work runs on, once resolved ("..", "." and symbolic links
    // followed), when the capability's scopes or the handed-over files allow it.
    static std::optional<fs::path> checked_path(AppHandle& app, const Invocation& call,
                                                const fs::path& path) {
        // A path that does not exist, such as the target of a new file, cannot be resolved. It is
        // made absolute and tidied as text instead: "/a/b/../c.txt" becomes "/a/c.txt".
        auto resolved = resolved_existing_path(path);
        std::error_code ignored;
        const fs::path checked =
            resolved ? fs::path(*resolved) : fs::absolute(path, ignored).lexically_normal();
        // A handed-over file passes without a capability scope. This applies to existing files
        // only, as the scope stores resolved paths.
        if (resolved && app.fs_scope().allows(checked)) return checked;
        // Scopes are looked up by the full command and the window's label, so the same path may be
        // allowed for one command or window and not for another.
        if (scope_allows(app.context().authority.command_scopes(call.command, call.window_label), "path",
                         checked.string())) {
            return checked;
        }
        return std::nullopt;
    }

    static bool write_file(AppHandle& app, Invocation& call, const Responder& responder) {
        auto text = header_path(call);
        if (!text) {
            responder.reject(text.error());
            return true;
        }
        if (!call.body) {
            responder.reject("write_file expects the file's bytes as the request body");
            return true;
        }
        // The bytes stay in the call, which moves into the spawned closure, so the body is still
        // there when the work runs.
        return with_checked_path(app, call, responder, *text,
                                 [](const Invocation& c, const fs::path& p, const Responder& r) {
                                     auto written = write_whole_file(p, *c.body);
                                     written ? r.resolve(nullptr) : r.reject(written.error());
                                 });
    }

    static bool rename(AppHandle& app, Invocation& call, const Responder& responder) {
        auto from = required_string(call, "oldPath");
        auto to = required_string(call, "newPath");
        if (!from || !to) {
            responder.reject(!from ? from.error() : to.error());
            return true;
        }
        auto target = fs_path_argument(*to);
        // The target is checked here and the source in with_checked_path, so both ends must be
        // allowed before anything moves. A target that does not parse is also answered as
        // forbidden.
        auto checked_target = target ? checked_path(app, call, *target) : std::nullopt;
        if (!checked_target) {
            responder.reject(fmt::format("forbidden path: {}", *to));
            return true;
        }
        return with_checked_path(
            app, call, responder, *from,
            [target = *checked_target](const Invocation&, const fs::path& p, const Responder& r) {
                std::error_code error;
                // On POSIX an existing file at the target is replaced.
                fs::rename(p, target, error);
                error ? r.reject(io_error("rename", p, error.value())) : r.resolve(nullptr);
            });
    }
};

}  // namespace

std::expected<fs::path, std::string> fs_path_argument(const std::string& text) {
    if (text.starts_with("file:")) {
        gchar* host = nullptr;
        // Also undoes the percent-encoding; null means the URL is not a valid file URL. The host
        // stays null when the URL names none, and "localhost" counts as this machine.
        gchar* local = g_filename_from_uri(text.c_str(), &host, nullptr);
        // Files of other machines are not reachable through a local path.
        const bool remote = host != nullptr && *host != '\0' && std::string_view(host) != "localhost";
        g_free(host);
        if (local == nullptr || remote) {
            g_free(local);
            return std::unexpected(fmt::format("invalid file URL: {}", text));
        }
        fs::path path(local);
        g_free(local);
        return path;
    }
    if (text.empty()) return std::unexpected(std::string("empty path"));
    return fs::path(text);
}

std::expected<nlohmann::json, std::string> fs_file_info(const fs::path& path, bool follow_links) {
    struct stat info {};
    const int rc = follow_links ? ::stat(path.c_str(), &info) : ::lstat(path.c_str(), &info);
    if (rc != 0) return std::unexpected(io_error(follow_links ? "stat" : "lstat", path, errno));
    // isSymlink can be true only without follow_links, as stat describes the link's target.
    // readonly looks at the owner's write bit alone, whoever runs the process: mode 0444 gives
    // true, 0644 false.
    return nlohmann::json{{"isFile", S_ISREG(info.st_mode)},
                          {"isDirectory", S_ISDIR(info.st_mode)},
                          {"isSymlink", S_ISLNK(info.st_mode)},
                          {"size", static_cast<std::uint64_t>(info.st_size)},
                          {"mtime", milliseconds(info.st_mtim)},
                          {"atime", milliseconds(info.st_atim)},
                          {"birthtime", nullptr},
                          {"readonly", (info.st_mode & S_IWUSR) == 0},
                          {"mode", info.st_mode},
                          {"uid", info.st_uid},
                          {"gid", info.st_gid},
                          {"dev", info.st_dev},
                          {"ino", info.st_ino},
                          {"nlink", info.st_nlink}};
}

std::expected<std::vector<std::uint8_t>, std::string> fs_read_file(const fs::path& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return std::unexpected(io_error("open file", path, errno));
    std::vector<std::uint8_t> bytes;
    struct stat info {};
    if (::fstat(fd, &info) == 0 && info.st_size > 0) {
        // The size only prepares the buffer. The loop appends to it, so it has to come back empty,
        // and reading goes on to the end of the file even when the size was 0 or has changed
        // since.
        bytes = large_byte_buffer(static_cast<std::size_t>(info.st_size));
    }
    std::uint8_t chunk[1 << 16];
    for (;;) {
        const auto got = ::read(fd, chunk, sizeof chunk);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            const int error = errno;
            ::close(fd);
            return std::unexpected(io_error("read file", path, error));
        }
        if (got == 0) break;
        bytes.insert(bytes.end(), chunk, chunk + got);
    }
    ::close(fd);
    return bytes;
}

std::unique_ptr<Plugin> make_fs_plugin() {
    return std::make_unique<FsPlugin>();
}

}  // namespace vq::fw
