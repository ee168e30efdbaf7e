#pragma once

// This process's children as /proc shows them, for waiting on helpers that
// GLib spawned and we hold no handle of.

#include <sys/types.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vq::fw {

struct ProcessStat {
    pid_t pid = 0;
    std::string name;  // the kernel's short name, at most 15 characters
    char state = '?';
    pid_t parent = 0;
};

// Reads a /proc/<pid>/stat line; the name may itself hold spaces and brackets.
[[nodiscard]] std::optional<ProcessStat> parse_process_stat(std::string_view line);

// Living (not yet ended) descendants of this process whose short name starts with
// `prefix`: children, and their children, as WebKit's helpers are when a sandbox
// launcher starts them.
[[nodiscard]] std::vector<pid_t> child_processes_named(std::string_view prefix);

// True once `pid` has ended (gone, or a zombie not yet reaped) or no longer descends from us.
[[nodiscard]] bool child_process_ended(pid_t pid);

}  // namespace vq::fw
