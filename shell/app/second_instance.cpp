#include "app/second_instance.h"

#include <fmt/format.h>

#include "app/commands/files/opened_files.h"
#include "app/commands/window/app_windows.h"
#include "app/deep_links.h"
#include "app/launch_paths.h"
#include "app/utils/logging.h"
#include "framework/plugins/deep_link/deep_link_plugin.h"
#include "framework/plugins/deep_link/deep_link_url.h"

namespace vq::app {

namespace {

void take_deep_link_argument(const fw::AppHandle& app, const std::vector<std::string>& args) {
    if (args.size() != 2) return;
    auto service = app.state<fw::DeepLinkService>();
    if (!service || !service->links) return;
    auto url = fw::deep_link::parse_deep_link(args[1], service->links->schemes());
    if (!url) return;
    // The plugin replaces its current URLs under its lock and emits "deep-link://new-url",
    // which on_deep_link_urls turns into the dispatch.
    service->links->deliver({*url});
}

}  // namespace

void on_second_instance(const fw::AppHandle& app, const std::vector<std::string>& args,
                        const std::string& cwd) {
    take_deep_link_argument(app, args);
    append_log(fmt::format("📂 Second instance detected with args: {}", quoted_argument_list(args)));

    auto files = existing_path_arguments(arguments_from_directory(args, 1, cwd), 1);
    const std::string label = commands::window::target_window_label(app).value_or("main");
    if (files.empty()) {
        bring_window_forward(app, label);
        return;
    }
    append_log(fmt::format("📂 Forwarding {} file(s) to existing window '{}'", files.size(), label));
    commands::files::deliver_files_to_window(app, label, std::move(files));
}

}  // namespace vq::app
