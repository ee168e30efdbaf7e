/*
 * Keeps phone upload sessions in memory and serves them over HTTP: a session is created, receives
 * files, and can be checked, listed, downloaded from and deleted. The handlers share one Sessions
 * object; each splits the request target into decoded segments, locks the mutex and then looks up
 * the session. An expired session is refused but stays in the map until it is deleted or created
 * anew. When a web root is configured, the front end's static files are served as well.
 */
#include "standin_phone_routes.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

namespace vq::standin {
namespace {

using nlohmann::json;

// 600,000 ms, used when the fixtures give no phoneSessionTtlMs.
constexpr long long kDefaultTtlMs = 10LL * 60 * 1000;

struct PhoneFile {
    std::string content_type;
    std::string bytes;
};

struct PhoneSession {
    // Milliseconds since the epoch, on the same clock as now_ms.
    long long expires_at = 0;
    // Holds each key of files exactly once. The map sorts by name, so the arrival order has to be
    // kept separately.
    std::vector<std::string> order;  // names in arrival order
    std::map<std::string, PhoneFile> files;
};

// The mutex guards by_id and everything inside it, including a PhoneSession reached through the
// pointer from find_live.
struct Sessions {
    std::mutex mutex;
    std::map<std::string, PhoneSession> by_id;
};

// Uses the wall clock, because the expiry is also sent to the client as expiresAt.
long long now_ms() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

void reply(httplib::Response& res, const json& body, int status = 200) {
    res.status = status;
    res.set_content(body.dump(), "application/json");
}

int hex_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

std::string percent_decode(const std::string& text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Two characters must follow the '%'. "%2F" gives 2 * 16 + 15 = 47, a slash, while an
        // incomplete or invalid escape such as "100%" or "%zz" is copied as it stands.
        if (text[i] == '%' && i + 2 < text.size()) {
            int high = hex_value(text[i + 1]);
            int low = hex_value(text[i + 2]);
            if (high >= 0 && low >= 0) {
                out += static_cast<char>(high * 16 + low);
                i += 2;
                continue;
            }
        }
        out += text[i];
    }
    return out;
}

// The segments after the phone base path, e.g. {"download", session, name}.
std::vector<std::string> phone_segments(const httplib::Request& req) {
    // Uses the raw target and not req.path, which the library has already decoded: an escaped
    // slash in a file name would otherwise split it in two.
    std::vector<std::string> segments = decoded_segments(req.target);
    // "api", "v1", "mobile-scanner"
    if (segments.size() < 3) return {};
    return {segments.begin() + 3, segments.end()};
}

// A live session, else the status that tells why not: 404 unknown, 410 expired.
int find_live(Sessions& sessions, const std::string& id, PhoneSession*& found) {
    auto it = sessions.by_id.find(id);
    if (it == sessions.by_id.end()) return 404;
    // With <=, a session whose lifetime is 0 has expired as soon as it is created.
    if (it->second.expires_at <= now_ms()) return 410;
    // Set only on success, so callers must check the status first. The pointer holds until the
    // session is erased and may be used only while the mutex is held.
    found = &it->second;
    return 200;
}

void gone(httplib::Response& res, int status) {
    reply(res, {{"message", status == 410 ? "Session expired" : "Session not found"}}, status);
}

std::string read_file(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream content;
    content << in.rdbuf();
    return content.str();
}

void install_sessions(httplib::Server& server, const std::shared_ptr<Sessions>& sessions,
                      const std::function<json()>& fixtures) {
    server.Post(R"(/api/v1/mobile-scanner/create-session/.+)",
                [sessions, fixtures](const httplib::Request& req, httplib::Response& res) {
                    auto segments = phone_segments(req);
                    if (segments.size() != 2) return reply(res, {{"message", "Bad session"}}, 400);
                    // Asked for on every creation, so a changed lifetime applies to the next
                    // session, and done before locking so that other requests don't wait for it.
                    long long ttl = fixtures().value("phoneSessionTtlMs", kDefaultTtlMs);
                    std::lock_guard lock(sessions->mutex);
                    PhoneSession session;
                    session.expires_at = now_ms() + ttl;
                    // Creating an id that already exists replaces the session: its files are
                    // dropped and its lifetime starts again.
                    sessions->by_id[segments[1]] = session;
                    reply(res, {{"sessionId", segments[1]}, {"expiresAt", session.expires_at}});
                });
    server.Get(R"(/api/v1/mobile-scanner/validate-session/.+)",
               [sessions](const httplib::Request& req, httplib::Response& res) {
                   auto segments = phone_segments(req);
                   std::lock_guard lock(sessions->mutex);
                   PhoneSession* session = nullptr;
                   int status = segments.size() == 2 ? find_live(*sessions, segments[1], session) : 404;
                   // Only an unknown session is an error here; an expired one is answered with 200
                   // and valid set to false.
                   if (status == 404) return gone(res, status);
                   reply(res, {{"valid", status == 200}});
               });
    server.Post(R"(/api/v1/mobile-scanner/upload/.+)",
                [sessions](const httplib::Request& req, httplib::Response& res) {
                    auto segments = phone_segments(req);
                    std::lock_guard lock(sessions->mutex);
                    PhoneSession* session = nullptr;
                    int status = segments.size() == 2 ? find_live(*sessions, segments[1], session) : 404;
                    if (status != 200) return gone(res, status);
                    // The form may repeat the field name, so this takes the whole range of parts
                    // called "files".
                    auto parts = req.files.equal_range("files");
                    if (parts.first == parts.second) return reply(res, {{"message", "No files"}}, 400);
                    json names = json::array();
                    for (auto it = parts.first; it != parts.second; ++it) {
                        const auto& part = it->second;
                        // Parts without a file name share the name "upload", so the last of them
                        // is the one kept.
                        std::string name = part.filename.empty() ? "upload" : part.filename;
                        // Must run before the assignment below, which creates the key. A file sent
                        // again keeps its place in the order and gets the new content.
                        if (!session->files.contains(name)) session->order.push_back(name);
                        session->files[name] = {part.content_type, part.content};
                        names.push_back(name);
                    }
                    reply(res, {{"success", true}, {"files", names}});
                });
    server.Get(R"(/api/v1/mobile-scanner/files/.+)",
               [sessions](const httplib::Request& req, httplib::Response& res) {
                   auto segments = phone_segments(req);
                   std::lock_guard lock(sessions->mutex);
                   PhoneSession* session = nullptr;
                   int status = segments.size() == 2 ? find_live(*sessions, segments[1], session) : 404;
                   if (status != 200) return gone(res, status);
                   json files = json::array();
                   for (const auto& name : session->order)
                       files.push_back({{"filename", name},
                                        {"contentType", session->files[name].content_type},
                                        {"size", session->files[name].bytes.size()}});
                   reply(res, {{"files", files}});
               });
    server.Get(R"(/api/v1/mobile-scanner/download/.+)",
               [sessions](const httplib::Request& req, httplib::Response& res) {
                   auto segments = phone_segments(req);
                   std::lock_guard lock(sessions->mutex);
                   PhoneSession* session = nullptr;
                   // Three segments are needed here: "download", the session id and the file name.
                   int status = segments.size() == 3 ? find_live(*sessions, segments[1], session) : 404;
                   if (status != 200) return gone(res, status);
                   auto file = session->files.find(segments[2]);
                   if (file == session->files.end()) return gone(res, 404);
                   res.set_content(file->second.bytes, file->second.content_type.empty()
                                                           ? "application/octet-stream"
                                                           : file->second.content_type);
               });
    server.Delete(R"(/api/v1/mobile-scanner/session/.+)",
                  [sessions](const httplib::Request& req, httplib::Response& res) {
                      auto segments = phone_segments(req);
                      std::lock_guard lock(sessions->mutex);
                      // Expiry isn't checked, so an expired session can still be deleted; deleting
                      // it a second time gives 404.
                      if (segments.size() != 2 || sessions->by_id.erase(segments[1]) == 0) return gone(res, 404);
                      reply(res, {{"success", true}});
                  });
}

// The phone pages are routes of the single-page front end: they answer its index.
void install_web_root(httplib::Server& server) {
    const char* root = std::getenv("VQ_STANDIN_WEB_ROOT");
    if (root == nullptr || *root == '\0') return;
    std::filesystem::path folder(root);
    server.set_mount_point("/", folder.string());
    // Chromium asks for brotli, which the server library writes at its slowest setting: the
    // camera page's 9 MB OpenCV script then took minutes on a loaded machine, and stopping
    // the stand-in waited for it. A response of known length is sent as it stands.
    server.set_file_request_handler([](const httplib::Request&, httplib::Response& res) {
        // The provider runs after this handler has returned, so the body moves into shared
        // ownership that the lambda keeps alive.
        auto body = std::make_shared<std::string>(std::move(res.body));
        res.body.clear();
        std::string type = res.get_header_value("Content-Type");
        // set_content_provider adds its own Content-Type; with the old one left in place the
        // header would be sent twice.
        res.headers.erase("Content-Type");
        res.set_content_provider(body->size(), type,
                                 [body](std::size_t offset, std::size_t length, httplib::DataSink& sink) {
                                     return sink.write(body->data() + offset, length);
                                 });
    });
    // The folder is captured by value because the handler outlives this function, and the index is
    // read anew for each request.
    server.Get(R"(/mobile-(scanner|sign))", [folder](const httplib::Request&, httplib::Response& res) {
        res.set_content(read_file(folder / "index.html"), "text/html");
    });
}

}  // namespace

// Splits before decoding and drops empty segments and the query: "/api//x%2Fy?z=1" gives "api" and
// "x/y".
std::vector<std::string> decoded_segments(const std::string& target) {
    std::string path = target.substr(0, target.find('?'));
    std::vector<std::string> segments;
    std::size_t start = 0;
    while (start <= path.size()) {
        std::size_t slash = path.find('/', start);
        // The end of the path acts as a final slash, so the last segment goes through the same
        // code; start then passes the size and the loop ends.
        if (slash == std::string::npos) slash = path.size();
        if (slash > start) segments.push_back(percent_decode(path.substr(start, slash - start)));
        start = slash + 1;
    }
    return segments;
}

void install_phone_routes(httplib::Server& server, std::function<json()> fixtures) {
    // The handlers hold copies of this pointer, so the sessions live on after this function
    // returns.
    auto sessions = std::make_shared<Sessions>();
    install_sessions(server, sessions, fixtures);
    install_web_root(server);
}

}  // namespace vq::standin
