/*
 * Consumes the event stream of one server process and turns it into log lines and shared state.
 * Standard output is searched for the port and the startup message, error output for known failure
 * texts. The port goes into its slot under that slot's mutex, and the end of the process is passed
 * on with the spawn's generation. Exit explanations and the final error total go to the shell's
 * own standard output instead of the log.
 */
#include "app/commands/backend/output_monitor.h"

#include <cstdio>

#include "app/commands/backend/backend_state.h"
#include "app/commands/backend/utf8_text.h"
#include "app/utils/logging.h"

namespace vq::app::commands::backend {
namespace {

constexpr std::string_view kPortMarker = "running on port: ";

// Drops one trailing newline; a carriage return before it stays in the text.
std::string decode_line(const std::string& bytes) {
    std::string line = utf8_lossy(bytes);
    if (line.ends_with('\n')) line.pop_back();
    return line;
}

bool contains(std::string_view line, std::string_view text) {
    return line.find(text) != std::string_view::npos;
}

void print_stdout_line(const std::string& line) {
    std::fputs((line + "\n").c_str(), stdout);
    // Flushed at once, because standard output may be buffered when it is not a terminal.
    std::fflush(stdout);
}

void on_output_line(const std::string& bytes) {
    std::string line = decode_line(bytes);
    append_log("📤 Backend: " + line);
    // A looser test than the parser's, which also wants a space after the colon: "running on
    // port:7000" gets here but sets no port.
    if (contains(line, "running on port:")) {
        if (auto port = parse_backend_port(line)) {
            auto& slot = BACKEND_PORT();
            std::lock_guard lock(slot.mutex);
            // A later port line replaces the earlier value.
            slot.port = *port;
            append_log("🎉 Backend started on port: " + std::to_string(*port));
            append_log("🔌 Navigate to: http://127.0.0.1:" + std::to_string(*port) + "/");
        }
    }
    if (contains(line, "Started TPDFApplication")) append_log("🎉 Backend startup completed: " + line);
}

// `error_count` belongs to the caller and runs across the lines of one server. The match is
// case-sensitive, so "error: disk full" is logged but not counted.
void on_error_line(const std::string& bytes, unsigned& error_count) {
    std::string line = decode_line(bytes);
    append_log("📥 Backend Error: " + line);
    if (contains(line, "ERROR") || contains(line, "Exception") || contains(line, "FATAL")) {
        ++error_count;
        append_log("⚠️ Backend error #" + std::to_string(error_count) + ": " + line);
    }
    if (contains(line, "Address already in use")) {
        append_log("🚨 CRITICAL: Port 8080 is already in use by another process!");
    }
    if (contains(line, "java.lang.ClassNotFoundException"))
        append_log("🚨 CRITICAL: Missing Java dependencies!");
    if (contains(line, "java.io.FileNotFoundException")) append_log("🚨 CRITICAL: Required file not found!");
}

void on_termination(std::optional<int> code, std::uint64_t generation) {
    append_log("💀 Backend terminated with code: " + (code ? "Some(" + std::to_string(*code) + ")" : "None"));
    // Without an exit code there is nothing to explain, so no line is printed.
    if (code) print_stdout_line(exit_code_line(*code));
    mark_backend_terminated(generation);
}

}  // namespace

// Looks at the first marker in the line only; text after the digits is ignored.
std::optional<std::uint16_t> parse_backend_port(std::string_view line) {
    auto marker = line.find(kPortMarker);
    if (marker == std::string_view::npos) return std::nullopt;
    std::size_t i = marker + kPortMarker.size();
    std::uint32_t value = 0;
    bool any_digit = false;
    for (; i < line.size() && line[i] >= '0' && line[i] <= '9'; ++i) {
        any_digit = true;
        value = value * 10 + static_cast<std::uint32_t>(line[i] - '0');
        // Checking after each digit keeps the 32-bit value from overflowing: it is at most 65535 *
        // 10 + 9 = 655359 before the test. "70000" is refused at its fifth digit.
        if (value > 65535) return std::nullopt;
    }
    if (!any_digit) return std::nullopt;
    return static_cast<std::uint16_t>(value);
}

std::string exit_code_line(int code) {
    switch (code) {
        case 0:
            return "✅ Process terminated normally";
        case 1:
            return "❌ Process terminated with generic error";
        case 2:
            return "❌ Process terminated due to misuse";
        case 126:
            return "❌ Command invoked cannot execute";
        case 127:
            return "❌ Command not found";
        case 128:
            return "❌ Invalid exit argument";
        case 130:
            return "❌ Process terminated by Ctrl+C";
        default:
            return "❌ Process terminated with code: " + std::to_string(code);
    }
}

void monitor_backend_output(platform::ProcessEventReceiver events, std::uint64_t generation) {
    unsigned error_count = 0;
    // The loop ends with the stream, not with the Terminated event, so lines that arrive after
    // that event are still handled.
    while (auto event = events.receive()) {
        if (auto* out = std::get_if<platform::StdoutLine>(&*event)) on_output_line(out->bytes);
        if (auto* err = std::get_if<platform::StderrLine>(&*event)) on_error_line(err->bytes, error_count);
        if (auto* failure = std::get_if<platform::ProcessError>(&*event)) {
            append_log("❌ Backend process error: " + failure->text);
        }
        if (auto* end = std::get_if<platform::Terminated>(&*event)) on_termination(end->code, generation);
    }
    if (error_count > 0) {
        print_stdout_line("⚠️ Backend process ended with " + std::to_string(error_count) +
                          " errors detected");
    }
}

}  // namespace vq::app::commands::backend
