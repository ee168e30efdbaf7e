/*
 * Turns an archive's file name into a value that sorts by version. The name is decoded and
 * lower-cased, then the known prefix and suffix are cut off, and the rest is split at the first
 * hyphen or underscore. The left part becomes dot-separated numbers, the right part a list of
 * typed tokens. No step reports an error: text that cannot be read falls back to 0 or is skipped.
 */
#include "app/commands/backend/jar_version.h"

#include <array>
#include <charconv>
#include <limits>
#include <optional>

#include "app/commands/backend/utf8_text.h"

namespace vq::app::commands::backend {
namespace {

constexpr std::string_view kVersionedPrefix = "tarnwell-pdf-";
constexpr std::string_view kJarSuffix = ".jar";

bool is_ascii_digit(char c) {
    return c >= '0' && c <= '9';
}
bool is_ascii_letter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

std::string ascii_lower(std::string text) {
    for (char& c : text) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return text;
}

// Matches whole lower-case words. "dev" and "snapshot" share level 0 and so compare equal, while
// "m" is not listed and stays a plain word.
std::optional<std::uint8_t> pre_release_level(std::string_view word) {
    struct Known {
        std::string_view word;
        std::uint8_t level;
    };
    static constexpr std::array<Known, 6> kKnown{
        {{"dev", 0}, {"snapshot", 0}, {"alpha", 1}, {"beta", 2}, {"milestone", 3}, {"rc", 4}}};
    for (const auto& known : kKnown) {
        if (known.word == word) return known.level;
    }
    return std::nullopt;
}

std::string_view version_text(std::string_view lowered) {
    auto prefix_at = lowered.find(kVersionedPrefix);
    if (prefix_at == std::string_view::npos) return lowered;
    std::size_t start = prefix_at + kVersionedPrefix.size();
    // The length test keeps the count in the substr below from wrapping. "tarnwell-pdf-.jar"
    // leaves exactly 4 characters and yields an empty version text.
    if (lowered.size() - start < 4 || !lowered.ends_with(kJarSuffix)) return lowered;
    return lowered.substr(start, lowered.size() - kJarSuffix.size() - start);
}

// A piece that is empty, not a number or too large counts as 0.
std::uint64_t parse_number_piece(std::string_view piece) {
    // std::from_chars does not accept a leading plus, so one is dropped first.
    if (piece.starts_with('+')) piece.remove_prefix(1);
    if (piece.empty()) return 0;
    std::uint64_t value = 0;
    auto [end, error] = std::from_chars(piece.data(), piece.data() + piece.size(), value);
    // The end check refuses partly numeric pieces: "1x" gives 0, not 1.
    if (error != std::errc() || end != piece.data() + piece.size()) return 0;
    return value;
}

// The result holds at least one number, since an empty core gives {0}. Trailing zeros stay, so
// "1.2" and "1.2.0" differ.
std::vector<std::uint64_t> parse_numbers(std::string_view core) {
    std::vector<std::uint64_t> numbers;
    for (;;) {
        auto dot = core.find('.');
        numbers.push_back(parse_number_piece(core.substr(0, dot)));
        if (dot == std::string_view::npos) break;
        core.remove_prefix(dot + 1);
    }
    return numbers;
}

std::uint64_t parse_clamped(std::string_view digits) {
    std::uint64_t value = 0;
    auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    // A number too large to hold becomes the maximum here, so it still sorts above smaller ones,
    // unlike the 0 used in the core.
    if (error == std::errc::result_out_of_range) return std::numeric_limits<std::uint64_t>::max();
    return value;
}

// Splits at each change between digits and letters, so "rc1" and "rc.1" both give PreRelease 4,
// Number 1.
std::vector<JarVersionToken> parse_qualifier(std::string_view text) {
    std::vector<JarVersionToken> tokens;
    std::size_t i = 0;
    while (i < text.size()) {
        std::size_t start = i;
        if (is_ascii_digit(text[i])) {
            while (i < text.size() && is_ascii_digit(text[i])) ++i;
            tokens.emplace_back(Number{parse_clamped(text.substr(start, i - start))});
        } else if (is_ascii_letter(text[i])) {
            while (i < text.size() && is_ascii_letter(text[i])) ++i;
            std::string word = ascii_lower(std::string(text.substr(start, i - start)));
            if (auto level = pre_release_level(word)) {
                tokens.emplace_back(PreRelease{*level});
            } else {
                tokens.emplace_back(Word{std::move(word)});
            }
        } else {
            ++i;  // separators and non-ASCII bytes only end a run
        }
    }
    return tokens;
}

}  // namespace

JarVersion parse_jar_version(std::string_view file_name) {
    std::string lowered = ascii_lower(utf8_lossy(file_name));
    std::string_view text = version_text(lowered);
    auto split = text.find_first_of("-_");
    std::string_view core = text.substr(0, split);
    std::string_view qualifier =
        split == std::string_view::npos ? std::string_view() : text.substr(split + 1);

    JarVersion version;
    // Decided by the raw text, not the tokens: "1.0.0_" has nothing after the separator and is a
    // release.
    version.is_release = qualifier.empty();
    version.numbers = parse_numbers(core);
    version.qualifier = parse_qualifier(qualifier);
    return version;
}

}  // namespace vq::app::commands::backend
