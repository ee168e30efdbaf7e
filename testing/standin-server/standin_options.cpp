/*
 * Turns a Java-style argument list and a comma-separated scenario list into a StandinOptions,
 * skipping arguments it doesn't know.
 */
#include "standin_options.h"

#include <sstream>

namespace vq::standin {

StandinOptions parse_standin_options(const std::vector<std::string>& args, const char* scenario_list) {
    StandinOptions options;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "-jar" && i + 1 < args.size()) {
            options.jar = args[++i];
        } else if (arg.starts_with("-D")) {
            auto equals = arg.find('=');
            // Skips "-D" and splits at the first '=': in "-Dserver.port=80" it stands at index 13,
            // so the name takes 11 characters. Later '=' signs stay in the value.
            std::string name = arg.substr(2, equals == std::string::npos ? std::string::npos : equals - 2);
            options.system_properties[name] = equals == std::string::npos ? "" : arg.substr(equals + 1);
        }
        // -X options and anything else a JVM would take are accepted and ignored.
    }
    if (scenario_list != nullptr) {
        std::stringstream list(scenario_list);
        for (std::string scenario; std::getline(list, scenario, ',');) {
            if (!scenario.empty()) options.scenarios.insert(scenario);
        }
    }
    return options;
}

}  // namespace vq::standin
