#include "standin_routes.h"

#include <cstdlib>
#include <string>

#include <nlohmann/json.hpp>

#include "standin_pdf.h"
#include "standin_security_routes.h"

namespace vq::standin {
namespace {

using nlohmann::json;

constexpr auto kSlowHealthDelay = std::chrono::seconds(2);
constexpr const char* kFallbackFileId = "00000000-0000-4000-8000-000000000000";

void reply_json(httplib::Response& res, const json& body, int status = 200) {
    res.status = status;
    res.set_content(body.dump(), "application/json");
}

// Browser tests load their pages from a loopback origin of their own; the
// stand-in trusts that one origin too, when the test names it.
std::string allowed_origin(const httplib::Request& req) {
    std::string origin = req.get_header_value("Origin");
    if (origin == kAppOrigin) return origin;
    const char* extra = std::getenv("VQ_STANDIN_EXTRA_ORIGIN");
    if (extra != nullptr && *extra != '\0' && origin == extra) return origin;
    return {};
}

bool from_app_origin(const httplib::Request& req) { return !allowed_origin(req).empty(); }

httplib::Server::HandlerResponse answer_preflight(const httplib::Request& req, httplib::Response& res) {
    if (req.method != "OPTIONS") return httplib::Server::HandlerResponse::Unhandled;
    if (!from_app_origin(req)) {
        res.status = 403;
        res.set_content("Invalid CORS request", "text/plain");
        return httplib::Server::HandlerResponse::Handled;
    }
    std::string requested = req.get_header_value("Access-Control-Request-Headers");
    res.set_header("Access-Control-Allow-Methods", "GET, POST, PUT, PATCH, DELETE, OPTIONS");
    res.set_header("Access-Control-Allow-Headers",
                   requested.empty() ? "Content-Type, X-Browser-Id" : requested);
    res.set_header("Access-Control-Max-Age", "600");
    res.status = 204;
    return httplib::Server::HandlerResponse::Handled;
}

void add_cors_headers(const httplib::Request& req, httplib::Response& res) {
    res.set_header("Vary", "Origin");
    std::string origin = allowed_origin(req);
    if (origin.empty()) return;
    res.set_header("Access-Control-Allow-Origin", origin);
    res.set_header("Access-Control-Allow-Credentials", "true");
    res.set_header("Access-Control-Expose-Headers", "Content-Disposition");
}

json app_config() {
    return {{"appNameNavbar", "Tarnwell PDF (stand-in)"},
            {"languages", json::array()},
            {"defaultLocale", "en-GB"},
            {"enableLogin", false},
            {"showSettingsWhenNoLogin", true},
            {"storageEnabled", false},
            {"enableMobileScanner", false}};
}

void answer_tool(const httplib::Request& req, httplib::Response& res, const StandinOptions& options) {
    if (!req.is_multipart_form_data()) {
        reply_json(res, {{"message", "Expected multipart form data"}}, 400);
        return;
    }
    if (options.scenarios.contains("reject-tools")) {
        json ids = json::array();
        for (const auto& [name, part] : req.files) {
            if (name == "fileId") ids.push_back(part.content);
        }
        if (ids.empty()) ids.push_back(kFallbackFileId);
        reply_json(res,
                   {{"message", "Stand-in rejected the files"}, {"errorFileIds", ids}, {"errorCode", "E004"}},
                   422);
        return;
    }
    std::string file_name = "result.pdf";
    for (const auto& [name, part] : req.files) {
        if (!part.filename.empty()) {
            file_name = part.filename;
            break;
        }
    }
    for (char& c : file_name) {
        if (c == '"' || c == '\r' || c == '\n') c = '_';
    }
    res.set_header("Content-Disposition", "attachment; filename=\"" + file_name + "\"");
    res.set_content(one_page_pdf(), "application/pdf");
}

}  // namespace

void install_routes(httplib::Server& server, const StandinOptions& options,
                    std::chrono::steady_clock::time_point started) {
    server.set_pre_routing_handler(answer_preflight);
    server.set_post_routing_handler(add_cors_headers);

    server.Get("/api/v1/config/app-config",
               [&options, started](const httplib::Request&, httplib::Response& res) {
                   bool warming_up = options.scenarios.contains("slow-health") &&
                                     std::chrono::steady_clock::now() - started < kSlowHealthDelay;
                   if (warming_up) {
                       reply_json(res, {{"message", "Stand-in is still starting"}}, 503);
                   } else {
                       reply_json(res, app_config());
                   }
               });
    server.Get("/api/v1/config/endpoints-availability",
               [](const httplib::Request&, httplib::Response& res) { reply_json(res, json::object()); });
    server.Get("/api/v1/config/endpoint-enabled", [](const httplib::Request& req, httplib::Response& res) {
        reply_json(res, req.has_param("endpoint") ? json(true) : json{{"message", "endpoint is required"}},
                   req.has_param("endpoint") ? 200 : 400);
    });
    server.Get("/api/v1/config/group-enabled", [](const httplib::Request& req, httplib::Response& res) {
        reply_json(res, req.has_param("group") ? json(true) : json{{"message", "group is required"}},
                   req.has_param("group") ? 200 : 400);
    });
    server.Get("/api/v1/config/login-disclaimer", [](const httplib::Request&, httplib::Response& res) {
        reply_json(res, {{"enabled", false}, {"showInAnonymousMode", false}, {"content", ""}});
    });
    server.Get("/api/v1/ui-data/footer-info",
               [](const httplib::Request&, httplib::Response& res) { reply_json(res, json::object()); });
    server.Post(R"(/api/v1/file-run-events/.+)", [](const httplib::Request& req, httplib::Response& res) {
        if (!json::accept(req.body)) {
            reply_json(res, {{"detail", "body is not JSON"}}, 400);
            return;
        }
        reply_json(res, json::object());
    });
    install_security_routes(server, options);
    server.Post(R"(/api/v1/.+)", [&options](const httplib::Request& req, httplib::Response& res) {
        answer_tool(req, res, options);
    });
}

}  // namespace vq::standin
