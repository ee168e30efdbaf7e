/*
 * Serves the shell plugin's open command. The path must be present, no program may be named and
 * the address must match a fixed pattern; only then does it go to the opener's function, which
 * also answers the call. Each refusal is answered here and still counts as handled.
 */
#include "framework/plugins/shell/shell_plugin.h"

#include <fmt/format.h>

#include <regex>

#include "framework/ipc/command_args.h"
#include "framework/plugins/opener/opener_plugin.h"

namespace vq::fw {

namespace {

class ShellPlugin final : public Plugin {
  public:
    [[nodiscard]] std::string_view name() const override { return "shell"; }

    bool handle_command(AppHandle&, Invocation& call, const Responder& responder) override {
        if (call.plugin_command != "open") return false;
        auto path = required_string(call, "path");
        if (!path) {
            responder.reject(path.error());
            return true;
        }
        // A `with` that cannot be read is refused just like one that names a program; only an
        // empty result goes on.
        if (auto with = optional_string(call, "with"); !with || *with) {
            // Choosing the program is not offered: the desktop's default handler opens everything.
            responder.reject("Scoped shell IO error: opening with a named program is not allowed");
            return true;
        }
        if (!shell_may_open(*path)) {
            responder.reject(fmt::format("Scoped shell IO error: {} is not an allowed address", *path));
            return true;
        }
        open_with_default_handler(*path, responder);
        return true;
    }
};

}  // namespace

bool shell_may_open(std::string_view target) {
    // Compiled once, at the first call. At least one character must follow the first word
    // character: tel:12 matches, tel:1 does not.
    static const std::regex allowed(R"(^((mailto:\w+)|(tel:\w+)|(https?://\w+)).+)");
    return std::regex_search(target.begin(), target.end(), allowed);
}

std::unique_ptr<Plugin> make_shell_plugin() {
    return std::make_unique<ShellPlugin>();
}

}  // namespace vq::fw
