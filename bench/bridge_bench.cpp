// Framework against the floor (a bare WebKitGTK view of our own), side by side in one run.

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "floor_view.h"
#include "framework/app/app.h"
#include "framework/assets/embedded_asset.h"
#include "framework/ipc/huge_pages.h"
#include "page_runner.h"

vq::fw::AssetTable vq_embedded_assets();

namespace {

using Clock = std::chrono::steady_clock;

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

void report(const char* name, double framework, double floor, const char* unit) {
    std::printf("%-34s framework %10.3f %s   floor %10.3f %s   ratio %5.2fx\n", name, framework, unit, floor,
                unit, floor > 0 ? framework / floor : 0.0);
}

bool answer_bench_command(vq::fw::AppHandle&, vq::fw::Invocation& call, const vq::fw::Responder& responder) {
    if (call.command == "echo") {
        responder.resolve(call.args);
    } else if (call.command == "bytes") {
        responder.resolve_bytes(std::move(call.body).value_or(std::vector<std::uint8_t>{}));
    } else if (call.command == "make") {  // an answer of `size` bytes
        // As the fs commands make theirs.
        const auto size = call.args.value("size", std::size_t{0});
        auto bytes = vq::fw::large_byte_buffer(size);
        bytes.resize(size);
        for (std::size_t i = 0; i < bytes.size(); i += 4096) bytes[i] = static_cast<std::uint8_t>(i >> 12);
        responder.resolve_bytes(std::move(bytes));
    } else if (call.command == "take") {  // a body, answered with its length
        responder.resolve(call.body ? call.body->size() : 0);
    } else {
        return false;
    }
    return true;
}

// Waits until the page's own work has died down (no task holding its event loop
// for 20 ms within half a second, twice in a row; at most 30 s): the front end
// boots for a while after its first paint, and only the framework's page gets
// far enough to do so, which would count its boot against the bridge.
constexpr const char* kQuietPage =
    "const limit = performance.now() + 30000; let quiet = 0;"
    " while (quiet < 2 && performance.now() < limit) { const end = performance.now() + 500; let worst = 0;"
    " while (performance.now() < end) { const s = performance.now();"
    " await new Promise((r) => setTimeout(r, 0)); worst = Math.max(worst, performance.now() - s); }"
    " quiet = worst < 20 ? quiet + 1 : 0; } return quiet;";

constexpr const char* kFirstPaint =
    "await new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r)));";

// Per-call times of a small JSON command: batches of ten, as the page clock is coarse.
std::string json_round_trips(const std::string& call) {
    return "const batches = []; for (let b = 0; b < 200; b++) { const s = performance.now();"
           " for (let i = 0; i < 10; i++) { " +
           call +
           " } batches.push((performance.now() - s) / 10); }"
           " batches.sort((a, b) => a - b); return [batches[100], batches[198]];";
}

// Median of five runs (three for large sizes) of `call` on `mib` MiB of bytes in `sent`; the call's answer
// (bytes, or a length) must account for all of them.
std::string raw_timing(int mib, const std::string& call) {
    return "const size = " + std::to_string(mib) +
           " * 1024 * 1024; const sent = new Uint8Array(size);"
           " for (let i = 0; i < sent.length; i += 4096) sent[i] = i >> 12;"
           " const runs = size > 32 * 1024 * 1024 ? 3 : 5;"
           " const times = []; for (let r = 0; r < runs; r++) { const s = performance.now(); const back = " +
           call +
           "; const got = typeof back === 'number' ? back : back.byteLength;"
           " if (got !== size) return -1; times.push(performance.now() - s); }"
           " times.sort((a, b) => a - b); return times[runs >> 1];";
}

// The floor serves answers of any size from memory over its plain custom scheme.
constexpr const char* kFloorAnswer =
    "await (await fetch('floor://localhost/bytes?size=' + size)).arrayBuffer()";
constexpr const char* kFloorBody =
    "Number(await (await fetch('floor://localhost/take', { method: 'POST', body: sent })).text())";
constexpr const char* kFloorEcho =
    "await (await fetch('floor://localhost/echo', { method: 'POST', body: sent })).arrayBuffer()";

std::string asset_fetch(const std::string& origin, const std::string& path) {
    return "const times = []; for (let r = 0; r < 21; r++) { const s = performance.now(); const b = await "
           "(await fetch('" +
           origin + path +
           "?r=' + r)).arrayBuffer(); if (!b.byteLength) return -1; times.push(performance.now() - s); }"
           " times.sort((a, b) => a - b); return times[10];";
}

}  // namespace

