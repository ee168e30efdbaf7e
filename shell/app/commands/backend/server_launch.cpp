/*
 * Launches the Java server as a child process and hands its output to a monitor thread.
 * start_backend_process derives the folders, builds the arguments and environment from them,
 * clears old shutdown files, publishes the new shutdown path in the shared SHUTDOWN_FILE slot, and
 * only then spawns. The installed child's generation number goes to the monitor. The functions
 * that build names, arguments and environment depend on their parameters alone, so they can be
 * checked without starting a server.
 */
#include "app/commands/backend/server_launch.h"

#include <unistd.h>

#include <chrono>
#include <system_error>
#include <thread>

#include "app/commands/backend/backend_state.h"
#include "app/commands/backend/legacy_workspace.h"
#include "app/commands/backend/output_monitor.h"
#include "app/commands/backend/utf8_text.h"
#include "app/utils/folders.h"
#include "app/utils/logging.h"
#include "platform/fs/private_dirs.h"
#include "platform/process/child_process.h"

namespace vq::app::commands::backend {
namespace {

namespace fs = std::filesystem;

std::int64_t unix_millis_now() {
    auto millis = std::chrono::duration_cast<std::chrono::milliseconds>(
                      std::chrono::system_clock::now().time_since_epoch())
                      .count();
    // A clock set before 1970 gives a negative count; zero keeps a minus sign out of the file
    // name.
    return millis < 0 ? 0 : millis;
}

void create_folders(const ServerFolders& folders) {
    // Failures surface later, at the step that needs the folder (the spawn, whose working folder is missing).
    for (const fs::path* folder : {&folders.data, &folders.logs, &folders.work, &folders.configs}) {
        (void)platform::create_private_directories(*folder);
    }
}

// Meant for log text: items are not quoted, so an argument containing a space reads as two.
std::string join_with_spaces(const std::vector<std::string>& items) {
    std::string joined;
    for (const auto& item : items) {
        if (!joined.empty()) joined += ' ';
        joined += item;
    }
    return joined;
}

// Returns exactly what it logged, so the caller's error and the log agree.
std::string spawn_failure(const std::string& cause) {
    std::string text = "❌ Failed to spawn sidecar: " + cause;
    append_log(text);
    return text;
}

}  // namespace

ServerFolders server_folders(const fs::path& data_dir) {
    // The data folder doubles as the working folder, so shutdown files lie beside logs and
    // configs.
    return {data_dir, data_dir / "logs", data_dir, data_dir / "configs"};
}

std::string shutdown_file_name(pid_t shell_pid, std::int64_t unix_millis) {
    // The process id repeats when one shell starts the server again; the time tells those starts
    // apart.
    return ".backend-stop-" + std::to_string(shell_pid) + "-" + std::to_string(unix_millis);
}

void remove_stale_shutdown_files(const fs::path& work_dir, const fs::path& keep) {
    std::error_code error;
    fs::directory_iterator listing(work_dir, error);
    // A folder that cannot be listed, such as a missing one, leaves nothing to clean up.
    if (error) return;
    for (auto it = listing; it != fs::directory_iterator(); it.increment(error)) {
        if (error) return;
        const std::string name = it->path().filename().native();
        // Whole paths are compared, so keep must be built from the same work_dir spelling, as
        // start_backend_process does. The prefix has no final hyphen, so a bare ".backend-stop" is
        // removed too.
        if (it->path() == keep || !is_valid_utf8(name) || !name.starts_with(".backend-stop")) continue;
        std::error_code ignored;
        fs::remove(it->path(), ignored);
    }
}

std::vector<std::string> server_arguments(const ServerFolders& folders, const fs::path& jar,
                                          bool login_agreement_enabled) {
    // Port 0 lets the operating system pick a free port, so the real number is known only once the
    // server is running.
    std::vector<std::string> args{
        "-Xmx2g",
        "-DBROWSER_OPEN=false",
        "-DTARNWELL_PDF_TAURI_MODE=true",
        "-Dlogging.file.path=" + folders.logs.string(),
        "-Dlogging.file.name=tarnwell-pdf.log",
        "-Dserver.port=0",
        "-Dserver.forward-headers-strategy=none",
        "-Dsecurity.enableLogin=false",
        "-Dsecurity.csrfDisabled=true",
    };
    // Must come before -jar: Java passes whatever follows the archive to the program instead of
    // reading it as a JVM option.
    if (login_agreement_enabled) args.emplace_back("-Dlegal.loginAgreement.enabled=true");
    args.emplace_back("-jar");
    args.push_back(jar.string());
    return args;
}

EnvironmentPairs server_environment(const ServerFolders& folders, const fs::path& shutdown_file,
                                    pid_t shell_pid, const EnvironmentPairs& ocr_pairs) {
    EnvironmentPairs env{
        {"TAURI_PARENT_PID", std::to_string(shell_pid)},
        {"TARNWELL_PDF_CONFIG_DIR", folders.configs.string()},
        {"TARNWELL_PDF_LOG_DIR", folders.logs.string()},
        {"TARNWELL_PDF_WORK_DIR", folders.work.string()},
        {"TARNWELL_PDF_SHUTDOWN_FILE", shutdown_file.string()},
    };
    // With no OCR pairs, PATH is absent from this list and the inherited value stands.
    env.insert(env.end(), ocr_pairs.begin(), ocr_pairs.end());
    return env;
}

std::expected<void, std::string> start_backend_process(const fs::path& java, const fs::path& jar,
                                                       const EnvironmentPairs& ocr_pairs,
                                                       bool login_agreement_enabled) {
    const pid_t shell_pid = ::getpid();
    const ServerFolders folders = server_folders(app_data_dir());
    create_folders(folders);
    // Runs before the spawn, so the server finds the moved files in its working folder.
    migrate_legacy_workspace(folders.data);

    append_log("📁 App data directory: " + folders.data.string());
    append_log("📁 Log directory: " + folders.logs.string());
    append_log("📁 Working directory: " + folders.work.string());
    append_log("📁 Config directory: " + folders.configs.string());

    std::vector<std::string> args = server_arguments(folders, jar, login_agreement_enabled);
    append_log("🔧 Equivalent command: TAURI_PARENT_PID=" + std::to_string(shell_pid) + " \"" + java.string() +
               "\" " + join_with_spaces(args));
    append_log("📁 Backend logs will be in: " + folders.logs.string());

    // Only the path is chosen here; the file is not created, because its content is the stop
    // signal.
    const fs::path shutdown_file = folders.work / shutdown_file_name(shell_pid, unix_millis_now());
    remove_stale_shutdown_files(folders.work, shutdown_file);
    {
        // Published before the spawn, so the path is already known once a child exists. The block
        // releases the lock before the spawn begins.
        auto& slot = SHUTDOWN_FILE();
        std::lock_guard lock(slot.mutex);
        slot.path = shutdown_file;
    }

    platform::SpawnRequest request{java, args, folders.work,
                                   server_environment(folders, shutdown_file, shell_pid, ocr_pairs)};
    append_log("⚙️ Starting backend with bundled JRE...");
    // folders.data needs no entry of its own, being the same path as folders.work.
    for (const fs::path* text :
         {&java, &jar, &shutdown_file, &folders.configs, &folders.logs, &folders.work}) {
        // The server takes these as text; a name it cannot read would start it on the wrong paths.
        if (!is_valid_utf8(text->native()))
            return std::unexpected(spawn_failure("path is not valid UTF-8: " + utf8_lossy(text->native())));
    }
    auto spawned = platform::spawn_child_process(request);
    if (!spawned) return std::unexpected(spawn_failure(spawned.error()));

    // Comes before the monitor thread, which needs the generation number returned here.
    std::uint64_t generation = install_backend_child(std::move(spawned->child));
    append_log("✅ Backend started with bundled JRE, monitoring output...");
    // std::thread copies its arguments, so the detached thread does not depend on this function's
    // locals.
    std::thread(monitor_backend_output, spawned->events, generation).detach();
    return {};
}

}  // namespace vq::app::commands::backend
