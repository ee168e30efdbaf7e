/*
 * Finds helper processes by reading /proc and keeps no list of its own, so each answer is a fresh
 * look. A process counts when its short name has the prefix, it still lives, and a walk up its
 * parents reaches this process.
 */
#include "framework/app/child_processes.h"

#include <unistd.h>

#include <charconv>
#include <filesystem>
#include <fstream>

namespace vq::fw {

namespace {

std::optional<ProcessStat> read_stat(pid_t pid) {
    std::ifstream file("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!file || !std::getline(file, line)) return std::nullopt;
    return parse_process_stat(line);
}

bool alive(const ProcessStat& stat) {
    return stat.state != 'Z' && stat.state != 'X' && stat.state != 'x';
}

// Whether this process is among the ancestors of the one `stat` describes.
bool descends_from_self(ProcessStat stat) {
    const pid_t self = getpid();
    // A sandbox launcher may stand between us and a helper, and another one within it.
    constexpr int kMaxDepth = 8;
    // The walk gives up at parent 1 or 0, the top of the tree, and after eight levels; both count
    // as not ours.
    for (int depth = 0; depth < kMaxDepth && stat.parent > 1; ++depth) {
        if (stat.parent == self) return true;
        auto parent = read_stat(stat.parent);
        if (!parent) return false;
        stat = *parent;
    }
    return false;
}

}  // namespace

std::optional<ProcessStat> parse_process_stat(std::string_view line) {
    const auto open = line.find('(');
    // The last bracket closes the name, since the name may hold brackets itself: "9 (a) b (c)) Z
    // 3" gives "a) b (c)".
    const auto close = line.rfind(')');
    if (open == std::string_view::npos || close == std::string_view::npos || close < open)
        return std::nullopt;
    ProcessStat stat;
    const auto pid_text = line.substr(0, open);
    if (std::from_chars(pid_text.data(), pid_text.data() + pid_text.size(), stat.pid).ec != std::errc{}) {
        return std::nullopt;
    }
    stat.name = std::string(line.substr(open + 1, close - open - 1));
    // After the name: " <state> <parent> ..."
    auto rest = line.substr(close + 1);
    // Shortest valid rest is " S 1": state at index 1, parent from index 3.
    if (rest.size() < 4 || rest[0] != ' ' || rest[2] != ' ') return std::nullopt;
    stat.state = rest[1];
    rest.remove_prefix(3);
    if (std::from_chars(rest.data(), rest.data() + rest.size(), stat.parent).ec != std::errc{})
        return std::nullopt;
    return stat;
}

std::vector<pid_t> child_processes_named(std::string_view prefix) {
    std::vector<pid_t> found;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("/proc", error)) {
        const auto name = entry.path().filename().string();
        pid_t pid = 0;
        // Skips entries that are not processes, such as "self".
        if (std::from_chars(name.data(), name.data() + name.size(), pid).ec != std::errc{}) continue;
        const auto stat = read_stat(pid);
        if (stat && stat->name.starts_with(prefix) && alive(*stat) && descends_from_self(*stat))
            found.push_back(pid);
    }
    return found;
}

bool child_process_ended(pid_t pid) {
    // An unreadable entry counts as ended; so does a pid reused by a process outside our tree.
    const auto stat = read_stat(pid);
    return !stat || !alive(*stat) || !descends_from_self(*stat);
}

}  // namespace vq::fw
