/*
 * Carries an update from manifest to installed folder: check() fetches and compares, download()
 * fetches the archive, and install() verifies, unpacks and swaps. Both fetches share http_get,
 * which runs one libcurl transfer and gathers the body through the collect callback. An Updater
 * keeps no progress between calls, so the caller passes the offer and then the archive bytes
 * along. During an install the new tree grows in a staging folder next to the install folder, and
 * failures up to the swap undo what was done and remove the staging folder.
 */
#include "framework/updater/updater.h"

#include <curl/curl.h>
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <memory>

#include "framework/updater/semver.h"
#include "platform/os_error.h"

namespace vq::fw {
namespace {

struct CurlDeleter {
    void operator()(CURL* handle) const { curl_easy_cleanup(handle); }
};

// State of one request, reached by collect through CURLOPT_WRITEDATA. The handle and the callback
// are borrowed from http_get and its caller and must outlive the transfer.
struct Transfer {
    std::vector<std::uint8_t> body;
    const ChunkCallback* on_chunk = nullptr;
    CURL* handle = nullptr;
    std::optional<std::size_t> max_bytes;
    bool too_large = false;
};

// libcurl calls this for each piece of the body. Returning a number other than the piece's length
// makes libcurl abort, and too_large tells http_get that the cap was the reason.
std::size_t collect(char* data, std::size_t size, std::size_t count, void* user) {
    auto* transfer = static_cast<Transfer*>(user);
    std::size_t length = size * count;
    // The cap itself is still allowed: with a cap of 1048576 and 1048000 bytes held, a piece of
    // 576 is taken and one of 577 is refused.
    if (transfer->max_bytes && transfer->body.size() + length > *transfer->max_bytes) {
        transfer->too_large = true;
        return 0;  // ends the transfer
    }
    transfer->body.insert(transfer->body.end(), data, data + length);
    // The pointer may be set while the function behind it is empty, as when download() is given
    // {}; calling an empty std::function would throw.
    if (transfer->on_chunk != nullptr && *transfer->on_chunk && length > 0) {
        // libcurl reports -1 when the response stated no length, and the callback then gets an
        // empty total.
        curl_off_t content_length = -1;
        curl_easy_getinfo(transfer->handle, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &content_length);
        std::optional<std::uint64_t> total;
        if (content_length >= 0) total = static_cast<std::uint64_t>(content_length);
        (*transfer->on_chunk)(length, total);
    }
    return length;
}

struct HttpGetOptions {
    const ChunkCallback* on_chunk = nullptr;
    std::optional<std::size_t> max_bytes;  // a longer body is refused
};

// Fails only when no complete answer arrives. A 404 or 500 counts as success here, with its page
// as the body, so callers must look at status_out before they use the bytes.
std::expected<std::vector<std::uint8_t>, std::string> http_get(const std::string& url,
                                                               std::chrono::seconds timeout,
                                                               HttpGetOptions options, long* status_out) {
    std::unique_ptr<CURL, CurlDeleter> handle(curl_easy_init());
    if (!handle) return std::unexpected(std::string("cannot start an HTTP client"));
    Transfer transfer;
    transfer.on_chunk = options.on_chunk;
    transfer.handle = handle.get();
    transfer.max_bytes = options.max_bytes;
    char error_buffer[CURL_ERROR_SIZE] = {};
    curl_easy_setopt(handle.get(), CURLOPT_URL, url.c_str());
    curl_easy_setopt(handle.get(), CURLOPT_PROTOCOLS_STR, "http,https");
    // The first URL may be plain http, but a redirect is followed only to https.
    curl_easy_setopt(handle.get(), CURLOPT_REDIR_PROTOCOLS_STR, "https");
    curl_easy_setopt(handle.get(), CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(handle.get(), CURLOPT_MAXREDIRS, 5L);
    curl_easy_setopt(handle.get(), CURLOPT_CONNECTTIMEOUT, static_cast<long>(timeout.count()));
    // Together with the next option this ends a transfer that stays below 1 byte per second for
    // the timeout. There is no limit on the total time, so a large archive on a slow line can
    // still finish.
    curl_easy_setopt(handle.get(), CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(handle.get(), CURLOPT_LOW_SPEED_TIME, static_cast<long>(timeout.count()));
    // Keeps libcurl from using signals for its timeouts, which matters in a program with several
    // threads.
    curl_easy_setopt(handle.get(), CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(handle.get(), CURLOPT_USERAGENT, "vasten-quire-updater");
    curl_easy_setopt(handle.get(), CURLOPT_ERRORBUFFER, error_buffer);
    curl_easy_setopt(handle.get(), CURLOPT_WRITEFUNCTION, collect);
    curl_easy_setopt(handle.get(), CURLOPT_WRITEDATA, &transfer);
    if (options.max_bytes) {
        // Refuses an announced length at once; the write callback catches the rest.
        curl_easy_setopt(handle.get(), CURLOPT_MAXFILESIZE_LARGE,
                         static_cast<curl_off_t>(*options.max_bytes));
    }
    CURLcode code = curl_easy_perform(handle.get());
    // Tested before the general error, since a stop by collect would otherwise show up as a plain
    // write error. Both conditions need a cap to have been set, so max_bytes holds a value here.
    if (transfer.too_large || code == CURLE_FILESIZE_EXCEEDED) {
        return std::unexpected("the answer from " + url + " is larger than " +
                               std::to_string(*options.max_bytes) + " bytes");
    }
    if (code != CURLE_OK) {
        std::string detail = error_buffer[0] != '\0' ? error_buffer : curl_easy_strerror(code);
        return std::unexpected("error sending request for url (" + url + "): " + detail);
    }
    long status = 0;
    curl_easy_getinfo(handle.get(), CURLINFO_RESPONSE_CODE, &status);
    if (status_out != nullptr) *status_out = status;
    return std::move(transfer.body);
}

// For a folder named "app", the suffix ".update-" and process 1234 this gives "app.update-1234".
std::string sibling_name(const std::filesystem::path& dir, const char* suffix) {
    return dir.filename().string() + suffix + std::to_string(::getpid());
}

std::expected<void, std::string> holds_main_binary(const std::filesystem::path& folder,
                                                   const std::string& name) {
    if (name.empty()) return {};
    auto program = folder / name;
    struct stat info {};
    // lstat does not follow links, so a symbolic link under the program's name is refused even if
    // it points to an executable.
    if (::lstat(program.c_str(), &info) != 0 || !S_ISREG(info.st_mode) || (info.st_mode & S_IXUSR) == 0) {
        return std::unexpected("the update archive holds no program named " + name);
    }
    return {};
}

// Undoes move_kept_folders as far as it can. Rename errors are not reported, because the caller is
// already returning the error that led here.
void move_back(const std::filesystem::path& target, const std::filesystem::path& staging,
               const std::vector<std::string>& names) {
    for (const auto& name : names) ::rename((staging / name).c_str(), (target / name).c_str());
}

// Renames (never copies) the kept folders from the old tree into the new one; an
// archive that brings a folder of that name keeps its own. Answers the moved names.
std::expected<std::vector<std::string>, std::string> move_kept_folders(const std::filesystem::path& target,
                                                                       const std::filesystem::path& staging,
                                                                       const std::vector<std::string>& names) {
    std::vector<std::string> moved;
    for (const auto& name : names) {
        std::error_code ignored;
        const auto from = target / name;
        const auto to = staging / name;
        // symlink_status looks at the name itself, so a dangling link counts as present on either
        // side. A kept folder that the old tree lacks is skipped without an error.
        if (!std::filesystem::exists(std::filesystem::symlink_status(from, ignored)) ||
            std::filesystem::exists(std::filesystem::symlink_status(to, ignored))) {
            continue;
        }
        if (::rename(from.c_str(), to.c_str()) != 0) {
            // The text is taken first because the renames in move_back can overwrite errno.
            std::string error = vq::platform::os_error_text(errno);
            move_back(target, staging, moved);
            return std::unexpected("cannot keep " + name + " for the new version: " + error);
        }
        moved.push_back(name);
    }
    return moved;
}

}  // namespace

// Checks the key and the current version up front, so that an existing Updater holds a parsed key
// and a version that check() can parse again.
std::expected<Updater, std::string> Updater::create(UpdaterConfig config) {
    if (config.endpoint.empty()) return std::unexpected(std::string("no update endpoint is configured"));
    auto key = MinisignPublicKey::parse(config.public_key);
    if (!key) return std::unexpected("invalid updater public key: " + key.error());
    if (!SemVer::parse(config.current_version)) {
        return std::unexpected("invalid current version: " + config.current_version);
    }
    return Updater(std::move(config), *key);
}

std::expected<std::optional<OfferedUpdate>, std::string> Updater::check() const {
    long status = 0;
    auto body = http_get(config_.endpoint, config_.timeout,
                         {.on_chunk = nullptr, .max_bytes = kMaxUpdateManifestBytes}, &status);
    if (!body) return std::unexpected(body.error());
    // Status 204 is the endpoint's way to say that there is no update; it has no body to parse.
    if (status == 204) return std::optional<OfferedUpdate>{};
    if (status < 200 || status >= 300) {
        return std::unexpected("the update endpoint answered with status " + std::to_string(status));
    }
    auto update = parse_update_manifest(std::string(body->begin(), body->end()), config_.platform_key);
    if (!update) return std::unexpected(update.error());
    auto offered = SemVer::parse(update->version);
    if (!offered)
        return std::unexpected("the update manifest's version is not a semantic version: " + update->version);
    // The dereference relies on create() having accepted current_version. An equal or older offer
    // is an ordinary "nothing new", not an error.
    if (*offered <= *SemVer::parse(config_.current_version)) return std::optional<OfferedUpdate>{};
    return std::optional<OfferedUpdate>{std::move(*update)};
}

std::expected<std::vector<std::uint8_t>, std::string> Updater::download(
    const OfferedUpdate& update, const ChunkCallback& on_chunk,
    const std::function<void()>& on_finished) const {
    long status = 0;
    // No size cap applies, so the whole archive is held in memory. The status is checked only
    // after the transfer, so on_chunk can also report pieces of an error page, while on_finished
    // runs only after a 2xx answer.
    auto body =
        http_get(update.url, config_.timeout, {.on_chunk = &on_chunk, .max_bytes = std::nullopt}, &status);
    if (!body) return body;
    if (status < 200 || status >= 300) {
        return std::unexpected("the download answered with status " + std::to_string(status));
    }
    if (on_finished) on_finished();
    return body;
}

std::expected<void, std::string> Updater::install(const OfferedUpdate& update,
                                                  std::span<const std::uint8_t> archive) const {
    // Comes before any change to the disk, so a bad signature leaves both the install folder and
    // its parent as they were.
    if (auto verified = verify_minisign(key_, archive, update.signature); !verified) {
        return std::unexpected("the update's signature is not valid: " + verified.error());
    }
    const auto& target = config_.install_dir;
    if (target.empty() || !std::filesystem::is_directory(target)) {
        return std::unexpected("the install folder does not exist: " + target.string());
    }
    auto parent = target.parent_path();
    // Both need write access: the kept folders are renamed out of the install folder, and the swap
    // changes entries of its parent.
    if (::access(target.c_str(), W_OK) != 0 || ::access(parent.c_str(), W_OK) != 0) {
        return std::unexpected("the install folder is not writable: " + target.string());
    }
    // The staging folder shares the parent with the install folder because rename cannot cross
    // file systems.
    auto staging = parent / sibling_name(target, ".update-");
    std::error_code ignored;
    // Clears a leftover of an earlier process with the same id. If something remains, mkdir fails
    // on the existing name and the install stops.
    std::filesystem::remove_all(staging, ignored);
    if (::mkdir(staging.c_str(), 0755) != 0) return std::unexpected(vq::platform::os_error_text(errno));
    if (auto unpacked = unpack_archive(archive, staging); !unpacked) {
        std::filesystem::remove_all(staging, ignored);
        return unpacked;
    }
    // Runs before the kept folders move, so a refusal here has nothing to put back in the old
    // tree.
    if (auto complete = holds_main_binary(staging, config_.main_binary); !complete) {
        std::filesystem::remove_all(staging, ignored);
        return complete;
    }
    // From here until the swap the old tree lacks its kept folders, and the staging folder holds
    // their only copy.
    auto kept = move_kept_folders(target, staging, config_.kept_folders);
    if (!kept) {
        std::filesystem::remove_all(staging, ignored);
        return std::unexpected(kept.error());
    }
    // One atomic exchange: the install folder path holds either the old or the new tree, never a mix.
    if (::syscall(SYS_renameat2, AT_FDCWD, staging.c_str(), AT_FDCWD, target.c_str(), RENAME_EXCHANGE) != 0) {
        std::string error = vq::platform::os_error_text(errno);
        // Must come before the removal below, which would otherwise delete the kept folders with
        // the staging folder.
        move_back(target, staging, *kept);
        std::filesystem::remove_all(staging, ignored);
        return std::unexpected("cannot swap in the new version: " + error);
    }
    // Files of the old tree still in use (the running program) stay valid until closed.
    std::filesystem::remove_all(staging, ignored);
    // After the exchange the staging path named the old tree, so that is what was removed. A
    // failed removal is ignored because the new version is already in place.
    return {};
}

}  // namespace vq::fw
