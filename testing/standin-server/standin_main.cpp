// Stand-in for the PDF processing server, for tests only. Installed as
// runtime/jre/bin/java, it takes the Java command line the shell builds, serves
// the HTTP interface the front end needs from 127.0.0.1 and follows the console
// and shutdown-file contract. It does no PDF work: every tool returns one blank page.
#include <httplib.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <thread>

#include "standin_options.h"
#include "standin_routes.h"

namespace {

using vq::standin::StandinOptions;

constexpr auto kShutdownPollInterval = std::chrono::milliseconds(50);

void say(std::FILE* stream, const std::string& line) {
    std::fputs((line + "\n").c_str(), stream);
    std::fflush(stream);
}

// Written to $VQ_STANDIN_DUMP so that tests can check what the shell passed.
void write_dump(const char* dump_path, int argc, char** argv) {
    if (dump_path == nullptr || *dump_path == '\0') return;
    nlohmann::json env = nlohmann::json::object();
    for (char** entry = environ; *entry != nullptr; ++entry) {
        std::string text = *entry;
        auto equals = text.find('=');
        env[text.substr(0, equals)] = equals == std::string::npos ? "" : text.substr(equals + 1);
    }
    nlohmann::json args = nlohmann::json::array();
    for (int i = 1; i < argc; ++i) args.push_back(argv[i]);
    std::error_code ignored;
    nlohmann::json dump{{"argv0", argv[0]},
                        {"args", args},
                        {"env", env},
                        {"cwd", std::filesystem::current_path(ignored).string()},
                        {"pid", ::getpid()}};
    std::ofstream(dump_path) << dump.dump(2);
}

bool stop_requested(const char* shutdown_file) {
    if (shutdown_file == nullptr) return false;
    std::ifstream in(shutdown_file);
    std::stringstream content;
    content << in.rdbuf();
    return content.str().starts_with("stop");
}

void print_error_lines() {
    say(stderr, "2024-01-01 ERROR o.s.b.SpringApplication - Stand-in failure for the log");
    say(stderr, "java.lang.ClassNotFoundException: com.example.Missing");
    say(stderr, "error: disk full");
}

}  // namespace

int main(int argc, char** argv) {
    write_dump(std::getenv("VQ_STANDIN_DUMP"), argc, argv);
    StandinOptions options = vq::standin::parse_standin_options(
        std::vector<std::string>(argv + 1, argv + argc), std::getenv("VQ_STANDIN_SCENARIO"));
    if (!options.jar || !std::filesystem::exists(*options.jar)) {
        say(stderr, "Error: Unable to access jarfile " + options.jar.value_or(""));
        return 1;
    }
    if (options.scenarios.contains("exit-before-port")) {
        say(stderr, "FATAL stand-in: exiting before the port line, as the scenario asks");
        return 1;
    }

    httplib::Server server;
    auto started = std::chrono::steady_clock::now();
    vq::standin::install_routes(server, options, started);
    int asked = std::atoi(options.system_properties["server.port"].c_str());
    int port = asked == 0 ? server.bind_to_any_port("127.0.0.1")
                          : (server.bind_to_port("127.0.0.1", asked) ? asked : -1);
    if (port < 0) {
        say(stderr, "java.net.BindException: Address already in use");
        return 1;
    }
    std::thread serving([&server] { server.listen_after_bind(); });

    if (options.scenarios.contains("two-port-lines"))
        say(stdout, "Stand-in early listener running on port: 1");
    say(stdout, "Tarnwell PDF stand-in running on port: " + std::to_string(port));
    say(stdout, "Started TPDFApplication in 0.01 seconds (stand-in)");
    if (options.scenarios.contains("stderr-errors")) print_error_lines();

    const char* shutdown_file = std::getenv("TARNWELL_PDF_SHUTDOWN_FILE");
    bool obey_stop = !options.scenarios.contains("ignore-stop");
    while (!(obey_stop && stop_requested(shutdown_file))) std::this_thread::sleep_for(kShutdownPollInterval);

    say(stdout, "Shutdown file says stop; shutting down");
    server.stop();
    // The listener has stopped; waiting for the serving thread would wait out the idle time
    // of every connection a client keeps open, request after request, past the shell's
    // deadline. Nothing is left to write (the journal is appended as each request comes), so
    // the process ends here.
    std::fflush(nullptr);
    serving.detach();
    std::_Exit(0);
}
