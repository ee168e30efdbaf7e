/*
 * Parses, prints and orders version numbers. Parsing strips the text step by step, first the "v",
 * then build metadata, then the pre-release, and gives nothing as soon as a part does not fit.
 * Ordering compares the three numbers first and looks at pre-release identifiers only when those
 * tie. Build metadata is dropped while parsing, so neither printing nor comparing sees it.
 */
#include "framework/updater/semver.h"

#include <algorithm>
#include <charconv>

namespace vq::fw {
namespace {

bool is_numeric(std::string_view text) {
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

std::optional<std::uint64_t> parse_number(std::string_view text) {
    // A leading zero is refused, but a lone zero is a number: "03" fails and "0" passes.
    if (!is_numeric(text) || (text.size() > 1 && text[0] == '0')) return std::nullopt;
    std::uint64_t value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Values beyond 64 bits end here: 18446744073709551616 is refused, not wrapped around.
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

// Empty parts are kept, so "a..b" gives three and the caller can refuse the empty one. The parts
// are views into the text, which must outlive them.
std::vector<std::string_view> split(std::string_view text, char separator) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    while (true) {
        std::size_t end = text.find(separator, start);
        parts.push_back(text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    return parts;
}

}  // namespace

std::optional<SemVer> SemVer::parse(std::string_view text) {
    if (!text.empty() && text[0] == 'v') text.remove_prefix(1);
    // This cut comes before the search for '-', since build metadata may hold one: "1.0.0+a-b" has
    // no pre-release.
    if (auto plus = text.find('+'); plus != std::string_view::npos) text = text.substr(0, plus);
    std::string_view core = text;
    std::string_view pre;
    // Only the first dash divides, so "1.0.0-rc-1" has the single identifier "rc-1".
    if (auto dash = text.find('-'); dash != std::string_view::npos) {
        core = text.substr(0, dash);
        pre = text.substr(dash + 1);
        if (pre.empty()) return std::nullopt;
    }
    auto numbers = split(core, '.');
    if (numbers.size() != 3) return std::nullopt;
    SemVer version;
    auto major = parse_number(numbers[0]);
    auto minor = parse_number(numbers[1]);
    auto patch = parse_number(numbers[2]);
    if (!major || !minor || !patch) return std::nullopt;
    version.major = *major;
    version.minor = *minor;
    version.patch = *patch;
    if (!pre.empty()) {
        for (auto identifier : split(pre, '.')) {
            if (identifier.empty()) return std::nullopt;
            version.prerelease.emplace_back(identifier);
        }
    }
    return version;
}

std::string SemVer::to_string() const {
    std::string text = std::to_string(major) + "." + std::to_string(minor) + "." + std::to_string(patch);
    for (std::size_t i = 0; i < prerelease.size(); ++i) text += (i == 0 ? "-" : ".") + prerelease[i];
    return text;
}

std::strong_ordering SemVer::operator<=>(const SemVer& other) const {
    if (auto c = major <=> other.major; c != 0) return c;
    if (auto c = minor <=> other.minor; c != 0) return c;
    if (auto c = patch <=> other.patch; c != 0) return c;
    // A release ranks above any of its pre-releases.
    if (prerelease.empty() && other.prerelease.empty()) return std::strong_ordering::equal;
    if (prerelease.empty()) return std::strong_ordering::greater;
    if (other.prerelease.empty()) return std::strong_ordering::less;
    for (std::size_t i = 0; i < std::min(prerelease.size(), other.prerelease.size()); ++i) {
        const auto& a = prerelease[i];
        const auto& b = other.prerelease[i];
        bool a_num = is_numeric(a);
        bool b_num = is_numeric(b);
        if (a_num && b_num) {
            if (auto c = a.size() <=> b.size(); c != 0) return c;  // no leading zeros: longer is larger
            if (auto c = a <=> b; c != 0) return c;
        } else if (a_num != b_num) {
            // A numeric identifier ranks below a textual one: alpha.1 comes before alpha.beta.
            return a_num ? std::strong_ordering::less : std::strong_ordering::greater;
        } else if (auto c = a <=> b; c != 0) {
            return c;
        }
    }
    // All shared identifiers are equal here, so the longer list ranks higher: alpha comes before
    // alpha.1.
    return prerelease.size() <=> other.prerelease.size();
}

}  // namespace vq::fw
