#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace vq::app {

// The arguments after the first `skip` whose path exists (links followed; files
// and folders alike), in order, as given: a relative path counts from this
// process's working directory and stays relative.
[[nodiscard]] std::vector<std::string> existing_path_arguments(const std::vector<std::string>& args,
                                                               std::size_t skip);

// A later launch's arguments with every relative one joined to that launch's own
// working directory, so that "report.pdf" typed in another folder means the file
// there. With no usable directory a relative argument names nothing and is left out.
[[nodiscard]] std::vector<std::string> arguments_from_directory(const std::vector<std::string>& args,
                                                                std::size_t skip, const std::string& cwd);

// The list as the second-instance log line shows it: ["a", "b"], each text in
// double quotes with backslashes, double quotes and control characters escaped.
[[nodiscard]] std::string quoted_argument_list(const std::vector<std::string>& args);

}  // namespace vq::app
