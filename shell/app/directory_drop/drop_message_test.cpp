/*
 * Feeds posted messages together with a list of recorded drop paths to handle_drop_message and
 * compares the exact reply text, so no web view is needed. The fixture creates a real file and a
 * real folder in a temporary directory, because the answers depend on what is on the disk. Its
 * tests describe those paths as a page would and send them through reply(), or call the lookup
 * functions directly with links and same-named files. The tests without the fixture check the
 * source address rule and the request parser on their own.
 */
#include "app/directory_drop/drop_message.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "app/directory_drop/drop_request.h"
#include "test_support.h"

namespace vq::app::directory_drop {
namespace {

// Default source of the messages here. It has to pass is_trusted_message_source, as an untrusted
// source gets no reply at all.
constexpr const char* kPage = "tauri://localhost/";

// Builds the description a page would send for a path. File.lastModified counts milliseconds, so
// the seconds are multiplied by 1000 and the sub-second part is dropped. stat follows links, so a
// link is described by its own name but its target's size and time; a path that stat cannot reach,
// such as a broken link, gets 0 for both.
DroppedItem describe(const std::filesystem::path& path) {
    struct stat info {};
    if (stat(path.c_str(), &info) != 0) return commands::files::DroppedFile{path.filename().string(), 0, 0};
    return commands::files::DroppedFile{path.filename().string(), static_cast<std::uint64_t>(info.st_size),
                                        static_cast<std::uint64_t>(info.st_mtim.tv_sec) * 1000};
}

class DropMessageTest : public ::testing::Test {
  protected:
    // The quotes in the file name must come back escaped in a reply, the ü in the folder name
    // unescaped. The file is recorded before the folder, and the request without items expects its
    // entries in that order.
    void SetUp() override {
        file_ = (dir_.path() / "a \"q\".pdf").string();
        // Three bytes, a size that the same-name test uses to tell this file from a longer one.
        vq::testing::write_text_file(file_, "pdf");
        folder_ = (dir_.path() / "Ordner ü").string();
        std::filesystem::create_directory(folder_);
        recorded_ = {file_, folder_};
    }

    // Uses recorded_ as it is at the time of the call, so a test can add paths to it first.
    std::optional<std::string> reply(const std::string& text, std::vector<DroppedItem> items = {},
                                     const std::string& source = kPage) const {
        return handle_drop_message(DropMessage{text, source, std::move(items)}, recorded_);
    }

    vq::testing::TempDir dir_;
    std::string file_;
    std::string folder_;
    std::vector<std::string> recorded_;
};

TEST_F(DropMessageTest, AnswersOnlyWellFormedRequests) {
    // Exactly kMaxRequestIdBytes long and so still accepted; the second case adds an "x", and 65
    // bytes are refused.
    const std::string id64(64, 'i');
    std::string id66;
    // The euro sign takes three bytes in UTF-8, so 22 of them make 66 bytes. The refusal shows
    // that the limit counts bytes, not characters.
    for (int i = 0; i < 22; ++i) id66 += "€";
    // The start of a reply up to the opening quote of the request id. "paths" comes first because
    // the members are sorted by name.
    const std::string empty_files = R"("paths":[],"requestId":")";
    struct Case {
        std::string text;
        std::optional<std::string> expected;
    };
    // A repeated "type" is refused while a repeated "extra" is not, and an empty request id is
    // valid. In the last two cases the outer object counts as a level: 128 arrays inside it make
    // 129 levels and are refused, 127 make 128 and pass.
    for (const auto& c : {
             Case{R"({"type":"tarnwell-file-drop","requestId":")" + id64 + "\"}",
                  "{" + empty_files + id64 + R"(","type":"tarnwell-file-drop-result"})"},
             Case{R"({"type":"tarnwell-file-drop","requestId":")" + id64 + "x\"}", std::nullopt},
             Case{R"({"type":"tarnwell-file-drop","requestId":")" + id66 + "\"}", std::nullopt},
             Case{R"({"type":"Tarnwell-File-Drop","requestId":"r"})", std::nullopt},
             Case{R"({"type":"tarnwell-file-drop","type":"tarnwell-file-drop","requestId":"r"})",
                  std::nullopt},
             Case{R"({"type":"tarnwell-file-drop"})", std::nullopt},
             Case{R"({"type":"tarnwell-file-drop","requestId":7})", std::nullopt},
             Case{R"( {"extra":1,"extra":2,"type":"tarnwell-file-drop","requestId":""} )"
                  "\r\n",
                  "{" + empty_files + R"(","type":"tarnwell-file-drop-result"})"},
             Case{R"(["tarnwell-folder-drop","r/1"])",
                  R"({"path":null,"requestId":"r/1","type":"tarnwell-folder-drop-result"})"},
             Case{R"(["tarnwell-folder-drop","r","x"])", std::nullopt},
             Case{"\xEF\xBB\xBF"
                  R"({"type":"tarnwell-file-drop","requestId":"r"})",
                  std::nullopt},
             Case{R"({"type":"tarnwell-file-drop","requestId":"r"} x)", std::nullopt},
             // Nesting is bounded like every reader of outside JSON.
             Case{std::string(7 * 1024 * 1024, '['), std::nullopt},
             Case{R"({"type":"tarnwell-file-drop","requestId":"r","x":)" + std::string(128, '[') +
                      std::string(128, ']') + "}",
                  std::nullopt},
             Case{R"({"type":"tarnwell-file-drop","requestId":"r","x":)" + std::string(127, '[') +
                      std::string(127, ']') + "}",
                  "{" + empty_files + R"(r","type":"tarnwell-file-drop-result"})"},
         }) {
        // No drop recorded, so a request without items is answered with no paths.
        EXPECT_EQ(handle_drop_message(DropMessage{c.text, kPage, {}}, {}), c.expected) << c.text;
    }
    // The page posted an object rather than a string.
    EXPECT_EQ(handle_drop_message(DropMessage{std::nullopt, kPage, {}}, recorded_), std::nullopt);
}

