/*
 * Exercises the lookup functions on real temporary folders: a test builds the tree it needs from
 * empty files, calls one function, and compares the result with an exact value. Where a function
 * also logs its outcome, the same text is looked for in the log, so the returned and logged
 * wording cannot drift apart. Tests that read the log use the fixture, which points APPDATA at a
 * temporary folder first; the others stand alone.
 */
#include "app/commands/backend/resource_locator.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "app/commands/backend/backend_test_helpers.h"
#include "test_support.h"

namespace vq::app::commands::backend {
namespace {

using test::logged;
using vq::testing::ScopedEnv;
using vq::testing::TempDir;
using vq::testing::write_text_file;

class ResourceLocator : public ::testing::Test {
  protected:
    // Declared before appdata, whose initializer reads its path. Members are destroyed in reverse
    // order, so the folder outlives the override.
    TempDir data;
    ScopedEnv appdata{"APPDATA", data.path().string()};
    TempDir resources;
};

TEST_F(ResourceLocator, FindsTheBundledJavaOrSaysWhereItLooked) {
    std::filesystem::path java = resources.path() / "runtime" / "jre" / "bin" / "java";
    // Plain quotes give the same text as quoted_path as long as the temporary path holds no
    // backslash or double quote.
    std::string expected_error = "❌ Bundled JRE not found at: \"" + java.string() + "\"";
    auto missing = find_bundled_java(resources.path());
    ASSERT_FALSE(missing.has_value());
    EXPECT_EQ(missing.error(), expected_error);
    EXPECT_TRUE(logged(expected_error));

    // An empty file is enough, because the lookup rests on the file being there and not on its
    // content.
    write_text_file(java, "");
    auto found = find_bundled_java(resources.path());
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(*found, java);
    EXPECT_TRUE(logged("✅ Found bundled JRE: \"" + java.string() + "\""));
}

TEST_F(ResourceLocator, SelectsTheNewestArchive) {
    struct Case {
        const char* name;
        std::vector<std::string> files;
        std::string selected;
    };
    // In the last case the 9.0.0 and 8.0.0 names carry higher versions than 1.0.0, so a filter
    // that let either in would change the selection.
    const Case cases[] = {
        {"longer number list is newer",
         {"tarnwell-pdf-1.2.jar", "tarnwell-pdf-1.2.0.jar"},
         "tarnwell-pdf-1.2.0.jar"},
        {"alpha above snapshot",
         {"tarnwell-pdf-3.0.0-SNAPSHOT.jar", "tarnwell-pdf-3.0.0-alpha.jar"},
         "tarnwell-pdf-3.0.0-alpha.jar"},
        {"release above both",
         {"tarnwell-pdf-3.0.0-SNAPSHOT.jar", "tarnwell-pdf-3.0.0.jar", "tarnwell-pdf-3.0.0-alpha.jar"},
         "tarnwell-pdf-3.0.0.jar"},
        {"case is ignored", {"Tarnwell-PDF-1.0.0.JAR"}, "Tarnwell-PDF-1.0.0.JAR"},
        {"other files are passed over",
         {"server.jar", "tarnwell-pdf-9.0.0.zip", "tarnwell-pdf-1.0.0.jar", "tarnwell-pdf-8.0.0.jar.bak"},
         "tarnwell-pdf-1.0.0.jar"},
    };
    for (const auto& c : cases) {
        // A fresh folder for each case keeps the archives of earlier cases out of the listing.
        TempDir folder;
        for (const auto& file : c.files) write_text_file(folder.path() / "libs" / file, "");
        auto jar = find_backend_jar(folder.path());
        ASSERT_TRUE(jar.has_value()) << c.name;
        EXPECT_EQ(*jar, folder.path() / "libs" / c.selected) << c.name;
        // The log names the bare file, not its path. The selected names all differ, so a line from
        // one case cannot satisfy another.
        EXPECT_TRUE(logged("📋 Selected JAR: \"" + c.selected + "\"")) << c.name;
    }
}

TEST_F(ResourceLocator, EqualVersionsKeepListingOrder) {
    write_text_file(resources.path() / "libs" / "tarnwell-pdf-1.0.0.jar", "");
    // The extra underscore makes a second file name whose version still has to compare equal to
    // 1.0.0.
    write_text_file(resources.path() / "libs" / "tarnwell-pdf-1.0.0_.jar", "");
    // The order of a directory listing is unspecified, so the expected winner is read from the
    // folder itself instead of being named.
    std::filesystem::path first_listed =
        std::filesystem::directory_iterator(resources.path() / "libs")->path();
    EXPECT_EQ(find_backend_jar(resources.path()), first_listed);
}

TEST_F(ResourceLocator, ArchiveFailuresAreLoggedAndReturned) {
    // The resources folder starts out empty, so libs does not exist yet and the system's own error
    // text appears inside the message.
    const std::string unreadable =
        "Failed to read libs directory: No such file or directory (os error 2). Make sure the JAR is copied "
        "to libs/";
    EXPECT_EQ(find_backend_jar(resources.path()), std::unexpected(unreadable));
    EXPECT_TRUE(logged(unreadable));

    // Now libs exists but neither entry qualifies: the first lacks the name part, the second the
    // extension.
    write_text_file(resources.path() / "libs" / "server.jar", "");
    write_text_file(resources.path() / "libs" / "tarnwell-pdf-1.0.0.zip", "");
    EXPECT_EQ(find_backend_jar(resources.path()),
              std::unexpected(std::string("No backend JAR found in libs directory.")));
    EXPECT_TRUE(logged("No backend JAR found in libs directory."));
}

TEST(IsBackendJar, MatchesByExtensionAndName) {
    struct Case {
        std::string name;
        bool matches;
    };
    // The jars and ja rows show that the whole extension must match. In ".tarnwell-pdf" the
    // leading dot starts the stem, so std::filesystem sees no extension there.
    const Case cases[] = {
        {"tarnwell-pdf-1.0.0.jar", true},
        {"my-TARNWELL-PDF.Jar", true},
        {"tarnwell-pdf.jar", true},
        {"tarnwell-pdf-1.0.0.jars", false},
        {"tarnwell-pdf-1.0.0.ja", false},
        {"tarnwell-pdf-1.0.0", false},
        {"server.jar", false},
        {".tarnwell-pdf", false},
        {"tarnwell_pdf.jar", false},
        {"tarnwell-pdf-\xff.jar", false},  // not valid UTF-8
    };
    for (const auto& c : cases)
        EXPECT_EQ(is_backend_jar(std::filesystem::path("/r/libs") / c.name), c.matches) << c.name;
}

TEST(CompareJarVersions, IsTheNewestFirstTest) {
    EXPECT_TRUE(compare_jar_versions("/l/tarnwell-pdf-2.0.jar", "/l/tarnwell-pdf-1.0.jar"));
    EXPECT_FALSE(compare_jar_versions("/l/tarnwell-pdf-1.0.jar", "/l/tarnwell-pdf-2.0.jar"));
    // Equal versions must give false, since a sort needs a strict order, and the differing folders
    // must not count.
    EXPECT_FALSE(compare_jar_versions("/l/tarnwell-pdf-1.0.jar", "/m/tarnwell-pdf-1.0.jar"));
}

TEST(OcrEnvironment, PairsOnlyWhenTheEngineIsBundled) {
    TempDir resources;
    const std::string ocr_bin = (resources.path() / "ocr" / "bin").string();
    const std::string tessdata = (resources.path() / "ocr" / "tessdata").string();
    // Without the engine file the result is empty even though a PATH was inherited.
    EXPECT_TRUE(ocr_environment(resources.path(), "/usr/bin").empty());

    write_text_file(resources.path() / "ocr" / "bin" / "tesseract", "");
    using Pairs = std::vector<std::pair<std::string, std::string>>;
    struct Case {
        std::optional<std::string> inherited;
        std::string path_value;
    };
    // Unset and empty differ: an unset PATH adds no separator after ocr/bin, an empty one leaves a
    // trailing colon.
    const Case cases[] = {
        {"/usr/bin:/bin", ocr_bin + ":/usr/bin:/bin"},
        {std::nullopt, ocr_bin},
        {"", ocr_bin + ":"},  // an empty PATH is one empty entry, kept as such
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ocr_environment(resources.path(), c.inherited),
                  (Pairs{{"PATH", c.path_value}, {"TESSDATA_PREFIX", tessdata}}))
            << c.inherited.value_or("(unset)");
    }
}

TEST(OcrEnvironment, FolderThatCannotGoOnPathGivesNoPairs) {
    TempDir parent;
    // A colon separates PATH entries, so this folder would be read as two. The engine file is
    // present, which leaves the name as the reason for the empty result.
    std::filesystem::path resources = parent.path() / "odd:name";
    write_text_file(resources / "ocr" / "bin" / "tesseract", "");
    EXPECT_TRUE(ocr_environment(resources, "/usr/bin").empty());
}

TEST(QuotedPath, EscapesBackslashesAndQuotes) {
    EXPECT_EQ(quoted_path("/opt/Vasten Quire/java"), "\"/opt/Vasten Quire/java\"");
    // The six characters /a\b"c become ten: one backslash before each of the two special
    // characters, plus the enclosing quotes.
    EXPECT_EQ(quoted_path("/a\\b\"c"), "\"/a\\\\b\\\"c\"");
    EXPECT_EQ(normalize_path("/opt/app"), std::filesystem::path("/opt/app"));
}

}  // namespace
}  // namespace vq::app::commands::backend
