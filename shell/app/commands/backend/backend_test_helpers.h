#pragma once

#include <algorithm>
#include <chrono>
#include <functional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "app/utils/logging.h"
#include "test_support.h"

namespace vq::app::commands::backend::test {

// Messages of the shell log, the "<seconds>: " prefix removed, oldest first.
inline std::vector<std::string> log_messages() {
    std::vector<std::string> messages;
    for (const auto& line : recent_log_lines()) {
        auto separator = line.find(": ");
        messages.push_back(separator == std::string::npos ? line : line.substr(separator + 2));
    }
    return messages;
}

inline bool logged(std::string_view message) {
    auto messages = log_messages();
    return std::find(messages.begin(), messages.end(), message) != messages.end();
}

// Messages logged after the last one equal to `marker`.
inline std::vector<std::string> log_messages_after(std::string_view marker) {
    auto messages = log_messages();
    auto last = std::find(messages.rbegin(), messages.rend(), marker);
    return {last.base(), messages.end()};
}

// Waits for a condition that other threads bring about; false if it never holds.
inline bool eventually(const std::function<bool()>& condition,
                       std::chrono::milliseconds limit = std::chrono::seconds(15)) {
    auto deadline = std::chrono::steady_clock::now() + limit;
    while (!condition()) {
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

// A zombie counts as ended.
inline bool process_alive(int pid) {
    std::string stat = vq::testing::read_text_file("/proc/" + std::to_string(pid) + "/stat");
    auto state_at = stat.rfind(") ");
    return state_at != std::string::npos && stat[state_at + 2] != 'Z' && stat[state_at + 2] != 'X';
}

}  // namespace vq::app::commands::backend::test
