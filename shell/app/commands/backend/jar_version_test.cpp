/*
 * Checks the ordering, the equalities and the parsed fields of versions read from archive names.
 * The first two tests go through the comparison operators alone, and the last one looks at the
 * numbers, the release flag and the qualifier tokens directly.
 */
#include "app/commands/backend/jar_version.h"

#include <gtest/gtest.h>

#include <limits>

namespace vq::app::commands::backend {
namespace {

// The first step rests on the number lists: {1, 2} is a prefix of {1, 2, 0} and sorts lower, even
// though the longer one is a pre-release.
TEST(JarVersion, OrdersNamesNewestLast) {
    // Each name is strictly newer than the one before it.
    const char* ascending[] = {
        "tarnwell-pdf-1.2.jar",
        "tarnwell-pdf-1.2.0-dev.jar",
        "tarnwell-pdf-1.2.0-alpha.jar",
        "tarnwell-pdf-1.2.0-alpha.1.jar",
        "tarnwell-pdf-1.2.0-alpha.2.jar",
        "tarnwell-pdf-1.2.0-beta.jar",
        "tarnwell-pdf-1.2.0-milestone.jar",
        "tarnwell-pdf-1.2.0-rc1.jar",
        "tarnwell-pdf-1.2.0-rc2.jar",
        "tarnwell-pdf-1.2.0-7.jar",      // numbers rank above known words
        "tarnwell-pdf-1.2.0-final.jar",  // unknown words rank above numbers, by their bytes
        "tarnwell-pdf-1.2.0-M1.jar",
        "tarnwell-pdf-1.2.0.jar",
        "tarnwell-pdf-1.9.9.jar",
        "tarnwell-pdf-1.10.0.jar",
        "tarnwell-pdf-2.0.0-beta.jar",
        "tarnwell-pdf-2.0.0-rc1.jar",
        "tarnwell-pdf-2.0.0-rc2.jar",
        "tarnwell-pdf-2.0.0.jar",
    };
    // Comparing neighbours is enough, because the ordering is transitive.
    for (std::size_t i = 1; i < std::size(ascending); ++i) {
        EXPECT_LT(parse_jar_version(ascending[i - 1]), parse_jar_version(ascending[i]))
            << ascending[i - 1] << " < " << ascending[i];
    }
}

TEST(JarVersion, TreatsTheseNamesAsEqual) {
    // The pairs cover letter case, the shared level of "snapshot" and "dev", an empty qualifier
    // after "_", a leading plus, a non-numeric piece read as 0 and a separator inside the
    // qualifier.
    const std::pair<const char*, const char*> same[] = {
        {"tarnwell-pdf-3.0.0-SNAPSHOT.jar", "tarnwell-pdf-3.0.0-snapshot.jar"},
        {"tarnwell-pdf-3.0.0-snapshot.jar", "tarnwell-pdf-3.0.0-dev.jar"},
        {"Tarnwell-PDF-1.0.0.JAR", "tarnwell-pdf-1.0.0.jar"},
        {"tarnwell-pdf-1.0.0_.jar", "tarnwell-pdf-1.0.0.jar"},
        {"tarnwell-pdf-+1.0.jar", "tarnwell-pdf-1.0.jar"},
        {"tarnwell-pdf-1.x.jar", "tarnwell-pdf-1.0.jar"},
        {"tarnwell-pdf-1.0-rc.1.jar", "tarnwell-pdf-1.0-rc1.jar"},
    };
    for (const auto& [a, b] : same) EXPECT_EQ(parse_jar_version(a), parse_jar_version(b)) << a << " == " << b;
}

TEST(JarVersion, ReadsTheFieldsOfAName) {
    JarVersion snapshot = parse_jar_version("tarnwell-pdf-3.0.0-SNAPSHOT.jar");
    EXPECT_EQ(snapshot.numbers, (std::vector<std::uint64_t>{3, 0, 0}));
    EXPECT_FALSE(snapshot.is_release);
    EXPECT_EQ(snapshot.qualifier, (std::vector<JarVersionToken>{PreRelease{0}}));

    // The prefix needs its trailing hyphen, so nothing is cut off here. The core "tarnwell" is no
    // number and reads as 0, and the suffix turns into a word.
    JarVersion unprefixed = parse_jar_version("tarnwell-pdf.jar");
    EXPECT_EQ(unprefixed.numbers, (std::vector<std::uint64_t>{0}));
    EXPECT_FALSE(unprefixed.is_release);
    EXPECT_EQ(unprefixed.qualifier, (std::vector<JarVersionToken>{Word{"pdf"}, Word{"jar"}}));

    EXPECT_EQ(parse_jar_version("tarnwell-pdf-1.2..jar").numbers, (std::vector<std::uint64_t>{1, 2, 0}));
    // Twenty nines exceed 64 bits. In the core that gives 0, while the same digits in a qualifier
    // are clamped to the maximum.
    EXPECT_EQ(parse_jar_version("tarnwell-pdf-99999999999999999999.jar").numbers,
              (std::vector<std::uint64_t>{0}));
    EXPECT_EQ(parse_jar_version("tarnwell-pdf-1-rc99999999999999999999x.jar").qualifier,
              (std::vector<JarVersionToken>{PreRelease{4}, Number{std::numeric_limits<std::uint64_t>::max()},
                                            Word{"x"}}));
    EXPECT_TRUE(parse_jar_version("tarnwell-pdf-.jar").is_release);
}

}  // namespace
}  // namespace vq::app::commands::backend
