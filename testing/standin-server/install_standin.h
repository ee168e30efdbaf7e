#pragma once

#include <filesystem>
#include <string>

namespace vq::testing {

// Lays out a resource folder the way the shell expects it, with the stand-in
// server as runtime/jre/bin/java and an empty libs/tarnwell-pdf-<version>.jar.
void install_standin_server(const std::filesystem::path& resource_dir,
                            const std::string& jar_version = "1.0.0");

}  // namespace vq::testing
