#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vq::platform {

// Lists, comma-separated, the settings below that the application set, not the user.
inline constexpr const char* kAllocatorDefaultsVariable = "VQ_ALLOCATOR_DEFAULTS";

// An allocator setting of the C library, read from the environment when a process starts.
struct AllocatorSetting {
    std::string_view name;
    std::string_view value;
};

// What WebKit's page process starts with. glibc gives each thread that allocates an arena
// of its own and keeps freed memory in it, and it raises its threshold for serving large
// blocks from fresh mappings as such blocks are freed, after which they stay in the heap
// once freed. Fewer arenas, and large blocks always mapped apart and trimmed back, leave
// less freed memory resident in the page process's many threads.
inline constexpr AllocatorSetting kPageProcessAllocator[] = {
    {"MALLOC_ARENA_MAX", "2"},
    {"MALLOC_TRIM_THRESHOLD_", "131072"},
    {"MALLOC_TOP_PAD_", "131072"},
};

// Sets each setting in this process's environment, which WebKit's processes inherit,
// unless the user has set it. Names set here are listed in `kAllocatorDefaultsVariable`, so a
// relaunch inherits them as the application's, not the user's. Runs before any thread
// starts (the environment is not safe to change beside other threads). Answers the names
// this process's environment holds as the application's.
std::vector<std::string> set_page_process_allocator(
    std::span<const AllocatorSetting> settings = kPageProcessAllocator);

// `environment` ("NAME=value" entries) without the settings the application set and the
// list of them: the server and the user's own programs get the environment the user gave.
[[nodiscard]] std::vector<std::string> without_allocator_defaults(std::vector<std::string> environment);

// The names the application set (empty when it set none).
[[nodiscard]] std::vector<std::string> allocator_defaults_set();

}  // namespace vq::platform
