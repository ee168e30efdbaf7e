#pragma once

#include <httplib.h>

#include <chrono>
#include <fstream>
#include <vector>
#include <string>
#include <thread>

#include <nlohmann/json.hpp>

#include "standin_routes.h"
#include "test_support.h"

namespace vq::standin::test {

// The stand-in's routes served in-process on a free loopback port, with a fixture
// file and a journal of their own.
class ServedStandin {
public:
    ServedStandin()
        : fixtures_env_("VQ_STANDIN_FIXTURES", (dir_.path() / "fixtures.json").string()),
          journal_env_("VQ_STANDIN_JOURNAL", (dir_.path() / "journal.jsonl").string()) {
        install_routes(server_, options_, std::chrono::steady_clock::now());
        // The socket listens once bound: requests queue until the loop below takes them.
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
    }
    ~ServedStandin() {
        server_.stop();
        thread_.join();
    }
    ServedStandin(const ServedStandin&) = delete;
    ServedStandin& operator=(const ServedStandin&) = delete;

    [[nodiscard]] httplib::Client client() const { return httplib::Client("127.0.0.1", port_); }

    void write_fixtures(const nlohmann::json& fixtures) const {
        vq::testing::write_text_file(dir_.path() / "fixtures.json", fixtures.dump());
    }

    [[nodiscard]] std::vector<nlohmann::json> journal() const {
        std::vector<nlohmann::json> lines;
        std::ifstream in(dir_.path() / "journal.jsonl");
        for (std::string line; std::getline(in, line);) lines.push_back(nlohmann::json::parse(line));
        return lines;
    }

private:
    vq::testing::TempDir dir_;
    vq::testing::ScopedEnv fixtures_env_;
    vq::testing::ScopedEnv journal_env_;
    StandinOptions options_;
    httplib::Server server_;
    int port_ = 0;
    std::thread thread_;
};

}  // namespace vq::standin::test
