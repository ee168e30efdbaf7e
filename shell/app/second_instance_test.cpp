// A later launch's hand-over as the running instance handles it: a live application
// with the deep-link plugin and one window, the events observed by native listeners.

#include "app/second_instance.h"

#include <gtest/gtest.h>

#include <memory>

#include "app/commands/files/opened_files.h"
#include "app/deep_links.h"
#include "framework/app/app.h"
#include "framework/plugins/deep_link/deep_link_plugin.h"
#include "test_support.h"

namespace vq::app {
namespace {

using nlohmann::json;
using Strings = std::vector<std::string>;

struct Seen {
    std::string event;
    json payload;
};

class SecondInstanceTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        data_ = std::make_unique<vq::testing::TempDir>();
        fw::Context context;
        context.package.name = "Vasten Quire";
        context.data_dir = data_->path();
        context.plugin_config["deep-link"] = {{"desktop", {{"schemes", {"vastenquire"}}}}};
        service_ = std::make_shared<fw::DeepLinkService>();
        fw::AppBuilder builder;
        builder.plugin(fw::make_deep_link_plugin(service_, {"vq"}));
        builder.manage(service_);
        auto built = builder.build(std::move(context));
        ASSERT_TRUE(built.has_value()) << built.error();
        app_ = std::make_unique<fw::App>(std::move(*built));
        auto handle = app_->handle();
        fw::WindowConfig main;
        main.label = "main";
        ASSERT_TRUE(handle.create_window(main).has_value());
        for (const char* event : {"files-changed", "deep-link://new-url", "deep-link"}) {
            handle.listen(event, [event](const json& payload) { seen_.push_back({event, payload}); });
        }
        handle.listen("deep-link://new-url",
                      [handle](const json& payload) { on_deep_link_urls(handle, payload); });
    }
    static void TearDownTestSuite() {
        app_.reset();
        data_.reset();
    }
    void SetUp() override {
        settle();
        seen_.clear();
        (void)commands::files::pop_opened_files();
    }

    // Hands over and lets the loop deliver what it queued. An event may queue
    // another (a new URL queues its dispatch), so marker events are sent in rounds:
    // once the last marker arrives, everything two steps deep has arrived before it.
    static std::vector<Seen> hand_over(const Strings& args, const std::string& cwd) {
        auto handle = app_->handle();
        on_second_instance(handle, args, cwd);
        settle();
        return seen_;
    }

    static void settle() {
        auto handle = app_->handle();
        for (int round = 0; round < 3; ++round) {
            handle.emit("deep-link", "marker");
            app_->run_until([] { return !seen_.empty() && seen_.back().payload == "marker"; },
                            std::chrono::seconds(10));
            std::erase_if(seen_, [](const Seen& seen) { return seen.payload == "marker"; });
        }
    }

    static inline std::unique_ptr<vq::testing::TempDir> data_;
    static inline std::shared_ptr<fw::DeepLinkService> service_;
    static inline std::unique_ptr<fw::App> app_;
    static inline std::vector<Seen> seen_;
};

TEST_F(SecondInstanceTest, FilesGoToTheListAndTheWindowIsTold) {
    vq::testing::TempDir elsewhere;
    vq::testing::write_text_file(elsewhere.path() / "b.pdf", "%PDF");
    const auto absolute = (elsewhere.path() / "b.pdf").string();

    auto events = hand_over({"vq", absolute, "missing.pdf", "b.pdf"}, elsewhere.path().string());
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].event, "files-changed");
    EXPECT_TRUE(events[0].payload.is_null());
    EXPECT_EQ(commands::files::pop_opened_files(), (Strings{absolute, absolute}));
}

TEST_F(SecondInstanceTest, OnlyALoneUrlOfTheSchemeIsADeepLink) {
    struct Case {
        Strings args;
        bool deep_link;
    };
    const std::string url = "vastenquire://open/doc?id=7";
    for (const auto& c : {Case{{"vq", url}, true}, Case{{"vq", "VastenQuire://open/doc?id=7"}, true},
                          Case{{"vq", url, "extra"}, false}, Case{{"vq", "https://example.org/"}, false},
                          Case{{"vq"}, false}}) {
        seen_.clear();
        auto events = hand_over(c.args, "/");
        if (!c.deep_link) {
            EXPECT_TRUE(events.empty()) << c.args.back();
            continue;
        }
        ASSERT_EQ(events.size(), 2u) << c.args.back();
        EXPECT_EQ(events[0].event, "deep-link://new-url");
        EXPECT_EQ(events[0].payload, json::array({url}));
        EXPECT_EQ(events[1].event, "deep-link");
        EXPECT_EQ(events[1].payload, url);
        EXPECT_EQ(service_->links->current_urls(), (std::optional<Strings>{Strings{url}}));
    }
    EXPECT_TRUE(commands::files::pop_opened_files().empty());
}

TEST_F(SecondInstanceTest, MalformedUrlPayloadsAreIgnored) {
    for (const json& payload :
         {json("vastenquire://x"), json::array({"vastenquire://x", 3}), json(nullptr)}) {
        seen_.clear();
        on_deep_link_urls(app_->handle(), payload);
        settle();
        EXPECT_TRUE(seen_.empty()) << payload.dump();
    }
}

}  // namespace
}  // namespace vq::app
