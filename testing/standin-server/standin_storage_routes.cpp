/*
 * Serves file storage, sharing and folders over HTTP from memory. The installers register handlers
 * on the server, and these share one Storage object through a shared pointer. A request that
 * touches stored data takes the single mutex, looks up its file or folder, changes or reads it in
 * place and answers through the JSON helpers or, for downloads, with the raw bytes. Uploads pass
 * through one function that decides which bytes and name are kept, and both direct and link
 * downloads send exactly those. Nothing is written to disk, so the data goes when the handlers do.
 */
#include "standin_storage_routes.h"

#include <cctype>
#include <chrono>
#include <ctime>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace vq::standin {
namespace {

using nlohmann::json;

// Reported as owner of every file entry, and also as the user behind each recorded share-link
// access, since requests are not told apart by user.
constexpr const char* kOwner = "standin-user";

// One upload with everything attached to it. Links, user shares and access lists live inside the
// record, so erasing the file drops them too and its link tokens stop resolving.
struct StoredFile {
    long id = 0;
    std::string file_name;
    std::string content_type;
    std::string bytes;  // the history bundle when one came, else the file
    // Name sent with a download; its ".zip" ending also decides the content type there.
    std::string bytes_name;
    std::string created_at;
    std::string updated_at;
    // Null means the file is in no folder. It is kept as JSON so it can go into replies unchanged
    // and be compared directly with a folder id string.
    json folder_id = nullptr;
    std::map<std::string, json> links;  // token to link
    std::map<std::string, std::string> users;  // name to role
    // Gets an empty list when a link is created, so a known token without downloads answers with
    // [] rather than 404.
    std::map<std::string, json> accesses;  // token to list of accesses
};

// State shared by all handlers. The server may run handlers on several threads, so the mutex must
// be held for any use of the counters or maps, including while a reference or iterator into them
// is in use.
struct Storage {
    std::mutex mutex;
    // Ids start at 1 and only go up. Lookups can therefore use 0 and -1 as values that match no
    // file, and a deleted file's id is not handed out again.
    long next_id = 1;
    // Counted across all files rather than per file, so a token alone is enough to find its link.
    long next_token = 1;
    std::map<long, StoredFile> files;
    std::map<std::string, json> folders;
};

// UTC time in whole seconds, for example 2024-05-01T09:30:00Z. gmtime_r fills a local struct, so
// concurrent calls share no buffer, and the 20 characters plus terminator fit the array.
std::string iso_now() {
    auto now = std::chrono::system_clock::now();
    std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
    return text;
}

void reply(httplib::Response& res, const json& body, int status = 200) {
    res.status = status;
    res.set_content(body.dump(), "application/json");
}

void not_found(httplib::Response& res) { reply(res, {{"message", "Not found"}}, 404); }

// Parses without exceptions: malformed or empty text gives an empty object, so callers fall back
// to the defaults they pass to value() instead of failing.
json body_of(const httplib::Request& req) {
    json body = json::parse(req.body, nullptr, false);
    return body.is_discarded() ? json::object() : body;
}

// Builds the JSON description used by both the list and the single-file route. The maps become
// plain arrays in key order, and sizeBytes counts the stored bytes, so it is the bundle's size
// when a history bundle was uploaded.
json entry_of(const StoredFile& file) {
    json links = json::array();
    for (const auto& [token, link] : file.links) links.push_back(link);
    json users = json::array();
    for (const auto& [name, role] : file.users) users.push_back({{"username", name}, {"accessRole", role}});
    return {{"id", file.id},
            {"fileName", file.file_name},
            {"contentType", file.content_type},
            {"sizeBytes", file.bytes.size()},
            {"owner", kOwner},
            {"ownedByCurrentUser", true},
            {"accessRole", "editor"},
            {"shareLinks", links},
            {"sharedUsers", users},
            {"filePurpose", "generic"},
            {"folderId", file.folder_id},
            {"createdAt", file.created_at},
            {"updatedAt", file.updated_at}};
}

// Works byte by byte, so a UTF-8 "é" (C3 A9) becomes %C3%A9 and a space becomes %20. The loop
// variable is unsigned because isalnum and the hex table index both need a non-negative value for
// bytes above 0x7F.
std::string percent_encode(const std::string& text) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : text) {
        if (std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

// Makes a name fit inside a quoted header value: control characters, quotes, backslashes and
// non-ASCII bytes each turn into an underscore. A two-byte "é" therefore yields two underscores.
std::string ascii_name(const std::string& name) {
    std::string out;
    for (unsigned char c : name) out += (c < 0x20 || c >= 0x7f || c == '"' || c == '\\') ? '_' : static_cast<char>(c);
    return out;
}

void send_file(httplib::Response& res, const StoredFile& file) {
    const bool bundle = file.bytes_name.ends_with(".zip");
    // The name goes out twice: a plain ASCII form for simple clients, and the filename* form,
    // which carries the exact UTF-8 name.
    res.set_header("Content-Disposition", "attachment; filename=\"" + ascii_name(file.bytes_name) +
                                              "\"; filename*=UTF-8''" + percent_encode(file.bytes_name));
    res.set_content(file.bytes, bundle ? "application/zip" : file.content_type);
}

// Stores the parts of a POST or PUT: the history bundle is what a download serves.
bool take_parts(const httplib::Request& req, StoredFile& file) {
    // Checked before anything is assigned, so a rejected PUT leaves the existing record as it was.
    if (!req.is_multipart_form_data() || !req.has_file("file")) return false;
    const auto part = req.get_file_value("file");
    file.file_name = part.filename.empty() ? "file" : part.filename;
    file.content_type = part.content_type.empty() ? "application/octet-stream" : part.content_type;
    if (req.has_file("historyBundle")) {
        const auto history = req.get_file_value("historyBundle");
        file.bytes = history.content;
        file.bytes_name = history.filename.empty() ? file.file_name + "-history.zip" : history.filename;
        // The file takes on the bundle's name as well. With "report.pdf" and an unnamed bundle,
        // both names become "report.pdf-history.zip", while content_type still describes the
        // "file" part.
        file.file_name = file.bytes_name;
    } else {
        file.bytes = part.content;
        file.bytes_name = file.file_name;
    }
    file.updated_at = iso_now();
    return true;
}

// Collects a folder and all its descendants by repeated passes until one adds nothing. Passes
// follow id order, so a child can come before its parent: if "1" is under "2" and "2" under "0",
// starting at "0" the first pass adds "2", the second adds "1" and the third ends the loop. Each
// further pass needs a new id in the set, so even a parent cycle terminates.
std::set<std::string> subtree(const Storage& storage, const std::string& root) {
    std::set<std::string> ids{root};
    for (bool grew = true; grew;) {
        grew = false;
        for (const auto& [id, folder] : storage.folders) {
            const json& parent = folder["parentFolderId"];
            if (parent.is_string() && ids.contains(parent.get<std::string>()) && ids.insert(id).second) grew = true;
        }
    }
    return ids;
}

// Reads the first captured path group. The routes only let digits through, so the failure left is
// a number too large for long; it becomes -1, which matches no file and ends as a 404.
long id_of(const httplib::Request& req) {
    try {
        return std::stol(req.matches[1].str());
    } catch (...) {
        return -1;
    }
}

void install_files(httplib::Server& server, const std::shared_ptr<Storage>& storage) {
    server.Get("/api/v1/storage/files", [storage](const httplib::Request&, httplib::Response& res) {
        std::lock_guard lock(storage->mutex);
        json list = json::array();
        for (const auto& [id, file] : storage->files) list.push_back(entry_of(file));
        reply(res, list);
    });
    server.Post("/api/v1/storage/files", [storage](const httplib::Request& req, httplib::Response& res) {
        std::lock_guard lock(storage->mutex);
        StoredFile file;
        if (!take_parts(req, file)) return reply(res, {{"message", "Required part 'file' is not present"}}, 400);
        // The id is taken only after the parts were accepted, so a rejected upload uses none up.
        file.id = storage->next_id++;
        file.created_at = file.updated_at;
        storage->files[file.id] = file;
        reply(res, {{"id", file.id}, {"updatedAt", file.updated_at}});
    });
    // Replaces content, names and update time only. The id, creation time, folder, links and
    // shares stay, so existing links serve the new bytes.
    server.Put(R"(/api/v1/storage/files/(\d+))", [storage](const httplib::Request& req, httplib::Response& res) {
        std::lock_guard lock(storage->mutex);
        auto found = storage->files.find(id_of(req));
        if (found == storage->files.end()) return not_found(res);
        if (!take_parts(req, found->second)) return reply(res, {{"message", "Required part 'file' is not present"}}, 400);
        reply(res, {{"updatedAt", found->second.updated_at}});
    });
    server.Delete(R"(/api/v1/storage/files/(\d+))", [storage](const httplib::Request& req, httplib::Response& res) {
        std::lock_guard lock(storage->mutex);
        if (storage->files.erase(id_of(req)) == 0) return not_found(res);
        res.status = 204;
    });
    server.Get(R"(/api/v1/storage/files/(\d+))", [storage](const httplib::Request& req, httplib::Response& res) {
        std::lock_guard lock(storage->mutex);
        auto found = storage->files.find(id_of(req));
        if (found == storage->files.end()) return not_found(res);
        reply(res, entry_of(found->second));
    });
    server.Get(R"(/api/v1/storage/files/(\d+)/download)",
               [storage](const httplib::Request& req, httplib::Response& res) {
                   std::lock_guard lock(storage->mutex);
                   auto found = storage->files.find(id_of(req));
                   if (found == storage->files.end()) return not_found(res);
                   send_file(res, found->second);
               });
    server.Patch("/api/v1/storage/files/folder", [storage](const httplib::Request& req, httplib::Response& res) {
        std::lock_guard lock(storage->mutex);
        json body = body_of(req);
        json moved = json::array();
        json skipped = json::array();
        for (const json& raw : body.value("fileIds", json::array())) {
            // Ids may come as numbers or as strings, so 12 and "12" mean the same file. Text
            // without leading digits gives 0, which no file has, and lands in the skipped list.
            long id = raw.is_number() ? raw.get<long>() : std::atol(raw.get<std::string>().c_str());
            auto found = storage->files.find(id);
            if (found == storage->files.end()) {
                skipped.push_back(raw);
                continue;
            }
            // Without a folderId in the body the file is moved out of its folder.
            found->second.folder_id = body.value("folderId", json(nullptr));
            moved.push_back(raw);
        }
        reply(res, {{"movedFileIds", moved}, {"skippedFileIds", skipped}});
    });
    server.Patch(R"(/api/v1/storage/files/(\d+)/folder)",
                 [storage](const httplib::Request& req, httplib::Response& res) {
                     std::lock_guard lock(storage->mutex);
                     auto found = storage->files.find(id_of(req));
                     if (found == storage->files.end()) return not_found(res);
                     found->second.folder_id = body_of(req).value("folderId", json(nullptr));
                     res.status = 204;
                 });
}

void install_sharing(httplib::Server& server, const std::shared_ptr<Storage>& storage) {
    server.Post(R"(/api/v1/storage/files/(\d+)/shares/links)",
                [storage](const httplib::Request& req, httplib::Response& res) {
                    std::lock_guard lock(storage->mutex);
                    auto found = storage->files.find(id_of(req));
                    if (found == storage->files.end()) return not_found(res);
                    std::string token = "link-" + std::to_string(storage->next_token++);
                    json link = {{"token", token},
                                 {"accessRole", body_of(req).value("accessRole", "editor")},
                                 {"createdAt", iso_now()}};
                    found->second.links[token] = link;
                    found->second.accesses[token] = json::array();
                    reply(res, link);
                });
    server.Delete(R"(/api/v1/storage/files/(\d+)/shares/links/([^/]+))",
                  [storage](const httplib::Request& req, httplib::Response& res) {
                      std::lock_guard lock(storage->mutex);
                      auto found = storage->files.find(id_of(req));
                      // The erase runs only if the file was found, so the end iterator is never
                      // dereferenced. The link's access list is left in place and can still be
                      // read afterwards.
                      if (found == storage->files.end() || found->second.links.erase(req.matches[2].str()) == 0)
                          return not_found(res);
                      res.status = 204;
                  });
    server.Get(R"(/api/v1/storage/files/(\d+)/shares/links/([^/]+)/accesses)",
               [storage](const httplib::Request& req, httplib::Response& res) {
                   std::lock_guard lock(storage->mutex);
                   auto found = storage->files.find(id_of(req));
                   if (found == storage->files.end() || !found->second.accesses.contains(req.matches[2].str()))
                       return not_found(res);
                   reply(res, found->second.accesses[req.matches[2].str()]);
               });
    server.Post(R"(/api/v1/storage/files/(\d+)/shares/users)",
                [storage](const httplib::Request& req, httplib::Response& res) {
                    std::lock_guard lock(storage->mutex);
                    auto found = storage->files.find(id_of(req));
                    if (found == storage->files.end()) return not_found(res);
                    json body = body_of(req);
                    std::string name = body.value("username", "");
                    if (name.empty()) return reply(res, {{"message", "username is required"}}, 400);
                    // Sharing again with the same name overwrites the role instead of adding a
                    // second entry.
                    found->second.users[name] = body.value("accessRole", "viewer");
                    res.status = 204;
                });
    server.Delete(R"(/api/v1/storage/files/(\d+)/shares/users/([^/]+))",
                  [storage](const httplib::Request& req, httplib::Response& res) {
                      std::lock_guard lock(storage->mutex);
                      auto found = storage->files.find(id_of(req));
                      // The false argument keeps a "+" in the name as a plus instead of turning it
                      // into a space.
                      const std::string name = httplib::detail::decode_url(req.matches[2].str(), false);
                      if (found == storage->files.end() || found->second.users.erase(name) == 0)
                          return not_found(res);
                      res.status = 204;
                  });
    // Has to be registered before the token route below: handlers are tried in order, and that
    // pattern would take "accessed" as a token. It reads no stored data, so it takes no lock.
    server.Get("/api/v1/storage/share-links/accessed", [storage](const httplib::Request&, httplib::Response& res) {
        reply(res, json::array());
    });
    server.Get(R"(/api/v1/storage/share-links/([^/]+))", [storage](const httplib::Request& req, httplib::Response& res) {
        std::lock_guard lock(storage->mutex);
        const std::string token = httplib::detail::decode_url(req.matches[1].str(), false);
        for (auto& [id, file] : storage->files) {
            if (!file.links.contains(token)) continue;
            // Fetching through a link is what fills the access list; the direct download route
            // records nothing.
            file.accesses[token].push_back({{"username", kOwner}, {"accessType", "DOWNLOAD"}, {"accessedAt", iso_now()}});
            return send_file(res, file);
        }
        not_found(res);
    });
}

void install_folders(httplib::Server& server, const std::shared_ptr<Storage>& storage) {
    server.Get("/api/v1/storage/folders", [storage](const httplib::Request&, httplib::Response& res) {
        std::lock_guard lock(storage->mutex);
        json list = json::array();
        for (const auto& [id, folder] : storage->folders) list.push_back(folder);
        reply(res, list);
    });
    server.Post("/api/v1/storage/folders", [storage](const httplib::Request& req, httplib::Response& res) {
        std::lock_guard lock(storage->mutex);
        json body = body_of(req);
        std::string id = body.value("id", "");
        // The client chooses the folder id, and only its length is checked. Posting an id that
        // already exists replaces that folder, with new timestamps.
        if (id.size() != 36) return reply(res, {{"message", "Invalid FolderId: " + id}}, 400);
        const std::string now = iso_now();
        json folder = {{"id", id},
                       {"name", body.value("name", "Folder")},
                       {"parentFolderId", body.value("parentFolderId", json(nullptr))},
                       {"color", body.value("color", json(nullptr))},
                       {"icon", body.value("icon", json(nullptr))},
                       {"createdAt", now},
                       {"updatedAt", now}};
        storage->folders[id] = folder;
        reply(res, folder);
    });
    server.Patch(R"(/api/v1/storage/folders/([^/]+))", [storage](const httplib::Request& req, httplib::Response& res) {
        std::lock_guard lock(storage->mutex);
        auto found = storage->folders.find(req.matches[1].str());
        if (found == storage->folders.end()) return not_found(res);
        json body = body_of(req);
        json& folder = found->second;
        if (body.contains("name")) folder["name"] = body["name"];
        // The parent changes only when reparent is true, which separates "leave it" from "move to
        // the top": with the flag set, a missing or null parentFolderId clears the parent.
        if (body.value("reparent", false)) folder["parentFolderId"] = body.value("parentFolderId", json(nullptr));
        for (const char* field : {"color", "icon"}) {
            if (!body.contains(field)) continue;
            // A field left out keeps its value, while an empty string clears it to null.
            folder[field] = body[field] == "" ? json(nullptr) : body[field];
        }
        folder["updatedAt"] = iso_now();
        reply(res, folder);
    });
    server.Delete(R"(/api/v1/storage/folders/([^/]+))", [storage](const httplib::Request& req, httplib::Response& res) {
        std::lock_guard lock(storage->mutex);
        const std::string id = req.matches[1].str();
        if (!storage->folders.contains(id)) return not_found(res);
        json removed = json::array();
        // The ids are gathered into a separate set first, so erasing folders inside the loop does
        // not disturb the walk. Files in a removed folder are kept and go back to having no
        // folder.
        for (const std::string& gone : subtree(*storage, id)) {
            storage->folders.erase(gone);
            removed.push_back(gone);
            for (auto& [fileId, file] : storage->files) {
                if (file.folder_id == gone) file.folder_id = nullptr;
            }
        }
        reply(res, {{"removedFolderIds", removed}});
    });
}

}  // namespace

// Each handler captures its own copy of the shared pointer, so the storage outlives this call and
// every server it is called for gets a separate, empty one.
void install_storage_routes(httplib::Server& server) {
    auto storage = std::make_shared<Storage>();
    install_files(server, storage);
    install_sharing(server, storage);
    install_folders(server, storage);
}

}  // namespace vq::standin
