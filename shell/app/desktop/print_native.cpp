/*
 * Reads the arguments of the print command and then answers with a fixed error, so an argument
 * that cannot be read is reported before the unsupported platform is.
 */
#include "app/desktop/print_native.h"

#include "app/commands/args.h"

namespace vq::app::desktop {

std::expected<void, std::string> print_pdf_file_native(const std::string& /*file_path*/,
                                                       const std::optional<std::string>& /*title*/) {
    return std::unexpected(std::string(kNativePrintUnsupported));
}

std::expected<nlohmann::json, std::string> print_pdf_file_native_command(const nlohmann::json& args) {
    const commands::CommandArgs reader("print_pdf_file_native", args);
    auto file_path = reader.string("filePath");
    if (!file_path) return std::unexpected(file_path.error());
    auto title = reader.optional_string("title");
    // This catches only a failed read; the optional inside may still be empty and is passed on as
    // it is.
    if (!title) return std::unexpected(title.error());
    auto printed = print_pdf_file_native(*file_path, *title);
    if (!printed) return std::unexpected(printed.error());
    return nullptr;
}

}  // namespace vq::app::desktop
