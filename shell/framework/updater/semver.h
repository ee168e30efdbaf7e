#pragma once

#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vq::fw {

// A semantic version (major.minor.patch, optional pre-release, build metadata
// ignored for ordering), compared by the rules of Semantic Versioning 2.0.
struct SemVer {
    std::uint64_t major = 0;
    std::uint64_t minor = 0;
    std::uint64_t patch = 0;
    std::vector<std::string> prerelease;

    static std::optional<SemVer> parse(std::string_view text);  // a leading "v" is accepted
    [[nodiscard]] std::string to_string() const;
    std::strong_ordering operator<=>(const SemVer& other) const;
    bool operator==(const SemVer& other) const { return (*this <=> other) == 0; }
};

}  // namespace vq::fw
