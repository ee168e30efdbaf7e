/*
 * Exercises stores through a registry, against real files in a temporary folder. The tests set
 * values through the shared store pointer and then check both the value in memory and the content
 * on disk, because the two are meant to differ after a failed save. The failed-rename and
 * unparsable-file tests pass an autosave delay of one hour, so the background thread cannot write
 * between their steps; the concurrency and autosave tests shorten it to 1 ms and 20 ms to bring
 * that thread into play.
 */
#include "framework/plugins/store/store.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <thread>

#include "test_support.h"

namespace vq::fw {
namespace {

using vq::testing::read_text_file;
using vq::testing::TempDir;
using vq::testing::write_text_file;

TEST(Store, SetSaveAndReadBackThroughANewRegistry) {
    TempDir temp;
    {
        // The inner scope destroys this registry before the next one opens, so the values read
        // later must come from disk and not from a shared in-memory store.
        StoreRegistry registry(temp.path() / "data");
        auto store = registry.open("connection.json");
        ASSERT_TRUE(store.has_value()) << store.error();
        (*store)->set("connection_mode", "local");
        (*store)->set("lock_connection_mode", true);
        ASSERT_TRUE((*store)->save().has_value());
        auto again = registry.open("connection.json");
        EXPECT_EQ(store->get(), again->get()) << "one instance per file name";
    }
    struct stat info{};
    ASSERT_EQ(::stat((temp.path() / "data" / "connection.json").c_str(), &info), 0);
    // The mask drops the file type bits that st_mode also carries, leaving the permissions: owner
    // only, for the file and for the folder created on the way.
    EXPECT_EQ(info.st_mode & 0777, 0600U);
    ASSERT_EQ(::stat((temp.path() / "data").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700U);

    StoreRegistry reopened(temp.path() / "data");
    auto store = reopened.open("connection.json");
    EXPECT_EQ((*store)->get("connection_mode"), nlohmann::json("local"));
    EXPECT_EQ((*store)->get("missing"), std::nullopt);
    EXPECT_TRUE((*store)->remove("connection_mode"));
    EXPECT_FALSE((*store)->has("connection_mode"));
}

TEST(Store, FailedRenameLeavesTheOldFileIntactAndNoTemporaryFile) {
    TempDir temp;
    write_text_file(temp.path() / "connection.json", R"({"update_mode": "auto"})");
    // The fake sets errno as a real rename would, because the error text is expected to carry its
    // number: EIO is 5 on Linux, hence "os error 5" below.
    StoreFileOps failing{[](const char*, const char*) {
        errno = EIO;
        return -1;
    }};
    StoreRegistry registry(temp.path(), failing, std::chrono::hours(1));
    auto store = *registry.open("connection.json");
    store->set("update_mode", "disabled");
    auto saved = store->save();
    ASSERT_FALSE(saved.has_value());
    EXPECT_NE(saved.error().find("os error 5"), std::string::npos) << saved.error();
    EXPECT_EQ(read_text_file(temp.path() / "connection.json"), R"({"update_mode": "auto"})");
    EXPECT_EQ(store->get("update_mode"), nlohmann::json("disabled")) << "a value set before a failed save stays set";
    // One entry means connection.json alone, so the temporary file is gone.
    int files = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(temp.path())) ++files;
    EXPECT_EQ(files, 1);
}

TEST(Store, UnparsableFileReadsEmptyAndIsReplacedOnlyByTheNextSave) {
    TempDir temp;
    // The array and the string are valid JSON but not objects, and must read as empty too.
    for (const char* content : {"{not json", "[1,2]", "", "\"text\""}) {
        write_text_file(temp.path() / "s.json", content);
        StoreRegistry registry(temp.path(), {}, std::chrono::hours(1));
        auto store = *registry.open("s.json");
        EXPECT_EQ(store->snapshot(), nlohmann::json::object()) << content;
        // Loading must leave the damaged file untouched; the save below is what replaces it.
        EXPECT_EQ(read_text_file(temp.path() / "s.json"), content);
        store->set("k", 1);
        ASSERT_TRUE(store->save().has_value());
        EXPECT_EQ(nlohmann::json::parse(read_text_file(temp.path() / "s.json")), nlohmann::json({{"k", 1}}));
    }
}

TEST(Store, ConcurrentSetAndSaveLeaveValidJson) {
    TempDir temp;
    StoreRegistry registry(temp.path(), {}, std::chrono::milliseconds(1));
    auto store = *registry.open("tokens.json");
    std::vector<std::thread> threads;
    for (int t = 0; t < 2; ++t) {
        threads.emplace_back([&store, t] {
            for (int i = 0; i < 200; ++i) {
                // The last round writes 100 + 199 = 299 characters, so the sizes checked at the
                // end show that neither thread's final value was lost.
                store->set("key" + std::to_string(t), std::string(100 + i, 'x'));
                ASSERT_TRUE(store->save().has_value());
            }
        });
    }
    for (auto& thread : threads) thread.join();
    auto json = nlohmann::json::parse(read_text_file(temp.path() / "tokens.json"));
    EXPECT_EQ(json["key0"].get<std::string>().size(), 299U);
    EXPECT_EQ(json["key1"].get<std::string>().size(), 299U);
}

TEST(Store, ChangesAreWrittenShortlyAfterwardsWithoutAnExplicitSave) {
    TempDir temp;
    StoreRegistry registry(temp.path(), {}, std::chrono::milliseconds(20));
    auto store = *registry.open("connection.json");
    store->set("connection_mode", "selfhosted");
    auto file = temp.path() / "connection.json";
    // Polls for at most 500 x 10 ms = 5 s, which leaves a slow machine ample room beyond the 20 ms
    // delay.
    for (int i = 0; i < 500 && !std::filesystem::exists(file); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_TRUE(std::filesystem::exists(file));
    EXPECT_EQ(nlohmann::json::parse(read_text_file(file))["connection_mode"], "selfhosted");
}

TEST(StoreRegistry, RefusesNamesOutsideItsFolder) {
    TempDir temp;
    StoreRegistry registry(temp.path());
    // The last name starts inside the folder, but its second ".." climbs out of it.
    for (const char* name : {"", "/etc/passwd", "../escape.json", "a/../../x.json"}) {
        EXPECT_FALSE(registry.open(name).has_value()) << name;
    }
}

}  // namespace
}  // namespace vq::fw
