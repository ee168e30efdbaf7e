/*
 * Feeds hand-written records to the translator and compares the events it returns, so no inotify
 * descriptor is involved. Real files still matter in several tests, because a creation is held
 * back only if the translator finds a regular file with one link at the path. The builders at the
 * top give the expected events, which are compared field by field.
 */
#include "platform/file_watch/inotify_translator.h"

#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <unistd.h>

#include "test_support.h"

namespace vq::platform {
namespace {

using vq::testing::TempDir;
using vq::testing::write_text_file;

// Leaves the sub-kinds unspecified and rescan false, so the comparison also fails if the
// translator sets a field that does not belong to the kind.
WatchEvent event_of(WatchEventKind kind, std::vector<std::string> paths) {
    WatchEvent event;
    event.kind = kind;
    event.paths = std::move(paths);
    return event;
}

WatchEvent modified(ModifyKind sub_kind, std::vector<std::string> paths) {
    WatchEvent event = event_of(WatchEventKind::modified, std::move(paths));
    event.modify = sub_kind;
    return event;
}

WatchEvent removed(RemoveKind sub_kind, std::vector<std::string> paths) {
    WatchEvent event = event_of(WatchEventKind::removed, std::move(paths));
    event.remove = sub_kind;
    return event;
}

WatchEvent rescan() {
    WatchEvent event = event_of(WatchEventKind::other, {});
    event.rescan = true;
    return event;
}

TEST(InotifyTranslator, MapsSingleRecordsToEventsUnderEveryFolderSpelling) {
    TempDir temp;
    const std::string folder = temp.path().string();
    const std::string second = folder + "/";  // another spelling of the same folder, same descriptor
    const std::string a = folder + "/a.pdf";
    // With /tmp/x as the folder, both spellings produce the text /tmp/x/a.pdf, so the expected
    // events list that path twice: duplicates are removed among folder spellings, not among paths.
    const std::string a2 = second + "a.pdf";

    struct Case {
        const char* what;
        std::uint32_t mask;
        std::vector<WatchEvent> expected;
    };
    // No a.pdf exists in the temporary folder, so the plain creation fails the translator's file
    // check and is reported at once instead of waiting for a close.
    const Case cases[] = {
        {"save in place", IN_CLOSE_WRITE, {modified(ModifyKind::data, {a, a2})}},
        {"read only", IN_CLOSE_NOWRITE, {}},
        {"permissions", IN_ATTRIB, {modified(ModifyKind::metadata, {a, a2})}},
        {"renamed away", IN_MOVED_FROM, {modified(ModifyKind::name, {a, a2})}},
        {"renamed onto", IN_MOVED_TO, {modified(ModifyKind::name, {a, a2})}},
        {"file deleted", IN_DELETE, {removed(RemoveKind::file, {a, a2})}},
        {"folder deleted", IN_DELETE | IN_ISDIR, {removed(RemoveKind::folder, {a, a2})}},
        {"folder created", IN_CREATE | IN_ISDIR, {event_of(WatchEventKind::created, {a, a2})}},
        {"missing entry created", IN_CREATE, {event_of(WatchEventKind::created, {a, a2})}},
        {"overflow", IN_Q_OVERFLOW, {rescan()}},
        {"unmounted", IN_UNMOUNT, {rescan()}},
    };
    for (const auto& c : cases) {
        InotifyTranslator translator;
        translator.add_folder(3, folder);
        translator.add_folder(3, second);
        translator.add_folder(3, folder);  // the same spelling twice is kept once
        // The kernel's overflow record belongs to no watch: descriptor -1 and no name.
        const std::string name = (c.mask & IN_Q_OVERFLOW) ? "" : "a.pdf";
        EXPECT_EQ(translator.translate({c.mask == IN_Q_OVERFLOW ? -1 : 3, c.mask, name}), c.expected)
            << c.what;
    }
}

TEST(InotifyTranslator, UnknownDescriptorsAndForgottenWatchesGiveNothing) {
    InotifyTranslator translator;
    translator.add_folder(3, "/docs");
    EXPECT_TRUE(translator.translate({4, IN_CLOSE_WRITE, "a.pdf"}).empty());
    EXPECT_TRUE(translator.translate({3, IN_IGNORED, ""}).empty());
    // The descriptor that was known before is now unknown, because IN_IGNORED erased its folders.
    EXPECT_TRUE(translator.translate({3, IN_CLOSE_WRITE, "a.pdf"}).empty());
}

TEST(InotifyTranslator, FileMadeByOpenIsReportedOnceWhenItsCreatorClosesIt) {
    TempDir temp;
    const std::string folder = temp.path().string();
    const std::string file = folder + "/new.pdf";
    // The file must exist before the IN_CREATE record, since the translator inspects it on disk.
    write_text_file(file, "%PDF");
    const std::vector<WatchEvent> created{event_of(WatchEventKind::created, {file})};

    // Either close ends the wait, since a program may create a file without opening it for
    // writing.
    for (std::uint32_t closing : {IN_CLOSE_WRITE, IN_CLOSE_NOWRITE}) {
        InotifyTranslator translator;
        translator.add_folder(1, folder);
        EXPECT_TRUE(translator.translate({1, IN_CREATE, "new.pdf"}).empty());
        EXPECT_TRUE(translator.translate({1, IN_ATTRIB, "new.pdf"}).empty());
        EXPECT_EQ(translator.translate({1, closing, "new.pdf"}), created);
        // A later save is a modification again.
        EXPECT_EQ(translator.translate({1, IN_CLOSE_WRITE, "new.pdf"}),
                  (std::vector{modified(ModifyKind::data, {file})}));
    }

    // Removed before it was closed: the removal alone is reported, and no creation afterwards.
    InotifyTranslator translator;
    translator.add_folder(1, folder);
    EXPECT_TRUE(translator.translate({1, IN_CREATE, "new.pdf"}).empty());
    EXPECT_EQ(translator.translate({1, IN_DELETE, "new.pdf"}),
              (std::vector{removed(RemoveKind::file, {file})}));
    // A read-only close gives an event only for a pending file, so silence shows that the delete
    // cleared the entry.
    EXPECT_TRUE(translator.translate({1, IN_CLOSE_NOWRITE, "new.pdf"}).empty());
}

TEST(InotifyTranslator, LinksAndHardLinkedFilesAreReportedAtCreation) {
    TempDir temp;
    const std::string folder = temp.path().string();
    write_text_file(temp.path() / "a.pdf", "%PDF");
    // A symbolic link is not a regular file, and the hard link raises the link count of a.pdf to
    // 2; each fails a different half of the check.
    ASSERT_EQ(::symlink("a.pdf", (temp.path() / "sym.pdf").c_str()), 0);
    ASSERT_EQ(::link((temp.path() / "a.pdf").c_str(), (temp.path() / "hard.pdf").c_str()), 0);

    InotifyTranslator translator;
    translator.add_folder(1, folder);
    for (const char* name : {"sym.pdf", "hard.pdf"}) {
        EXPECT_EQ(translator.translate({1, IN_CREATE, name}),
                  (std::vector{event_of(WatchEventKind::created, {folder + "/" + name})}))
            << name;
    }
}

TEST(InotifyTranslator, OverflowDropsPendingCreations) {
    TempDir temp;
    const std::string folder = temp.path().string();
    write_text_file(temp.path() / "new.pdf", "%PDF");
    InotifyTranslator translator;
    translator.add_folder(1, folder);
    EXPECT_TRUE(translator.translate({1, IN_CREATE, "new.pdf"}).empty());
    EXPECT_EQ(translator.translate({-1, IN_Q_OVERFLOW, ""}), (std::vector{rescan()}));
    // Had the entry survived the overflow, this close would report a creation.
    EXPECT_TRUE(translator.translate({1, IN_CLOSE_NOWRITE, "new.pdf"}).empty());
}

}  // namespace
}  // namespace vq::platform
