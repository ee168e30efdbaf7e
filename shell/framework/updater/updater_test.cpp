/*
 * Runs the updater against an HTTP server on the local machine, with real archives and signatures
 * made by the tar and minisign commands. The fixture builds a new tree, packs and signs it, puts
 * an old tree in the install folder and then serves manifest and archive. Tests change the
 * manifest or its status between requests, and the route handlers read those members when a
 * request comes in. The last test calls unpack_archive directly and needs no server.
 */
#include "framework/updater/updater.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <cstdlib>
#include <nlohmann/json.hpp>
#include <thread>

#include "test_support.h"

namespace vq::fw {
namespace {

using vq::testing::read_text_file;
using vq::testing::TempDir;
using vq::testing::write_text_file;

// Gives 0 when the shell command succeeds. The redirection binds to the last command of the string
// only, so each call passes a single command.
int run(const std::string& command) {
    return std::system((command + " >/dev/null 2>&1").c_str());
}

// A local update site: the manifest, the archive and its signature, all made per run.
class UpdateSite : public ::testing::Test {
  protected:
    void SetUp() override {
        // A skip in SetUp leaves out the test body, but TearDown still runs, with a server and a
        // thread that were never started.
        if (run("command -v minisign") != 0) GTEST_SKIP() << "minisign is not installed";
        // -W makes a key without a password, so that signing below does not stop to ask for one.
        ASSERT_EQ(run("minisign -G -W -f -p '" + path("key.pub") + "' -s '" + path("key.sec") + "'"), 0);
        // The new version of the install folder.
        write_text_file(temp.path() / "new" / "vasten-quire", "new binary");
        write_text_file(temp.path() / "new" / "libs" / "tarnwell-pdf-2.0.0.jar", "new jar");
        // Packing "." gives entry names such as "./libs", which stays_inside accepts because "."
        // is not "..".
        ASSERT_EQ(run("tar -czf '" + path("update.tar.gz") + "' -C '" + path("new") + "' ."), 0);
        // minisign writes the signature to update.tar.gz.minisig, where set_manifest reads it.
        ASSERT_EQ(run("minisign -S -s '" + path("key.sec") + "' -m '" + path("update.tar.gz") + "'"), 0);
        write_text_file(temp.path() / "install" / "vasten-quire", "old binary");

        server.Get("/latest.json", [this](const httplib::Request&, httplib::Response& res) {
            res.status = manifest_status;
            res.set_content(manifest, "application/json");
        });
        server.Get("/update.tar.gz", [this](const httplib::Request&, httplib::Response& res) {
            res.set_content(archive_bytes(), "application/gzip");
        });
        server.Get("/chunked", [](const httplib::Request&, httplib::Response& res) {
            // Announces 1000 bytes and sends them as 250 at offset 0, 250 at offset 250 and 500 at
            // offset 500. The pause after each write makes it likely that the client sees several
            // pieces.
            res.set_content_provider(1000, "application/octet-stream",
                                     [](std::size_t offset, std::size_t, httplib::DataSink& sink) {
                                         std::size_t chunk = offset < 500 ? 250 : 500;
                                         std::string data(chunk, 'x');
                                         sink.write(data.data(), data.size());
                                         std::this_thread::sleep_for(std::chrono::milliseconds(30));
                                         return true;
                                     });
        });
        server.Get("/unsized", [](const httplib::Request&, httplib::Response& res) {
            // Sends 100 bytes at offsets 0, 100 and 200 and ends at 300. Chunked encoding carries
            // no Content-Length, so the client cannot know the total.
            res.set_chunked_content_provider("application/octet-stream",
                                             [](std::size_t offset, httplib::DataSink& sink) {
                                                 if (offset >= 300) {
                                                     sink.done();
                                                     return true;
                                                 }
                                                 std::string data(100, 'y');
                                                 sink.write(data.data(), data.size());
                                                 return true;
                                             });
        });
        // A manifest that never ends and announces no length.
        server.Get("/endless.json", [](const httplib::Request&, httplib::Response& res) {
            res.set_chunked_content_provider("application/json", [](std::size_t, httplib::DataSink& sink) {
                // Sixteen of these pieces make exactly 1048576 bytes, the manifest cap, so the
                // seventeenth goes over it.
                std::string data(64 * 1024, '[');
                // The write fails once the client has hung up, and returning that result ends the
                // provider.
                return sink.write(data.data(), data.size());
            });
        });
        // Binding before the thread starts makes the port known to url() at once, and a port
        // picked by the system lets test runs go on side by side.
        port = server.bind_to_any_port("127.0.0.1");
        thread = std::thread([this] { server.listen_after_bind(); });
        while (!server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        // Has to follow the bind, because the manifest contains the archive's URL with the port.
        set_manifest("3.4.0");
    }
    void TearDown() override {
        server.stop();
        // The joinable test covers a skipped SetUp as well as a second call, since one test calls
        // TearDown itself.
        if (thread.joinable()) thread.join();
    }

    std::string path(const std::string& name) const { return (temp.path() / name).string(); }
    std::string url(const std::string& route) const {
        return "http://127.0.0.1:" + std::to_string(port) + route;
    }
    std::string archive_bytes() const { return read_text_file(temp.path() / "update.tar.gz"); }
    // Naming another platform gives a well-formed manifest that has no package for the default
    // platform key.
    void set_manifest(const std::string& version, const std::string& platform = "linux-x86_64") {
        nlohmann::json json = {{"version", version},
                               {"notes", "Faster merging"},
                               {"platforms",
                                {{platform,
                                  {{"url", url("/update.tar.gz")},
                                   {"signature", read_text_file(temp.path() / "update.tar.gz.minisig")}}}}}};
        manifest = json.dump();
    }
    // An empty endpoint stands for the fixture's own manifest, and an empty main_binary turns off
    // the check for the program. The running version is 3.3.0, so the default offer of 3.4.0 is
    // newer.
    Updater updater(const std::string& endpoint = "", const std::string& main_binary = "") const {
        UpdaterConfig config;
        config.endpoint = endpoint.empty() ? url("/latest.json") : endpoint;
        config.public_key = read_text_file(temp.path() / "key.pub");
        config.current_version = "3.3.0";
        config.install_dir = temp.path() / "install";
        config.main_binary = main_binary;
        return Updater::create(config).value();
    }

    TempDir temp;
    httplib::Server server;
    std::thread thread;
    int port = 0;
    int manifest_status = 200;
    std::string manifest;
};

TEST_F(UpdateSite, OffersOnlyStrictlyNewerVersions) {
    auto offered = updater().check();
    ASSERT_TRUE(offered.has_value()) << offered.error();
    ASSERT_TRUE(offered->has_value());
    EXPECT_EQ((*offered)->version, "3.4.0");
    EXPECT_EQ((*offered)->notes, "Faster merging");
    for (const char* version : {"3.3.0", "3.2.9", "3.4.0-rc.1"}) {
        // The third round serves 3.3.0-rc.1, since a pre-release ranks below its own release
        // 3.3.0. 3.4.0-rc.1 itself would rank above 3.3.0 and be offered.
        set_manifest(version == std::string("3.4.0-rc.1") ? "3.3.0-rc.1" : version);
        EXPECT_EQ(updater().check().value(), std::nullopt) << version;
    }
}

TEST_F(UpdateSite, FailedChecksAreErrors) {
    manifest = "{broken";
    EXPECT_FALSE(updater().check().has_value());
    set_manifest("3.4.0", "windows-x86_64");
    EXPECT_FALSE(updater().check().has_value());
    manifest_status = 500;
    EXPECT_FALSE(updater().check().has_value());
    // Stops the server so that the next check finds nobody listening; the framework calls TearDown
    // once more after the test.
    TearDown();
    EXPECT_FALSE(updater().check().has_value()) << "endpoint unreachable";
}

TEST_F(UpdateSite, AManifestOverTheSizeCapIsRefusedUnread) {
    // One byte over the cap with a stated Content-Length, so libcurl can refuse it from the
    // header.
    manifest = std::string(kMaxUpdateManifestBytes + 1, ' ');
    auto announced = updater().check();
    ASSERT_FALSE(announced.has_value());
    EXPECT_NE(announced.error().find("is larger than 1048576 bytes"), std::string::npos) << announced.error();
    // No length is announced here, so it is the count in collect that has to stop the transfer.
    auto endless = updater(url("/endless.json")).check();
    ASSERT_FALSE(endless.has_value());
    EXPECT_NE(endless.error().find("is larger than 1048576 bytes"), std::string::npos) << endless.error();
    // Right at the cap the manifest is read (and its blank text refused as such).
    manifest = std::string(kMaxUpdateManifestBytes, ' ');
    EXPECT_EQ(updater().check().error(), "the update manifest is not a JSON object");
}

TEST_F(UpdateSite, ReportsEveryChunkWithTheContentLength) {
    // The signature can stay empty because download() does not look at it; install() does.
    OfferedUpdate update{"3.4.0", std::nullopt, std::nullopt, url("/chunked"), ""};
    std::vector<std::pair<std::uint64_t, std::optional<std::uint64_t>>> chunks;
    int finished = 0;
    auto body = updater().download(
        update,
        [&](std::uint64_t length, std::optional<std::uint64_t> total) { chunks.emplace_back(length, total); },
        [&] { ++finished; });
    ASSERT_TRUE(body.has_value()) << body.error();
    EXPECT_EQ(body->size(), 1000U);
    std::uint64_t sum = 0;
    // Only the sum and the totals are checked, not the number of pieces, because the network and
    // libcurl decide how the body is cut.
    for (auto& [length, total] : chunks) {
        sum += length;
        EXPECT_EQ(total, 1000U);
    }
    EXPECT_EQ(sum, 1000U);
    EXPECT_EQ(finished, 1);

    update.url = url("/unsized");
    chunks.clear();
    // The empty on_finished also shows that download() accepts a missing callback.
    ASSERT_TRUE(updater().download(
        update, [&](std::uint64_t l, std::optional<std::uint64_t> t) { chunks.emplace_back(l, t); }, {}));
    ASSERT_FALSE(chunks.empty());
    for (auto& chunk : chunks) EXPECT_EQ(chunk.second, std::nullopt);
}

// Follows the order a caller has to keep: the offer from check() goes to download(), and both the
// offer and the bytes go to install().
TEST_F(UpdateSite, InstallsASignedArchiveBySwappingTheFolder) {
    auto offered = updater().check().value().value();
    auto bytes = updater().download(offered, {}, {}).value();
    auto installed = updater().install(offered, bytes);
    ASSERT_TRUE(installed.has_value()) << installed.error();
    EXPECT_EQ(read_text_file(temp.path() / "install" / "vasten-quire"), "new binary");
    EXPECT_EQ(read_text_file(temp.path() / "install" / "libs" / "tarnwell-pdf-2.0.0.jar"), "new jar");
    int siblings = 0;
    for ([[maybe_unused]] auto& entry : std::filesystem::directory_iterator(temp.path())) ++siblings;
    // The six are key.pub, key.sec, new, update.tar.gz, update.tar.gz.minisig and install; a
    // leftover staging folder would be the seventh.
    EXPECT_EQ(siblings, 6) << "no staging folder is left behind";
}

TEST_F(UpdateSite, TheNewFolderKeepsWhatNoArchiveBrings) {
    write_text_file(temp.path() / "install" / "runtime" / "jre" / "bin" / "java", "runtime");
    write_text_file(temp.path() / "install" / "libs" / "tarnwell-pdf-1.0.0.jar", "old jar");
    auto config = updater().config();
    // One name for each case: runtime exists only in the old tree and moves over, libs exists in
    // both and stays as the archive has it, and ocr exists in neither and is skipped.
    config.kept_folders = {"runtime", "libs", "ocr"};
    auto keeping = Updater::create(config).value();
    auto offered = keeping.check().value().value();
    auto installed = keeping.install(offered, keeping.download(offered, {}, {}).value());
    ASSERT_TRUE(installed.has_value()) << installed.error();
    EXPECT_EQ(read_text_file(temp.path() / "install" / "vasten-quire"), "new binary");
    EXPECT_EQ(read_text_file(temp.path() / "install" / "runtime" / "jre" / "bin" / "java"), "runtime");
    // The archive brings libs/ of its own: that one wins.
    EXPECT_EQ(read_text_file(temp.path() / "install" / "libs" / "tarnwell-pdf-2.0.0.jar"), "new jar");
    // The old libs folder was not moved, so its jar went away with the old tree; the two folders
    // are not merged.
    EXPECT_FALSE(std::filesystem::exists(temp.path() / "install" / "libs" / "tarnwell-pdf-1.0.0.jar"));
    EXPECT_FALSE(std::filesystem::exists(temp.path() / "install" / "ocr"));
}

TEST_F(UpdateSite, RefusesATamperedArchiveAndLeavesTheFolderAlone) {
    auto offered = updater().check().value().value();
    auto bytes = updater().download(offered, {}, {}).value();
    // Flips a single bit in the middle and keeps the length, so the refusal has to come from the
    // signature check.
    bytes[bytes.size() / 2] ^= 0x40;
    auto installed = updater().install(offered, bytes);
    ASSERT_FALSE(installed.has_value());
    EXPECT_NE(installed.error().find("signature"), std::string::npos) << installed.error();
    EXPECT_EQ(read_text_file(temp.path() / "install" / "vasten-quire"), "old binary");
}

TEST_F(UpdateSite, RefusesAnArchiveWithoutAnExecutableProgram) {
    auto offered = updater().check().value().value();
    auto bytes = updater().download(offered, {}, {}).value();
    for (const char* name : {"vasten-quire", "missing"}) {  // the archive's file is not executable
        // The first name exists but lacks the execute bit, the second does not exist, and both
        // give the same message. The signature is valid in both rounds, so the refusal comes after
        // unpacking.
        auto installed = updater("", name).install(offered, bytes);
        ASSERT_FALSE(installed.has_value()) << name;
        EXPECT_EQ(installed.error(), std::string("the update archive holds no program named ") + name);
        EXPECT_EQ(read_text_file(temp.path() / "install" / "vasten-quire"), "old binary");
    }
}

// Uses no fixture, so it also runs where minisign is not installed.
TEST(UnpackArchive, RefusesPathsThatLeaveTheFolder) {
    TempDir temp;
    write_text_file(temp.path() / "evil" / "x", "payload");
    // The transform puts "../" in front of the name, so the entry x is stored as "../x".
    ASSERT_EQ(run("tar -czf '" + (temp.path() / "evil.tar.gz").string() + "' -C '" +
                  (temp.path() / "evil").string() + "' --transform 's,^,../,' x"),
              0);
    std::string bytes = read_text_file(temp.path() / "evil.tar.gz");
    // With out/inner as the destination, an entry "../x" would land in out/x, which is still
    // inside the temporary folder and can be checked below.
    std::filesystem::create_directories(temp.path() / "out" / "inner");
    auto unpacked = unpack_archive({reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()},
                                   temp.path() / "out" / "inner");
    EXPECT_FALSE(unpacked.has_value());
    EXPECT_FALSE(std::filesystem::exists(temp.path() / "out" / "x"));
    // Empty input has to be an error too, not an archive that unpacks to nothing.
    EXPECT_FALSE(unpack_archive({}, temp.path() / "out" / "inner").has_value());
}

}  // namespace
}  // namespace vq::fw
