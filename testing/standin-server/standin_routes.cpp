/*
 * Wires up the HTTP server: CORS checks before and after routing, GET endpoints answered from the
 * fixture file, and one broad POST route for tools. A request is journaled first and then answered
 * from the fixtures as they stand at that moment, so a test can change replies while the server
 * runs. For a POST the order is scripted reply, signing, fixed paths and finally the tool
 * fallback, which echoes the upload unless a scenario or form route takes it. Fixtures, journal
 * and signing live in one shared state object that the handlers keep alive.
 */
#include "standin_routes.h"

#include <cstdlib>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "standin_charcode_routes.h"
#include "standin_fixtures.h"
#include "standin_form_replies.h"
#include "standin_journal.h"
#include "standin_replies.h"
#include "standin_review_replies.h"
#include "standin_request.h"
#include "standin_phone_routes.h"
#include "standin_security_routes.h"
#include "standin_signing_routes.h"
#include "standin_storage_routes.h"

namespace vq::standin {
namespace {

using nlohmann::json;

// Measured from the start time given to install_routes, not from the first request.
constexpr auto kSlowHealthDelay = std::chrono::seconds(2);
constexpr const char* kFallbackFileId = "00000000-0000-4000-8000-000000000000";
// Serves the GET below and, with "/usage" appended, one branch of the POST route.
constexpr const char* kRecommendationsPath = "/api/v1/proprietary/ui-data/tool-recommendations";

void reply_json(httplib::Response& res, const json& body, int status = 200) {
    res.status = status;
    res.set_content(body.dump(), "application/json");
}

// Browser tests load their pages from a loopback origin of their own; the
// stand-in trusts that one origin too, when the test names it.
std::string allowed_origin(const httplib::Request& req) {
    // Returns the origin itself when it is accepted, ready for use as a header value, and an empty
    // string when it is not or when the request names none.
    std::string origin = req.get_header_value("Origin");
    if (origin == kAppOrigin) return origin;
    const char* extra = std::getenv("VQ_STANDIN_EXTRA_ORIGIN");
    // The comparison is exact, scheme and port included. A variable that is set but empty counts
    // as unset.
    if (extra != nullptr && *extra != '\0' && origin == extra) return origin;
    return {};
}

bool from_app_origin(const httplib::Request& req) {
    return !allowed_origin(req).empty();
}

httplib::Server::HandlerResponse answer_preflight(const httplib::Request& req, httplib::Response& res) {
    // Runs ahead of routing for every request; Unhandled passes the request on to the normal
    // routes. OPTIONS requests end in this function whatever their path.
    if (req.method != "OPTIONS") return httplib::Server::HandlerResponse::Unhandled;
    if (!from_app_origin(req)) {
        res.status = 403;
        res.set_content("Invalid CORS request", "text/plain");
        return httplib::Server::HandlerResponse::Handled;
    }
    std::string requested = req.get_header_value("Access-Control-Request-Headers");
    res.set_header("Access-Control-Allow-Methods", "GET, POST, PUT, PATCH, DELETE, OPTIONS");
    // Repeats the headers the browser asked for, so a new custom header in the client needs no
    // change here. The fixed list serves only requests that name none.
    res.set_header("Access-Control-Allow-Headers",
                   requested.empty() ? "Content-Type, X-Browser-Id" : requested);
    // Lets the browser reuse this answer for 600 seconds before it asks again.
    res.set_header("Access-Control-Max-Age", "600");
    res.status = 204;
    return httplib::Server::HandlerResponse::Handled;
}

// Runs after routing, on preflight answers as well, which is where those get their Allow-Origin
// header.
void add_cors_headers(const httplib::Request& req, httplib::Response& res) {
    // Set even when the origin is refused, because the response differs by origin and a cache must
    // not hand one origin's copy to another.
    res.set_header("Vary", "Origin");
    std::string origin = allowed_origin(req);
    if (origin.empty()) return;
    // The origin is named in full because browsers reject the "*" wildcard on requests that carry
    // credentials.
    res.set_header("Access-Control-Allow-Origin", origin);
    res.set_header("Access-Control-Allow-Credentials", "true");
    // Cross-origin scripts can read only a few basic headers by default; without this the client
    // could not see the file name of a result.
    res.set_header("Access-Control-Expose-Headers", std::string("Content-Disposition, ") + kFormExposedHeaders);
}

json default_app_config() {
    return {{"appNameNavbar", "Tarnwell PDF (stand-in)"},
            {"languages", json::array()},
            {"defaultLocale", "en-GB"},
            {"enableLogin", false},
            {"showSettingsWhenNoLogin", true},
            {"storageEnabled", false},
            {"enableMobileScanner", false}};
}

json app_config(const json& fixtures) {
    json config = default_app_config();
    if (auto overrides = fixtures.find("appConfig"); overrides != fixtures.end() && overrides->is_object()) {
        // Overrides replace whole top-level values and are not merged deeper: an appConfig of
        // {"languages": ["de"]} changes that key and leaves the other defaults in place. Keys
        // without a default are added.
        for (const auto& [key, value] : overrides->items()) config[key] = value;
    }
    return config;
}

// A name's entry in a fixture map of booleans; absent names are enabled.
bool enabled_in(const json& fixtures, const char* map, const std::string& name) {
    // With {"endpointEnabled": {"a": false}} only "a" is disabled. A missing map, a map that is
    // not an object and an entry that is not a boolean all count as enabled.
    auto entries = fixtures.find(map);
    if (entries == fixtures.end() || !entries->is_object()) return true;
    auto entry = entries->find(name);
    return entry == entries->end() || !entry->is_boolean() || entry->get<bool>();
}

void answer_flag(const httplib::Request& req, httplib::Response& res, const json& fixtures, const char* param,
                 const char* map) {
    // A missing parameter is an error, unlike an unknown name, which counts as enabled. The
    // successful reply is a bare JSON true or false, not an object.
    if (!req.has_param(param)) {
        reply_json(res, {{"message", std::string(param) + " is required"}}, 400);
        return;
    }
    reply_json(res, enabled_in(fixtures, map, req.get_param_value(param)));
}

// An integer endpointsAvailabilityStatus makes the request fail with that status and takes
// precedence over any availability map. Without either the reply is an empty object.
void answer_availability(httplib::Response& res, const json& fixtures) {
    if (auto status = fixtures.find("endpointsAvailabilityStatus");
        status != fixtures.end() && status->is_number_integer()) {
        reply_json(res, {{"message", "Stand-in availability failure"}}, status->get<int>());
        return;
    }
    reply_json(res, fixtures.value("endpointsAvailability", json::object()));
}

// The type of the fixture value chooses the reply: absent gives an empty list, an integer such as
// 404 becomes the status of an error, and any other value is passed through as the list.
void answer_recommendations(httplib::Response& res, const json& fixtures) {
    auto recommendations = fixtures.find("recommendations");
    if (recommendations == fixtures.end()) {
        reply_json(res, {{"recommendations", json::array()}});
    } else if (recommendations->is_number_integer()) {
        reply_json(res, {{"message", "Recommendations are not offered"}}, recommendations->get<int>());
    } else {
        reply_json(res, {{"recommendations", *recommendations}});
    }
}

void answer_json_post(const json& fixtures, const PostedRequest& posted, httplib::Response& res,
                      bool recommendations_usage) {
    // Only the syntax is checked; the content is neither used nor stored here. An empty body is
    // not valid JSON and gets the 400 too.
    if (!json::accept(posted.body)) {
        reply_json(res, {{"detail", "body is not JSON"}}, 400);
        return;
    }
    auto recommendations = fixtures.find("recommendations");
    // The integer that makes the GET for recommendations fail also makes its usage report fail, so
    // both agree. Other callers pass false and are not affected.
    if (recommendations_usage && recommendations != fixtures.end() && recommendations->is_number_integer()) {
        reply_json(res, {{"message", "Recommendations are not offered"}}, recommendations->get<int>());
        return;
    }
    reply_json(res, json::object());
}

// The order matters: a body that is not multipart is refused first, the reject-tools scenario then
// overrides all normal answers, and the echo is reached only when no form route has replied.
void answer_tool(const PostedRequest& posted, const httplib::Request& req, httplib::Response& res,
                 const StandinOptions& options) {
    if (!posted.multipart) {
        reply_json(res, {{"message", "Expected multipart form data"}}, 400);
        return;
    }
    if (options.scenarios.contains("reject-tools")) {
        json ids = json::array();
        for (const auto& id : posted.values_of("fileId")) ids.push_back(id);
        // The rejection names at least one file even when the client posted no ids, so
        // errorFileIds is never empty.
        if (ids.empty()) ids.push_back(kFallbackFileId);
        reply_json(res,
                   {{"message", "Stand-in rejected the files"}, {"errorFileIds", ids}, {"errorCode", "E004"}},
                   422);
        return;
    }
    if (answer_form_route(req.path, posted, res)) return;
    send_echo(req.path, posted, res);
}

// Shared by the route handlers through a shared_ptr. The signing member holds a callback with this
// object's address, so the object must stay where it was created and not be copied or moved.
struct StandinState {
    Fixtures fixtures;
    RequestJournal journal;
    // Declared after fixtures because its callback reads them: members are built in this order and
    // destroyed in reverse, so fixtures outlives signing.
    SigningStandin signing{[this] { return fixtures.current(); }};
};

}  // namespace

// Handlers keep a reference to options, not a copy, so the caller must keep that object alive for
// as long as the server can answer. The start time is copied.
void install_routes(httplib::Server& server, const StandinOptions& options,
                    std::chrono::steady_clock::time_point started) {
    auto state = std::make_shared<StandinState>();
    server.set_pre_routing_handler(answer_preflight);
    server.set_post_routing_handler(add_cors_headers);

    // Every GET is journaled, then answered from the fixture file as it reads now.
    auto get = [&server, state](const char* path, auto answer) {
        server.Get(path, [state, answer](const httplib::Request& req, httplib::Response& res) {
            // Recorded before the answer is made, so a request that ends in an error is journaled
            // too. The null stands for the absence of a posted body.
            state->journal.record(req, nullptr);
            answer(req, res, state->fixtures.current());
        });
    };

    get("/api/v1/config/app-config",
        [&options, started](const httplib::Request&, httplib::Response& res, const json& fixtures) {
            // Both conditions are needed: with slow-health set, a request 1.5 seconds after the
            // start gets 503 and one after 2 seconds gets the configuration. Only this route is
            // delayed, so a client polling it sees the change.
            bool warming_up = options.scenarios.contains("slow-health") &&
                              std::chrono::steady_clock::now() - started < kSlowHealthDelay;
            if (warming_up) {
                reply_json(res, {{"message", "Stand-in is still starting"}}, 503);
            } else {
                reply_json(res, app_config(fixtures));
            }
        });
    get("/api/v1/config/endpoints-availability",
        [](const httplib::Request&, httplib::Response& res, const json& fixtures) {
            answer_availability(res, fixtures);
        });
    get("/api/v1/config/endpoint-enabled",
        [](const httplib::Request& req, httplib::Response& res, const json& f) {
            answer_flag(req, res, f, "endpoint", "endpointEnabled");
        });
    get("/api/v1/config/group-enabled",
        [](const httplib::Request& req, httplib::Response& res, const json& f) {
            answer_flag(req, res, f, "group", "groupEnabled");
        });
    get("/api/v1/config/login-disclaimer", [](const httplib::Request&, httplib::Response& res,
                                              const json& f) {
        // A scripted disclaimer replaces this default as a whole; fields it leaves out are not
        // filled in.
        reply_json(res, f.value("loginDisclaimer",
                                json{{"enabled", false}, {"showInAnonymousMode", false}, {"content", ""}}));
    });
    get("/api/v1/ui-data/footer-info", [](const httplib::Request&, httplib::Response& res, const json& f) {
        reply_json(res, f.value("footerInfo", json::object()));
    });
    get("/api/v1/ui-data/ocr-pdf", [](const httplib::Request&, httplib::Response& res, const json& f) {
        answer_ocr_languages(res, f);
    });
    get(kRecommendationsPath, [](const httplib::Request&, httplib::Response& res, const json& f) {
        answer_recommendations(res, f);
    });

    // These routes get the journal as a callback because their POST does not pass through the
    // generic route below, where other tool posts are recorded.
    install_security_routes(server, options,
                            [state](const httplib::Request& req, const PostedRequest& posted) {
                                state->journal.record(req, &posted);
                            });
    install_storage_routes(server);
    // Handed over as a function and not as a value, so the phone routes can fetch the fixtures
    // anew whenever they need them.
    install_phone_routes(server, [state] { return state->fixtures.current(); });
    state->signing.install(server);
    // Content-reader routes are tried before plain ones, so the generic reply
    // must step aside for the routes with a real implementation.
    server.Post(R"(/api/v1/(?!security/remove-password$|storage/|mobile-scanner/).+)",
                [&options, state](const httplib::Request& req, httplib::Response& res,
                                  const httplib::ContentReader& reader) {
                    // The body has not been read yet when this handler starts, so it must be taken
                    // from the reader before anything else can use it. The $ in the pattern
                    // excludes remove-password alone; other security paths, such as the
                    // accessibility report, still arrive here.
                    PostedRequest posted = read_posted_request(req, reader);
                    state->journal.record(req, &posted);
                    // A scripted reply comes before the built-in answers, so a fixture can
                    // override any path that reaches this route, the accessibility report
                    // included.
                    if (auto scripted = state->fixtures.next_reply(req.path)) {
                        send_scripted_reply(*scripted, req.path, posted, res);
                        return;
                    }
                    // Returns true once it has replied; only then must the code below not run, as
                    // it would overwrite the response.
                    if (state->signing.answer_post(req, posted, res)) return;
                    json fixtures = state->fixtures.current();
                    if (req.path.starts_with("/api/v1/file-run-events/")) {
                        answer_json_post(fixtures, posted, res, false);
                    } else if (req.path == kAccessibilityReportPath) {
                        answer_accessibility_report(posted, res);
                    } else if (req.path == kEncodeCharcodesPath) {
                        answer_encode_charcodes(posted.body, res);
                    } else if (req.path == std::string(kRecommendationsPath) + "/usage") {
                        answer_json_post(fixtures, posted, res, true);
                    } else {
                        // Every remaining path counts as a tool, so an unknown name under /api/v1/
                        // is not a 404 but gets the tool's checks and, in the end, an echo.
                        answer_tool(posted, req, res, options);
                    }
                });
}

}  // namespace vq::standin
