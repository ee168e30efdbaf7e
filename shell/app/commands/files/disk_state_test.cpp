/*
 * Builds real files, links, a pipe and a locked folder in temporary directories and compares the
 * state answered for each path with exact JSON text. Two helpers beneath that answer are tested on
 * their own: the ancestor check that tells a missing file from a cut-off path, and the sorting of
 * errno values into classes. Timestamps are set by hand so that the expected milliseconds are
 * fixed. The permission test sends its queries through a fork that gives up root when needed,
 * because root passes permission checks.
 */
#include "app/commands/files/disk_state.h"

#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>

#include "app/commands/files/file_metadata.h"
#include "test_support.h"

namespace vq::app::commands::files {
namespace {

namespace fs = std::filesystem;
using vq::testing::TempDir;
using vq::testing::write_text_file;

std::string state_text(const FileDiskState& state) {
    return to_json(state).dump();
}

// UTIME_OMIT leaves the access time alone. A failed ASSERT returns only from this helper, so the
// calling test goes on with the old timestamp.
void set_mtime(const fs::path& file, std::int64_t seconds, long nanoseconds) {
    timespec times[2] = {{0, UTIME_OMIT}, {static_cast<time_t>(seconds), nanoseconds}};
    ASSERT_EQ(::utimensat(AT_FDCWD, file.c_str(), times, 0), 0);
}

TEST(FileDiskState, AnswersEachStateInItsJsonForm) {
    TempDir temp;
    const fs::path root = temp.path();
    write_text_file(root / "doc.pdf", "12345");
    // The nanoseconds are cut to whole milliseconds, not rounded: 123'999'999 ns must answer
    // ...123, not ...124.
    set_mtime(root / "doc.pdf", 1'700'000'000, 123'999'999);
    write_text_file(root / "old.pdf", "1");
    set_mtime(root / "old.pdf", -86'400, 0);
    write_text_file(root / "edge.pdf", "1");
    set_mtime(root / "edge.pdf", 0, 999'999'999);
    write_text_file(root / "target.pdf", "1234567");
    fs::create_symlink(root / "target.pdf", root / "link.pdf");
    fs::create_symlink(root / "nowhere.pdf", root / "dangling.pdf");
    fs::create_directory(root / "folder");
    // Opening a pipe for reading waits for a writer, so this case would hang if the state were
    // found by opening the path.
    ASSERT_EQ(::mkfifo((root / "pipe").c_str(), 0600), 0);
    // 1'000 s is 1'000'000 ms and 5'000'000 ns is 5 ms, hence 1000005 for the link that points
    // here.
    set_mtime(root / "target.pdf", 1'000, 5'000'000);

    struct Case {
        const char* what;
        std::string path;
        std::string expected;
    };
    // A path below doc.pdf answers "offline" while one below an absent folder answers "gone",
    // although both errno values sort into not_found. The NUL is appended as a counted string
    // because a literal would end there; cut at the NUL, the path would name the existing doc.pdf
    // and wrongly answer "present".
    const Case cases[] = {
        {"present", (root / "doc.pdf").string(),
         R"({"availability":"present","size":5,"modifiedMs":1700000000123})"},
        {"before 1970", (root / "old.pdf").string(), R"({"availability":"present","size":1,"modifiedMs":0})"},
        {"0.999 s after 1970", (root / "edge.pdf").string(),
         R"({"availability":"present","size":1,"modifiedMs":999})"},
        {"link answers its target", (root / "link.pdf").string(),
         R"({"availability":"present","size":7,"modifiedMs":1000005})"},
        {"missing in an existing folder", (root / "missing.pdf").string(), R"({"availability":"gone"})"},
        {"folder missing too", (root / "gone-folder/deeper/missing.pdf").string(),
         R"({"availability":"gone"})"},
        {"dangling link", (root / "dangling.pdf").string(), R"({"availability":"gone"})"},
        {"an ancestor is a file", (root / "doc.pdf/inner.pdf").string(),
         R"({"availability":"unavailable","reason":"offline"})"},
        {"a folder", (root / "folder").string(), R"({"availability":"unavailable","reason":"unknown"})"},
        {"a pipe", (root / "pipe").string(), R"({"availability":"unavailable","reason":"unknown"})"},
        {"a NUL byte", (root / "doc.pdf").string() + std::string(1, '\0') + "x",
         R"({"availability":"unavailable","reason":"unknown"})"},
        {"a name too long", (root / std::string(300, 'n')).string(),
         R"({"availability":"unavailable","reason":"unknown"})"},
    };
    for (const auto& c : cases) EXPECT_EQ(state_text(file_disk_state(c.path)), c.expected) << c.what;
}

TEST(FileDiskState, ModifiedTimeBefore1970WithFractionIsZero) {
    TempDir temp;
    write_text_file(temp.path() / "a.pdf", "");
    // Nanoseconds count forward even from negative seconds, so this is -1 s + 0.5 s = -500 ms,
    // which must answer 0 and not a negative number.
    set_mtime(temp.path() / "a.pdf", -1, 500'000'000);  // 1969-12-31T23:59:59.5Z
    EXPECT_EQ(file_disk_state((temp.path() / "a.pdf").string()), FileDiskState(PresentFile{0, 0}));
}

// For a/b/c/missing.pdf the first ancestor that exists is the temporary root, a directory, so the
// answer is false. For file.pdf/deeper/missing.pdf it is file.pdf, so the answer is true. Paths
// with nothing above them to look at also answer true.
TEST(NearestAncestorIsNotDirectory, TellsAMissingFileFromACutOffChain) {
    TempDir temp;
    const fs::path root = temp.path();
    write_text_file(root / "file.pdf", "x");
    struct Case {
        std::string path;
        bool expected;
    };
    const Case cases[] = {
        {(root / "missing.pdf").string(), false},
        {(root / "a/b/c/missing.pdf").string(), false},
        {(root / "file.pdf/missing.pdf").string(), true},
        {(root / "file.pdf/deeper/missing.pdf").string(), true},
        {"/", true},
        {"", true},
        {"missing-relative.pdf", true},  // nothing above a bare relative name is looked at
        {"./missing-relative.pdf", false},
    };
    for (const auto& c : cases) EXPECT_EQ(nearest_ancestor_is_not_directory(c.path), c.expected) << c.path;
}

TEST(ErrorClasses, SortErrnoValuesAsDocumented) {
    struct Case {
        int code;
        ErrorClass expected;
    };
    const Case cases[] = {
        {ENOENT, ErrorClass::not_found},
        {ENOTDIR, ErrorClass::not_found},
        {EACCES, ErrorClass::permission_denied},
        {EPERM, ErrorClass::permission_denied},
        {ETIMEDOUT, ErrorClass::offline},
        {ENOTCONN, ErrorClass::offline},
        {EHOSTDOWN, ErrorClass::offline},
        {ESTALE, ErrorClass::offline},
        {ENOMEDIUM, ErrorClass::offline},
        {EIO, ErrorClass::other},
        {ELOOP, ErrorClass::other},
        {ENAMETOOLONG, ErrorClass::other},
        {0, ErrorClass::other},
    };
    for (const auto& c : cases) EXPECT_EQ(classify(FsError{c.code}), c.expected) << c.code;
    // The expected text holds the system's message and number for ENOENT.
    EXPECT_EQ(FsError{ENOENT}.text(), "No such file or directory (os error 2)");
}

// Runs `body` without root's right to ignore permissions: as it is when the tests run as a user, in a
// child that drops to "nobody" when they run as root (as CI does). Answers what body answers.
std::string without_root(const std::function<std::string()>& body) {
    // An ordinary user is already bound by permissions, so no child is needed.
    if (::geteuid() != 0) return body();
    int pipe_fds[2];
    if (::pipe(pipe_fds) != 0) return "pipe failed";
    pid_t child = ::fork();
    if (child == 0) {
        ::close(pipe_fds[0]);
        // Groups and group id must go before the user id: after setuid the process no longer has
        // the right to change them.
        std::string answer = (::setgroups(0, nullptr) == 0 && ::setgid(65534) == 0 && ::setuid(65534) == 0)
                                 ? body()
                                 : "could not drop root";
        // The child's memory is a copy, so the answer can reach the parent only through the pipe.
        // The child then leaves by _exit, which skips the exit handlers and destructors that
        // belong to the parent's test run.
        [[maybe_unused]] auto written = ::write(pipe_fds[1], answer.data(), answer.size());
        ::_exit(0);
    }
    ::close(pipe_fds[1]);
    std::string answer;
    char buffer[256];
    // read answers 0 only when no write end is open, which is why the parent closes its own copy
    // first. Reading comes before waitpid so that the child can't block on a full pipe while the
    // parent waits for it.
    for (ssize_t n; (n = ::read(pipe_fds[0], buffer, sizeof buffer)) > 0;) answer.append(buffer, n);
    ::close(pipe_fds[0]);
    ::waitpid(child, nullptr, 0);
    return answer;
}

TEST(FileDiskState, FolderThatMayNotBeSearchedAnswersPermission) {
    TempDir temp;
    const fs::path root = temp.path();
    // "nobody" must be able to pass through the root folder, or the refusal would come from there
    // and not from "locked".
    fs::permissions(root, fs::perms::owner_all | fs::perms::others_exec | fs::perms::group_exec);
    write_text_file(root / "locked/doc.pdf", "x");
    fs::permissions(root / "locked", fs::perms::none);
    const std::string inside = (root / "locked/doc.pdf").string();
    const std::string missing_inside = (root / "locked/missing.pdf").string();
    // The existing and the missing file must answer alike, since the lookup is refused before it
    // can tell whether the name exists.
    std::string answers = without_root([&] {
        return state_text(file_disk_state(inside)) + " " + state_text(file_disk_state(missing_inside));
    });
    // Access is restored before the check so that the temporary tree can be deleted.
    fs::permissions(root / "locked", fs::perms::owner_all);
    EXPECT_EQ(answers, R"({"availability":"unavailable","reason":"permission"} )"
                       R"({"availability":"unavailable","reason":"permission"})");
}

}  // namespace
}  // namespace vq::app::commands::files
