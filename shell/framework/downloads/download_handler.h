#pragma once

#include <filesystem>
#include <functional>

#include "framework/plugins/notification/notification.h"

typedef struct _WebKitWebContext WebKitWebContext;

namespace vq::fw::downloads {

struct DownloadSettings {
    // Asked at the start of every download; the folder is made when missing.
    std::function<std::filesystem::path()> folder;
    std::function<void(const notification::Notification&)> notify;
};

// The desktop defaults: the XDG download folder and a desktop notification.
[[nodiscard]] DownloadSettings desktop_download_settings();

// Takes over every download of the context's pages: each is written under a
// temporary name in the folder, then renamed to a free name ("report (1).pdf"),
// and its completion or failure is announced.
void attach_download_handler(WebKitWebContext* context, DownloadSettings settings);

}  // namespace vq::fw::downloads
