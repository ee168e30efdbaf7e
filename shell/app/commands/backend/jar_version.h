#pragma once

#include <compare>
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace vq::app::commands::backend {

// Qualifier tokens. The variant's alternative order is the kind order
// (PreRelease < Number < Word), so std::variant's comparison is the version rule.
struct PreRelease {
    std::uint8_t level = 0;
    auto operator<=>(const PreRelease&) const = default;
};
struct Number {
    std::uint64_t value = 0;
    auto operator<=>(const Number&) const = default;
};
struct Word {
    std::string text;  // lower case
    auto operator<=>(const Word&) const = default;
};
using JarVersionToken = std::variant<PreRelease, Number, Word>;

// Sortable version read from an archive's file name. Fields are declared in
// comparison order, so the defaulted ordering is the version order (newer is greater).
struct JarVersion {
    std::vector<std::uint64_t> numbers;
    bool is_release = false;
    std::vector<JarVersionToken> qualifier;
    auto operator<=>(const JarVersion&) const = default;
};

// Never fails: any text yields a version ("tarnwell-pdf.jar" reads as core
// "tarnwell", qualifier "pdf.jar").
[[nodiscard]] JarVersion parse_jar_version(std::string_view file_name);

}  // namespace vq::app::commands::backend
