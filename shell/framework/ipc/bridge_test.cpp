// The page bridge end to end: real windows and web views under a display, a small
// test page served from an asset table, the application's own handler and plugins.

#include <gtest/gtest.h>
#include <webkit2/webkit2.h>

#include <algorithm>
#include <memory>
#include <mutex>
#include <optional>

#include "asset_table_builder.h"
#include "frame_probe.h"
#include "framework/app/app.h"
#include "framework/plugins/log/log.h"
#include "web_view_driver.h"

namespace vq::fw {
namespace {

// One application and three windows serve the whole suite, so what a test leaves behind is there
// for the next one: listeners, log lines and the page a window shows. The last test moves "viewer"
// to another origin, so tests that need the bridge in that window have to run before it.
class BridgeTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        assets_ = std::make_unique<vq::testing::AssetTableBuilder>();
        assets_->add_page("/index.html", "index.html");
        Context context;
        context.package.name = "Bridge Test";
        context.package.version = "1.2.3";
        context.assets = assets_->table();
        // The sink is set before the application is built, so lines from its start are kept too.
        // This matters because some lines, such as the road taken by raw bytes, are logged just
        // once. The lock lets lines arrive from a thread other than the one running the test.
        log::set_sink([](const std::string& line) {
            std::lock_guard lock(log_mutex_);
            log_lines_.push_back(line);
        });
        // The patterns cover "main" and labels such as "main-2". A plain "main" needs its own
        // entry, as "main-*" asks for the dash. "viewer" matches neither, which the grant test
        // relies on.
        for (const char* command : {"listen", "unlisten", "emit", "emit_to"}) {
            context.authority.grant(std::string("plugin:event|") + command,
                                    Grant{{"main", "main-*"}, nullptr});
        }
        context.authority.grant("plugin:app|name", Grant{{"main", "main-*"}, nullptr});

        auto built = AppBuilder().invoke_handler(handle_app_command).build(std::move(context));
        ASSERT_TRUE(built.has_value()) << built.error();
        app_ = std::make_unique<App>(std::move(*built));
        driver_ = std::make_unique<vq::testing::WebViewDriver>(*app_);
        for (const char* label : {"main", "main-2", "viewer"}) {
            WindowConfig config;
            config.label = label;
            // Each window has to finish loading before the next is made, so that no test runs a
            // script in a page whose bridge and helpers are not there yet.
            ASSERT_TRUE(app_->handle().create_window(config).has_value());
            ASSERT_TRUE(driver_->wait_loaded(label));
        }
    }

    // "echo" answers its arguments, "bytes" its raw body (from a worker thread), "fail" an error.
    static bool handle_app_command(AppHandle& app, Invocation& call, const Responder& responder) {
        if (call.command == "echo") {
            responder.resolve(call.args);
        } else if (call.command == "bytes") {
            // Body and responder are copied into the task, because the call is only a reference
            // and the task may run after this handler has returned. A call without a body is
            // answered with zero bytes.
            app.runtime().spawn([body = call.body.value_or(std::vector<std::uint8_t>{}), responder] {
                responder.resolve_bytes(body);
            });
        } else if (call.command == "fail") {
            // The text travels in the error field of the reply envelope, and the bridge throws it
            // in the page as it stands.
            responder.reject("it failed");
        } else {
            // False says that the command is unknown here. For "missing_command" the page then
            // sees "Command missing_command not found". Answering through the responder and
            // returning false would mix up the two outcomes.
            return false;
        }
        return true;
    }

    // Runs the body of an async function in the window's page and returns its result as JSON. If
    // the script fails, the failure is recorded but the test goes on with JSON null, so later
    // comparisons fail as well instead of reading a missing value.
    static nlohmann::json run(const std::string& label, const std::string& body) {
        auto result = driver_->run(label, body);
        EXPECT_TRUE(result.has_value()) << result.error();
        return result.value_or(nullptr);
    }

