#pragma once

#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace vq::standin {

// What the stand-in was asked to do: the Java-style command line it was started
// with, and the behaviour a test chose through VQ_STANDIN_SCENARIO.
struct StandinOptions {
    std::map<std::string, std::string> system_properties;  // -Dname=value
    std::optional<std::string> jar;                        // the argument after -jar
    std::set<std::string> scenarios;
};

// Scenarios (comma-separated in VQ_STANDIN_SCENARIO):
//   exit-before-port  exit 1 before the port line
//   ignore-stop       never act on the shutdown file
//   stderr-errors     write error lines on stderr after starting
//   two-port-lines    report a bogus port before the real one
//   slow-health       answer app-config with 503 for the first 2 s
//   reject-tools      answer every tool call with 422 and errorFileIds
[[nodiscard]] StandinOptions parse_standin_options(const std::vector<std::string>& args,
                                                   const char* scenario_list);

}  // namespace vq::standin
