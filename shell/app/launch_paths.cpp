/*
 * Filters, resolves and prints command-line arguments as plain string lists. The first two
 * functions treat the leading `skip` entries differently: existing_path_arguments drops them,
 * while arguments_from_directory copies them through unchanged. Only the existence test touches
 * the file system; resolving against a directory is done on the text alone.
 */
#include "app/launch_paths.h"

#include <fmt/format.h>
#include <sys/stat.h>

#include <filesystem>

namespace vq::app {

namespace {

bool path_exists(const std::string& path) {
    struct stat info {};
    // stat follows links, so a link whose target is gone counts as not existing.
    return !path.empty() && ::stat(path.c_str(), &info) == 0;
}

void append_escaped(std::string& out, char c) {
    switch (c) {
        case '\\':
            out += "\\\\";
            return;
        case '"':
            out += "\\\"";
            return;
        case '\n':
            out += "\\n";
            return;
        case '\r':
            out += "\\r";
            return;
        case '\t':
            out += "\\t";
            return;
        case '\0':
            out += "\\0";
            return;
        default:
            break;
    }
    // Plain char may be signed; without the cast, UTF-8 bytes from 0x80 up would be negative, pass
    // the test below 0x20 and be escaped.
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7f) {
        out += fmt::format("\\u{{{:x}}}", byte);
    } else {
        out += c;
    }
}

}  // namespace

std::vector<std::string> existing_path_arguments(const std::vector<std::string>& args, std::size_t skip) {
    std::vector<std::string> existing;
    for (std::size_t i = skip; i < args.size(); ++i) {
        if (path_exists(args[i])) existing.push_back(args[i]);
    }
    return existing;
}

std::vector<std::string> arguments_from_directory(const std::vector<std::string>& args, std::size_t skip,
                                                  const std::string& cwd) {
    const std::filesystem::path base(cwd);
    // Limiting the count to the list's size keeps the end iterator valid when `skip` is larger
    // than the list.
    std::vector<std::string> resolved(
        args.begin(), args.begin() + static_cast<std::ptrdiff_t>(std::min(skip, args.size())));
    for (std::size_t i = skip; i < args.size(); ++i) {
        const std::filesystem::path argument(args[i]);
        if (argument.is_absolute()) {
            resolved.push_back(args[i]);
        } else if (base.is_absolute() && !args[i].empty()) {
            // Joining does not normalise: "../x.pdf" from "/home/u" becomes "/home/u/../x.pdf".
            resolved.push_back((base / argument).string());
        }
    }
    return resolved;
}

std::string quoted_argument_list(const std::vector<std::string>& args) {
    std::string out = "[";
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (i > 0) out += ", ";
        out += '"';
        for (char c : args[i]) append_escaped(out, c);
        out += '"';
    }
    out += ']';
    return out;
}

}  // namespace vq::app
