// Stands in for the application binary in the update-and-restart test. The copy
// in the install folder (VERSION 3.3.0) downloads and installs the offered
// update, then restarts; the copy the update brings reports that it runs.
// Every step goes as a line to the report file named by the first argument.

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "app/commands/backend/backend_commands.h"
#include "app/commands/updater/relaunch.h"
#include "app/commands/updater/update_commands.h"
#include "app/commands/updater/update_config.h"
#include "app/utils/folders.h"
#include "framework/plugins/single_instance/single_instance.h"

namespace {

namespace updater = vq::app::commands::updater;

// Opened per line so that every line is on disk before the process image is replaced.
void append_line(const std::filesystem::path& file, const std::string& line) {
    std::ofstream out(file, std::ios::app);
    out << line << '\n';
}

std::string read_version(const std::filesystem::path& folder) {
    std::ifstream in(folder / "VERSION");
    std::string version;
    std::getline(in, version);
    return version;
}

std::string joined(int argc, char** argv) {
    std::string text;
    for (int i = 0; i < argc; ++i) text += (i == 0 ? "" : "|") + std::string(argv[i]);
    return text;
}

bool take_single_instance(vq::fw::single_instance::SingleInstancePlugin& plugin, int argc, char** argv) {
    auto role = plugin.acquire_or_hand_over(std::vector<std::string>(argv, argv + argc), "/", {});
    return role && *role == vq::fw::single_instance::Role::primary;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return 2;
    const std::filesystem::path report_file = argv[1];
    auto report = [&report_file](const std::string& line) { append_line(report_file, line); };
    auto launch = updater::launch_command_of_this_process();
    if (!launch) return 2;
    std::string version = read_version(launch->executable.parent_path());
    vq::fw::single_instance::SingleInstancePlugin plugin(vq::app::app_data_dir());
    bool primary = take_single_instance(plugin, argc, argv);

    if (version != "3.3.0") {
        report("new " + version + " " + std::to_string(::getpid()) + " " + joined(argc, argv) +
               (primary ? " primary" : " not-primary"));
        return 0;
    }
    report("old " + std::to_string(::getpid()) + (primary ? " primary" : " not-primary"));
    updater::UpdateInstallSlot slot;
    auto emit = [&report](const std::string& event, const nlohmann::ordered_json& payload) {
        report("event " + event + " " + payload.dump());
    };
    auto installed =
        updater::download_and_install_update(updater::updater_config_for_this_process(), emit, slot);
    if (!installed) {
        report("error " + installed.error());
        return 3;
    }
    updater::ExitSteps steps{vq::app::commands::backend::stop_backend_on_exit,
                             [&plugin, &report] {
                                 plugin.release();
                                 report("released");
                             },
                             [&report] { report("cleanup"); }};
    report("restart failed " + updater::restart_app(steps, *launch));
    return 4;
}