TEST_F(DropMessageTest, RepliesWithThePathsOfFilesOnly) {
    const auto items = std::vector<DroppedItem>{describe(file_), describe(folder_), std::nullopt};
    // The reply keeps one entry per item in the order sent, so the folder and the item that is no
    // File become null instead of being left out. The page can then match paths to its objects by
    // position.
    EXPECT_EQ(reply(R"({"type":"tarnwell-file-drop","requestId":"r\"1"})", items),
              R"({"paths":[")" + dir_.path().string() +
                  R"(/a \"q\".pdf",null,null],"requestId":"r\"1","type":"tarnwell-file-drop-result"})");
    EXPECT_EQ(reply(R"(["tarnwell-folder-drop","f"])", {describe(folder_)}),
              R"({"path":")" + folder_ + R"(","requestId":"f","type":"tarnwell-folder-drop-result"})");
    // A folder request needs exactly one item that is a folder. A file, the same folder twice and
    // no item still get a reply, with a null path.
    for (const auto& folder_items :
         {std::vector<DroppedItem>{describe(file_)},
          std::vector<DroppedItem>{describe(folder_), describe(folder_)}, std::vector<DroppedItem>{}}) {
        EXPECT_EQ(reply(R"(["tarnwell-folder-drop","f"])", folder_items),
                  R"({"path":null,"requestId":"f","type":"tarnwell-folder-drop-result"})");
    }
    // Deleted between the drop and the message.
    const auto described = describe(file_);
    // The description has to be taken before this. Afterwards stat would fail and give size and
    // time 0, which is not what the page saw at the drop.
    std::filesystem::remove(file_);
    EXPECT_EQ(reply(R"(["tarnwell-file-drop","g"])", {described}),
              R"({"paths":[null],"requestId":"g","type":"tarnwell-file-drop-result"})");
}

TEST_F(DropMessageTest, AnItemlessFileRequestGetsTheFilesOfTheLastDrop) {
    const auto gone = (dir_.path() / "gone.pdf").string();
    // Never created on the disk, so the third entry of the reply is null although the path was
    // recorded.
    recorded_.push_back(gone);
    EXPECT_EQ(reply(R"(["tarnwell-file-drop","w"])"),
              R"({"paths":[")" + dir_.path().string() +
                  R"(/a \"q\".pdf",null,null],"requestId":"w","type":"tarnwell-file-drop-result"})");
    // The folder request keeps needing its one item.
    EXPECT_EQ(reply(R"(["tarnwell-folder-drop","f"])"),
              R"({"path":null,"requestId":"f","type":"tarnwell-folder-drop-result"})");
    // Nothing recorded, nothing answered: the page cannot name a path itself.
    EXPECT_EQ(handle_drop_message(DropMessage{R"(["tarnwell-file-drop","w"])", kPage, {}}, {}),
              R"({"paths":[],"requestId":"w","type":"tarnwell-file-drop-result"})");
    // An untrusted page gets no reply, not even an empty list, although paths are recorded.
    EXPECT_EQ(handle_drop_message(DropMessage{R"(["tarnwell-file-drop","w"])", "https://example.org/", {}},
                                  recorded_),
              std::nullopt);
}