    static inline std::unique_ptr<vq::testing::AssetTableBuilder> assets_;
    static inline std::unique_ptr<App> app_;
    static inline std::unique_ptr<vq::testing::WebViewDriver> driver_;
    // Guards log_lines_, which the sink fills and the shared memory test reads.
    static inline std::mutex log_mutex_;
    static inline std::vector<std::string> log_lines_;
};

// Runs a call and answers {ok, value} or {ok:false, error} as the page saw it.
constexpr const char* kCallScript = R"JS(
  try {
    return { ok: true, value: await window.__TAURI_INTERNALS__.invoke(cmd, args) };
  } catch (error) {
    return { ok: false, error: String(error) };
  }
)JS";

// The command is put between single quotes without escaping, so it must hold no quote or
// backslash. The arguments are a JavaScript expression and not JSON, which is what allows
// undefined or single-quoted strings to be passed.
std::string call_script(const std::string& command, const std::string& args_js) {
    return "const cmd = '" + command + "'; const args = " + args_js + ";" + kCallScript;
}

TEST_F(BridgeTest, JsonCommandsRoundTripAndFailuresRejectWithTheirText) {
    struct Case {
        std::string command;
        std::string args;
        nlohmann::json expected;
    };
    // The "undefined" case covers a call without arguments: the bridge sends an empty object in
    // their place, so echo answers {} and not null. The plugin case returns the package name given
    // in the set-up, although handle_app_command does not know that command.
    const Case cases[] = {
        {"echo",
         R"({ text: 'Grüße ✅', n: 42, list: [1, null, true], nested: { a: 'b' } })",
         {{"ok", true},
          {"value",
           {{"text", "Grüße ✅"}, {"n", 42}, {"list", {1, nullptr, true}}, {"nested", {{"a", "b"}}}}}}},
        {"echo", "undefined", {{"ok", true}, {"value", nlohmann::json::object()}}},
        {"fail", "{}", {{"ok", false}, {"error", "it failed"}}},
        {"missing_command", "{}", {{"ok", false}, {"error", "Command missing_command not found"}}},
        {"plugin:app|name", "{}", {{"ok", true}, {"value", "Bridge Test"}}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(run("main", call_script(c.command, c.args)), c.expected) << c.command << " " << c.args;
    }
}

TEST_F(BridgeTest, RawBytesTravelBothWaysUnchanged) {
    // The (i >> 8) term makes rows of 256 bytes differ. Without it byte 256 would equal byte 0, as
    // 256 * 131 is a multiple of 256, and a piece that arrived 256 bytes off would go unnoticed.
    // With it byte 0 is 0 and byte 256 is 1, and the pattern repeats only after 65536 bytes. The
    // odd 7 bytes at the end keep the length off any round block size.
    const auto result = run("main", R"JS(
      const sent = new Uint8Array(3 * 1024 * 1024 + 7);
      for (let i = 0; i < sent.length; i++) sent[i] = (i * 131 + (i >> 8)) & 0xff;
      const back = new Uint8Array(await window.__TAURI_INTERNALS__.invoke('bytes', sent));
      let same = back.length === sent.length;
      for (let i = 0; same && i < sent.length; i++) same = back[i] === sent[i];
      const empty = await window.__TAURI_INTERNALS__.invoke('bytes', new ArrayBuffer(0));
      // Views into a larger buffer send only their own bytes.
      const part = new Uint8Array(await window.__TAURI_INTERNALS__.invoke('bytes', sent.subarray(5, 9)));
      const view = new Uint8Array(await window.__TAURI_INTERNALS__.invoke('bytes', new DataView(sent.buffer, 1, 2)));
      return { same, length: back.length, emptyLength: empty.byteLength, part: Array.from(part),
               view: Array.from(view) };
    )JS");
    // The same formula as in the page, so the expected bytes are worked out independently of the
    // transfer. subarray(5, 9) must come back as 143, 18, 149, 24, and the DataView at offset 1
    // with length 2 as 131, 6. A bridge that ignored the offset of a view would send the start of
    // the whole buffer.
    const auto at = [](int i) { return (i * 131 + (i >> 8)) & 0xff; };
    EXPECT_EQ(result, (nlohmann::json{{"same", true},
                                      {"length", 3 * 1024 * 1024 + 7},
                                      {"emptyLength", 0},
                                      {"part", {at(5), at(6), at(7), at(8)}},
                                      {"view", {at(1), at(2)}}}));
}

// The web process extension is loaded here, so answers come through shared memory.
TEST_F(BridgeTest, LargeAnswersComeThroughSharedMemoryAndBlobsTravelAsTheirBytes) {
    // The answers are held while later calls run, to catch memory that is lent again too early.
    // changed is a view on back itself, so its flipped first byte must survive the second answer,
    // and again must still equal sent after the flipped bytes have passed through. The Blob joins
    // 70000 bytes and the 4 bytes of "tail", hence the length 70004.
    const auto result = run("main", R"JS(
      const invoke = window.__TAURI_INTERNALS__.invoke;
      const sent = new Uint8Array(12 * 1024 * 1024 + 3);
      for (let i = 0; i < sent.length; i++) sent[i] = (i * 7 + (i >> 12)) & 0xff;
      const same = (a, b) => {
        if (a.length !== b.length) return false;
        for (let i = 0; i < a.length; i++) if (a[i] !== b[i]) return false;
        return true;
      };
      const back = await invoke('bytes', sent);
      const changed = new Uint8Array(back);
      changed[0] ^= 0xff;  // the page may write into its buffer
      const again = new Uint8Array(await invoke('bytes', sent));
      // Shared memory is lent again for the next answer: an answer the page holds must not change.
      const flipped = sent.map((b) => b ^ 0x5a);
      const next = new Uint8Array(await invoke('bytes', flipped));
      // Bodies on their way at once each keep their own shared memory.
      const together = await Promise.all([invoke('bytes', flipped), invoke('bytes', sent.subarray(1))]);
      const fromBlob = new Uint8Array(await invoke('bytes', new Blob([sent.subarray(0, 70000), 'tail'])));
      const file = new File([sent.subarray(5, 9)], 'a.pdf', { type: 'application/pdf' });
      const fromFile = new Uint8Array(await invoke('bytes', file));
      const tail = Array.from(new TextEncoder().encode('tail'));
      let fileUrl;  // reading its own Blobs gives the page no reach into the file system
      try { fileUrl = await (await fetch('file:///etc/hostname')).text(); } catch (e) { fileUrl = 'refused'; }
      return {
        fileUrl,
        arrayBuffer: back instanceof ArrayBuffer,
        same: same(again, sent) && changed[0] !== sent[0] && same(next, flipped),
        together: same(new Uint8Array(together[0]), flipped) && same(new Uint8Array(together[1]), sent.subarray(1)),
        blob: fromBlob.length === 70004 && same(fromBlob.subarray(0, 70000), sent.subarray(0, 70000)) &&
          same(fromBlob.subarray(70000), tail),
        file: Array.from(fromFile),
      };
    )JS");
    // Bytes 5 to 8 of the pattern are 35, 42, 49 and 56. The (i >> 12) term is still 0 for them,
    // so the expected values leave it out.
    EXPECT_EQ(result, (nlohmann::json{{"fileUrl", "refused"},
                                      {"arrayBuffer", true},
                                      {"same", true},
                                      {"together", true},
                                      {"blob", true},
                                      {"file", {5 * 7 & 0xff, 6 * 7 & 0xff, 7 * 7 & 0xff, 8 * 7 & 0xff}}}));
    // Taken only once the page script is done. The sink locks the same mutex for each line, and it
    // is not recursive, so holding it during the run could block the very logging that is checked
    // below.
    std::lock_guard lock(log_mutex_);
    // Searches the lines of the whole suite so far. A road is logged once and then kept quiet, so
    // the line may well stem from an earlier test. For the same reason the lines must not be
    // cleared between tests.
    const auto logged = [](const char* text) {
        return std::ranges::any_of(
            log_lines_, [text](const std::string& line) { return line.find(text) != std::string::npos; });
    };
    // This text and the next one repeat the beginning of messages in bytes_delivery.cpp, and have
    // to change along with them.
    EXPECT_TRUE(logged("Raw bytes reach the page through shared memory"))
        << "the web process extension did not take the bytes";
    EXPECT_TRUE(logged("Raw bytes from the page reach the shell through shared memory"))
        << "bodies did not go through the web process extension";
    EXPECT_FALSE(logged("as a POST body")) << "a body took the slow road beside the extension";
}

TEST_F(BridgeTest, EventsReachTheirTargetsAndStopAfterUnlisten) {
    // Both windows start with an empty list and a listener without a target. The counts below
    // build on that.
    for (const char* label : {"main", "main-2"})
        run(label, "window.received = []; await window.listenTo('ping');");
    // The event id is kept for the unlisten call further down.
    const auto id =
        run("main-2", "return await window.listenTo('aimed', { kind: 'AnyLabel', label: 'main-2' });");
    // The same target, but registered in "main". An emit to "main-2" must not reach it, since the
    // listener sits in another window.
    run("main", "await window.listenTo('aimed', { kind: 'AnyLabel', label: 'main-2' });");

    // An empty optional means that the listener was not called, which a JSON null payload could
    // not be told apart from.
    std::optional<nlohmann::json> native;
    app_->handle().listen("ping", [&](const nlohmann::json& payload) { native = payload; });
    // Aimed at one window, yet the native listener is expected to hear it too.
    app_->handle().emit_to("main-2", "ping", {{"n", 1}});
    app_->handle().emit_to("main-2", "aimed", "hello");
    // Events arrive in the page asynchronously. Without the wait, the empty list expected from
    // "main" could be read before a wrong delivery had shown up.
    driver_->settle();
    EXPECT_EQ(run("main", "return window.received;"), nlohmann::json::array());
    const auto got = run("main-2", "return window.received.map((e) => [e.event, e.payload]);");
    using Json = nlohmann::json;
    // The arrays are spelled out because nlohmann::json reads a braced list of pairs that start
    // with a string as an object: the inner lists would become the members "ping" and "aimed".
    EXPECT_EQ(got, Json::array({Json::array({"ping", {{"n", 1}}}), Json::array({"aimed", "hello"})}));
    EXPECT_EQ(native, (nlohmann::json{{"n", 1}}));

    // A page's emit reaches every window.
    run("main",
        "await window.__TAURI_INTERNALS__.invoke('plugin:event|emit', { event: 'ping', payload: 2 });");
    driver_->settle();
    // "main" had received nothing, so the page's emit makes 1. "main-2" already held "ping" and
    // "aimed", so the same emit makes 3.
    EXPECT_EQ(run("main", "return window.received.length;"), 1);
    EXPECT_EQ(run("main-2", "return window.received.length;"), 3);

    run("main-2",
        "await window.__TAURI_INTERNALS__.invoke('plugin:event|unlisten', { event: 'aimed', eventId: " +
            id.dump() + " });");
    app_->handle().emit_to("main-2", "aimed", "again");
    driver_->settle();
    // Still 3: had the listener survived, "again" would have made it 4.
    EXPECT_EQ(run("main-2", "return window.received.length;"), 3);
}

TEST_F(BridgeTest, PluginCommandsNeedAGrantForTheCallingWindow) {
    EXPECT_EQ(run("viewer", call_script("plugin:app|name", "{}")),
              (nlohmann::json{{"ok", false}, {"error", "Command plugin:app|name not allowed by ACL"}}));
    // echo has no grant at all and still works from "viewer": grants are asked for plugin
    // commands, not for those of the application's own handler.
    EXPECT_EQ(run("viewer", call_script("echo", "{ a: 1 }")),
              (nlohmann::json{{"ok", true}, {"value", {{"a", 1}}}}));
}

// Frames inside the application's page reach no channel of their own: the
// script-message road does not exist, their bridge refuses, and the top-level
// page keeps working.
TEST_F(BridgeTest, FramesInsideThePageAreRefused) {
    // Each frame reports by postMessage what it can see and what its call led to. The call from
    // the top-level page comes after the frames are done, so it shows that their refusals did not
    // break the page's own channel.
    const auto result = run("main-2", std::string(vq::testing::kProbeEachFrame) + R"JS(
      const probe = `<script>
        (async () => {
          const out = { messageHandler: typeof (window.webkit && window.webkit.messageHandlers &&
                                              window.webkit.messageHandlers.vqIpc),
                        channel: typeof window.__VQ_BRIDGE_CHANNEL__,
                        bytesChannel: typeof window.__VQ_BRIDGE_BYTES__ };
          try { out.invoke = await window.__TAURI_INTERNALS__.invoke('echo', { a: 1 }); }
          catch (error) { out.invoke = 'refused: ' + String(error); }
          parent.postMessage(out, '*');
        })();
      <\/script>`;
      const results = await probeEachFrame(probe);
      results.top = await window.__TAURI_INTERNALS__.invoke('echo', { top: true });
      return results;
    )JS");
    // The three kinds of frame must give the very same answers, so one that got further than the
    // others would stand out by its name.
    for (const char* frame : {"srcdoc", "sandboxed", "data"}) {
        EXPECT_EQ(result[frame], (nlohmann::json{{"messageHandler", "undefined"},
                                                 {"channel", "undefined"},
                                                 {"bytesChannel", "undefined"},
                                                 {"invoke",
                                                  "refused: Command echo not allowed from a frame "
                                                  "inside the page"}}))
            << frame;
    }
    EXPECT_EQ(result["top"], (nlohmann::json{{"top", true}}));
}

TEST_F(BridgeTest, PagesOfOtherOriginsGetNoBridgeAndAreRefused) {
    auto window = app_->handle().window("viewer");
    ASSERT_TRUE(window.has_value());
    // The base address gives the loaded text another origin, with nothing fetched from that
    // address. The window stays on this page afterwards.
    webkit_web_view_load_html(window->web_view(), "<p>elsewhere</p>", "http://127.0.0.1:9/");
    ASSERT_TRUE(driver_->wait_loaded("viewer"));
    // No bridge has taken the channel functions off this window, so the script can call them
    // directly. The refusals come through resolve, as envelopes with an error field. If they came
    // through reject, the script would throw and run would record a failure.
    const auto result = run("viewer", R"JS(
      const post = window.__VQ_BRIDGE_CHANNEL__;
      const text = await new Promise((resolve, reject) =>
        post(JSON.stringify({ cmd: 'echo', args: { a: 1 } }), resolve, reject));
      const postBytes = window.__VQ_BRIDGE_BYTES__;
      const bytesText = await new Promise((resolve, reject) =>
        postBytes(JSON.stringify({ cmd: 'bytes' }), new Uint8Array([1, 2, 3]), resolve, reject));
      return { hasBridge: typeof window.__TAURI_INTERNALS__ !== 'undefined', reply: JSON.parse(text),
               bytesReply: JSON.parse(bytesText) };
    )JS");
    EXPECT_EQ(result["hasBridge"], false);
    EXPECT_EQ(result["reply"]["error"], "Command echo not allowed from origin of http://127.0.0.1:9/");
    EXPECT_EQ(result["bytesReply"]["error"], "Command bytes not allowed from origin of http://127.0.0.1:9/");
}

}  // namespace
}  // namespace vq::fw