int main(int argc, char** argv) {
    // --framework-raw: only the framework's raw-byte figures, for profiling that road alone.
    const bool framework_raw_only = argc > 1 && std::string(argv[1]) == "--framework-raw";
    std::setvbuf(stdout, nullptr, _IOLBF, 0);  // each figure as soon as it is known
    const auto table = vq_embedded_assets();
    std::map<std::string, std::string> files;
    std::string largest;
    std::size_t largest_size = 0;
    for (const auto& asset : table.all()) {
        files[std::string(asset.path)] = vq::fw::decompress_asset(asset).value_or("");
        if (asset.original_size > largest_size) largest_size = asset.original_size, largest = asset.path;
    }
    if (!files.contains("/index.html")) {
        std::fprintf(stderr, "the embedded front end has no /index.html: build the web first\n");
        return 1;
    }

    vq::fw::Context context;
    context.package = {"Bench", "1.0.0", "", "", ""};
    context.assets = table;
    auto built = vq::fw::AppBuilder().invoke_handler(answer_bench_command).build(std::move(context));
    if (!built) {
        std::fprintf(stderr, "%s\n", built.error().c_str());
        return 1;
    }
    auto app = built->handle();
    vq::bench::FloorProgram floor(files);
    // Keeps the application alive while measured windows come and go.
    vq::fw::WindowConfig keeper;
    keeper.label = "keeper";
    keeper.visible = false;
    (void)app.create_window(keeper);

    std::vector<double> cold_framework;
    std::vector<double> cold_floor;
    for (int round = 0; round < (framework_raw_only ? 0 : 5); ++round) {
        auto start = Clock::now();
        vq::fw::WindowConfig config;
        config.label = "cold-" + std::to_string(round);
        config.width = 1280;
        config.height = 800;
        auto window = app.create_window(config);
        vq::bench::wait_loaded(window->web_view());
        vq::bench::run_in_page(window->web_view(), kFirstPaint);
        cold_framework.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        window->destroy();

        start = Clock::now();
        WebKitWebView* view = floor.open("/");
        vq::bench::wait_loaded(view);
        vq::bench::run_in_page(view, kFirstPaint);
        cold_floor.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        vq::bench::FloorProgram::close(view);
    }
    if (!framework_raw_only) report("cold start to first paint", median(cold_framework), median(cold_floor), "ms");

    vq::fw::WindowConfig main_config;
    main_config.label = "main";
    auto main_window = app.create_window(main_config);
    WebKitWebView* framework_view = main_window->web_view();
    WebKitWebView* floor_view = floor.open("/");
    vq::bench::wait_loaded(framework_view);
    vq::bench::wait_loaded(floor_view);

    vq::bench::run_in_page(framework_view, kQuietPage);
    vq::bench::run_in_page(floor_view, kQuietPage);
    if (!framework_raw_only) {
        const auto framework_json = vq::bench::run_in_page(
            framework_view, json_round_trips("await window.__TAURI_INTERNALS__.invoke('echo', { a: 1 });"));
        const auto floor_json = vq::bench::run_in_page(
            floor_view, json_round_trips("JSON.parse(await window.webkit.messageHandlers.floorIpc.postMessage({ "
                                         "cmd: 'echo', args: { a: 1 } }));"));
        report("small JSON command p50", framework_json[0].get<double>(), floor_json[0].get<double>(), "ms");
        report("small JSON command p99", framework_json[1].get<double>(), floor_json[1].get<double>(), "ms");
    }

    struct RawFigure {
        const char* name;
        const char* framework_call;
        const char* floor_call;
    };
    const RawFigure raw_figures[] = {
        {"raw-bytes answer", "await window.__TAURI_INTERNALS__.invoke('make', { size })", kFloorAnswer},
        {"raw-bytes body", "await window.__TAURI_INTERNALS__.invoke('take', sent)", kFloorBody},
        {"raw-bytes round trip", "await window.__TAURI_INTERNALS__.invoke('bytes', sent)", kFloorEcho},
    };
    for (const int mib : {10, 100}) {
        for (const auto& figure : raw_figures) {
            const auto framework_raw = vq::bench::run_in_page(framework_view, raw_timing(mib, figure.framework_call));
            const double floor_raw =
                framework_raw_only ? 0 : vq::bench::run_in_page(floor_view, raw_timing(mib, figure.floor_call)).get<double>();
            const std::string name = std::to_string(mib) + " MiB " + figure.name;
            report(name.c_str(), framework_raw.get<double>(), floor_raw, "ms");
        }
    }

    if (framework_raw_only) _exit(0);
    const auto framework_asset =
        vq::bench::run_in_page(framework_view, asset_fetch("tauri://localhost", largest));
    const auto floor_asset = vq::bench::run_in_page(floor_view, asset_fetch("floor://localhost", largest));
    char name[128];
    std::snprintf(name, sizeof name, "largest asset (%zu KiB)", largest_size / 1024);
    report(name, framework_asset.get<double>(), floor_asset.get<double>(), "ms");
    std::fflush(stdout);
    _exit(0);
}