TEST_F(DropMessageTest, FollowsLinksOnTheDiskTest) {
    const auto file_link = dir_.path() / "file-link.pdf";
    const auto folder_link = dir_.path() / "folder-link";
    const auto broken_link = dir_.path() / "broken.pdf";
    std::filesystem::create_symlink(file_, file_link);
    std::filesystem::create_directory_symlink(folder_, folder_link);
    std::filesystem::create_symlink(dir_.path() / "nowhere", broken_link);
    const std::vector<std::string> recorded{file_link, folder_link, broken_link};
    // A link counts as what it leads to, but the path returned is the link's own, not its
    // target's. The broken link leads to no existing file and gives none.
    const auto files = collect_dropped_file_paths(
        {describe(file_link), describe(folder_link), describe(broken_link)}, recorded);
    EXPECT_EQ(files,
              (std::vector<std::optional<std::string>>{file_link.string(), std::nullopt, std::nullopt}));
    EXPECT_EQ(dropped_folder_path({describe(folder_link)}, recorded), folder_link.string());
}

TEST_F(DropMessageTest, TellsSameNamedFilesApartByTheirDescription) {
    const auto other = dir_.path() / "sub" / "a \"q\".pdf";
    std::filesystem::create_directory(other.parent_path());
    // Ten bytes against the three of file_, so the size alone separates the two.
    vq::testing::write_text_file(other, "longer pdf");
    const std::vector<std::string> recorded{file_, other.string()};
    // describe() returns a value for every path, so the optional can be dereferenced here.
    EXPECT_EQ(find_dropped_path(*describe(other), recorded), other.string());
    EXPECT_EQ(find_dropped_path(*describe(file_), recorded), file_);
    // Both recorded paths have this name, but 99 bytes fits neither, and no candidate is picked as
    // a guess.
    EXPECT_EQ(find_dropped_path({"a \"q\".pdf", 99, 0}, recorded), std::nullopt);
    // Names are compared with case: even the only recorded path, with the right size, is not found
    // under a name in other capitals.
    EXPECT_EQ(find_dropped_path({"A \"Q\".pdf", 3, 0}, {file_}), std::nullopt);
}

TEST(DropMessageSource, TrustsOnlyTheApplicationsOwnPages) {
    struct Case {
        const char* url;
        bool trusted;
    };
    for (const auto& c :
         {Case{"tauri://localhost/", true}, Case{"tauri://other/x", true},
          Case{"http://localhost:5173/?q=100%", true}, Case{"http://localhost:5173/a", true},
          Case{"https://127.0.0.1/", true}, Case{"http://tauri.localhost/", true},
          Case{"http://[::1]/", false}, Case{"about:blank", false}, Case{"blob:tauri://localhost/1", false},
          Case{"data:text/html,x", false}, Case{"https://example.org/", false},
          Case{"file:///tmp/x.html", false}, Case{"", false}}) {
        EXPECT_EQ(is_trusted_message_source(c.url), c.trusted) << c.url;
    }
}

TEST(DropRequestReading, RefusesDeepNesting) {
    // Over seven million open brackets: a reader that recursed once per level could run out of
    // stack, so the depth limit has to stop it early.
    EXPECT_EQ(parse_drop_request(std::string(7 * 1024 * 1024, '[')), std::nullopt);
    // This text is also malformed from its second brace on, where an object needs a member name.
    EXPECT_EQ(parse_drop_request(std::string(7 * 1024 * 1024, '{')), std::nullopt);
}

TEST(DropRequestReading, ReadsTheTwoFormsAlike) {
    // Members may come in any order in the object; in the array the type must come first.
    auto object = parse_drop_request(R"({"requestId":"x","type":"t"})");
    auto array = parse_drop_request(R"(["t","x"])");
    // Stops the test when either form was refused, before the lines below dereference an empty
    // optional.
    ASSERT_TRUE(object && array);
    EXPECT_EQ(object->type, array->type);
    EXPECT_EQ(object->request_id, array->request_id);
}

}  // namespace
}  // namespace vq::app::directory_drop
