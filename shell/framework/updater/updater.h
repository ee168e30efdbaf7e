#pragma once

#include <chrono>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "framework/updater/minisign.h"

namespace vq::fw {

struct UpdaterConfig {
    std::string endpoint;         // URL of the update manifest (JSON)
    std::string public_key;       // minisign public key, in any form MinisignPublicKey::parse takes
    std::string current_version;  // the running version
    std::string platform_key = "linux-x86_64";
    std::filesystem::path install_dir;  // the self-contained folder that an update replaces
    // The program's file name inside the install folder. When set, an archive
    // without it as an executable file is refused before the swap, so that the
    // restart after an update always finds a program to start.
    std::string main_binary;
    // Folders of the install folder that no update archive brings (installed
    // apart, like a server runtime): the new folder takes them over from the old.
    std::vector<std::string> kept_folders;
    std::chrono::seconds timeout{30};
};

struct OfferedUpdate {
    std::string version;
    std::optional<std::string> notes;
    std::optional<std::string> date;
    std::string url;
    std::string signature;
};

// Per chunk of the download body: the chunk's length and the response's content length if it stated one.
using ChunkCallback =
    std::function<void(std::uint64_t chunk_length, std::optional<std::uint64_t> content_length)>;

// Reads the update manifest, downloads the offered archive and installs it: the
// signature is checked against the configured key before anything is unpacked,
// then the archive is unpacked beside the install folder and swapped in with
// one atomic rename, so the folder is either wholly old or wholly new.
class Updater {
  public:
    static std::expected<Updater, std::string> create(UpdaterConfig config);

    // Nothing when the offered version is not strictly newer than the running one.
    std::expected<std::optional<OfferedUpdate>, std::string> check() const;
    std::expected<std::vector<std::uint8_t>, std::string> download(
        const OfferedUpdate& update, const ChunkCallback& on_chunk,
        const std::function<void()>& on_finished) const;
    std::expected<void, std::string> install(const OfferedUpdate& update,
                                             std::span<const std::uint8_t> archive) const;

    [[nodiscard]] const UpdaterConfig& config() const { return config_; }

  private:
    Updater(UpdaterConfig config, MinisignPublicKey key) : config_(std::move(config)), key_(key) {}
    UpdaterConfig config_;
    MinisignPublicKey key_;
};

// No real update manifest comes near this; a longer answer is refused unread.
inline constexpr std::size_t kMaxUpdateManifestBytes = 1024 * 1024;

// Parses an update manifest for one platform key; exposed for tests.
std::expected<OfferedUpdate, std::string> parse_update_manifest(const std::string& body,
                                                                const std::string& platform_key);

// Unpacks a .tar.gz archive into an empty folder, refusing absolute paths, ".."
// and links that lead outside it; exposed for tests.
std::expected<void, std::string> unpack_archive(std::span<const std::uint8_t> archive,
                                                const std::filesystem::path& destination);

}  // namespace vq::fw
