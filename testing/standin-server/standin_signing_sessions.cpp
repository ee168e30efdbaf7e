/*
 * Keeps group signing sessions in memory and plays both sides of them for one signed-in user, the
 * owner's and the invited signer's. create stores a session as JSON and its PDF in documents_
 * under the same id; the GET handlers and answer_post then look sessions up, change participant
 * states and send them back. A single counter, next_id_, feeds the session ids, participant ids
 * and times. Handlers that touch this state take mutex_ first, and the private helpers rely on
 * their caller holding it.
 */
#include "standin_signing_sessions.h"

#include <algorithm>
#include <string>

#include "standin_pdf.h"
#include "standin_replies.h"

namespace vq::standin {
namespace {

using nlohmann::json;

constexpr const char* kBase = "/api/v1/security/cert-sign";
constexpr const char* kTest = "/api/v1/standin/signing";
// The user on whose behalf requests are answered: the owner of posted sessions and the signer in
// sign-requests. It has to be one of the ids in users().
constexpr int kMe = 1;

void reply_json(httplib::Response& res, const json& body, int status = 200) {
    res.status = status;
    res.set_content(body.dump(), "application/json");
}

json users() {
    return json::array({
        {{"userId", 1}, {"username", "ada"}, {"displayName", "Ada Lovelace"}, {"teamName", "Research"}},
        {{"userId", 2}, {"username", "bob"}, {"displayName", "Bob Byron"}, {"teamName", "Research"}},
        {{"userId", 3}, {"username", "cy"}, {"displayName", "cy"}, {"teamName", nullptr}},
        {{"userId", 4}, {"username", "robot"}, {"displayName", "Robot"}, {"teamName", "internal"}},
    });
}

// An id that is not in the list still gets a name, so 9 becomes "user9" and a participant is never
// without one.
std::string username_of(int user) {
    for (const auto& entry : users()) {
        if (entry["userId"] == user) return entry["username"];
    }
    return "user" + std::to_string(user);
}

std::string now_text(int sequence) {
    // Increasing times keep "newest first" deterministic.
    char text[32];
    // The counter is turned into minutes and seconds: 125 gives 10:02:05. Both parts are taken
    // modulo 60, so values up to 3599 stay distinct and 3600 starts again at 10:00:00.
    std::snprintf(text, sizeof text, "2026-12-01T10:%02d:%02dZ", (sequence / 60) % 60, sequence % 60);
    return text;
}

std::string text_part(const PostedRequest& posted, const std::string& name) {
    auto values = posted.values_of(name);
    return values.empty() ? std::string() : values.front();
}

bool access_expired(const json& fixtures) {
    return fixtures.value("signingAccessExpired", false);
}

// The lists leave the participants' placed marks (images) to the session detail.
json without_marks(json session) {
    // Works on a copy, so the stored session keeps its marks. Erasing a key that a participant
    // does not have does nothing.
    for (auto& participant : session["participants"]) participant.erase("wetSignatures");
    return session;
}

// A participant's placed marks as they were sent: a JSON list, else none.
json marks_from(const json& value) {
    // Form fields carry the list as text and JSON bodies carry it directly, so text is parsed and
    // judged again. Text that does not parse gives a discarded value, which is no array and ends
    // as an empty list.
    if (value.is_string()) return marks_from(json::parse(value.get<std::string>(), nullptr, false));
    return value.is_array() ? value : json::array();
}

}  // namespace

// Returns a pointer to the stored session, so callers change it in place. Use it only while
// holding mutex_, because another request may add or remove sessions.
json* SigningSessions::find(const std::string& id) {
    for (auto& session : sessions_) {
        if (session["sessionId"] == id) return &session;
    }
    return nullptr;
}

// The view an invited signer gets of a session. The status is that of user 1, and stays PENDING
// when that user is not among the participants.
json SigningSessions::as_request(const json& session) const {
    std::string status = "PENDING";
    for (const auto& participant : session["participants"]) {
        if (participant["userId"] == kMe) status = participant["status"];
    }
    // A finalized session can no longer be signed. With NOTIFIED and not finalized, canSign is
    // true; after SIGNED or DECLINED it is false.
    bool finalized = session.value("finalized", false);
    return {{"sessionId", session["sessionId"]},
            {"documentName", session["documentName"]},
            {"myStatus", status},
            {"canSign", !finalized && status != "SIGNED" && status != "DECLINED"},
            {"finalized", finalized},
            {"closed", finalized},
            {"accessExpired", false},
            {"ownerUsername", session["ownerUsername"]},
            {"participants", without_marks(session)["participants"]},
            {"dueDate", session["dueDate"]},
            {"createdAt", session["createdAt"]},
            {"workflowMetadata", session.value("workflowMetadata", "")}};
}

// Builds a session from form parts for the given owner. The caller must hold mutex_. Everything is
// gathered before the check, and nothing is stored or counted when it fails.
void SigningSessions::create(const PostedRequest& posted, httplib::Response& res, const std::string& owner) {
    const RequestPart* file = nullptr;
    for (const auto& part : posted.parts) {
        // There is no break, so the last part named "file" wins.
        if (part.name == "file" && part.is_file) file = &part;
    }
    json participants = json::array();
    for (const auto& part : posted.parts) {
        // The index in the brackets is not read; the order of the parts decides the order of the
        // participants.
        if (part.is_file || !part.name.starts_with("participantUserIds[")) continue;
        int user = std::atoi(part.content.c_str());
        // With next_id_ at 3 the first two participants get 130 and 131. These ids are only looked
        // up within their session.
        participants.push_back({{"id", 100 + static_cast<int>(participants.size()) + next_id_ * 10},
                                {"userId", user},
                                {"username", username_of(user)},
                                {"status", "NOTIFIED"},
                                {"lastUpdated", now_text(next_id_)}});
    }
    if (file == nullptr || participants.empty()) {
        reply_json(res, {{"message", "A file and at least one participant are required"}}, 400);
        return;
    }
    std::string id = "session-" + std::to_string(next_id_);
    // An empty or missing dueDate is stored as null, so clients see "no date" and not an empty
    // text.
    json session = {{"sessionId", id},
                    {"documentName", text_part(posted, "documentName")},
                    {"participants", participants},
                    {"finalized", false},
                    {"status", "IN_PROGRESS"},
                    {"dueDate", text_part(posted, "dueDate").empty() ? json(nullptr) : json(text_part(posted, "dueDate"))},
                    {"createdAt", now_text(next_id_)},
                    {"ownerUsername", owner},
                    {"workflowMetadata", text_part(posted, "workflowMetadata")}};
    // Moves on only after the ids and times above have used the old value, so they all carry the
    // same number.
    next_id_ += 1;
    // The PDF is kept apart from the session JSON, so no reply with session data carries its
    // bytes.
    documents_[id] = file->content;
    sessions_.push_back(session);
    reply_json(res, session);
}

void SigningSessions::install(httplib::Server& server) {
    // The list is fixed, so no lock is needed.
    server.Get("/api/v1/user/users", [](const httplib::Request&, httplib::Response& res) { reply_json(res, users()); });
    server.Get(std::string(kBase) + "/sessions", [this](const httplib::Request&, httplib::Response& res) {
        std::lock_guard lock(mutex_);
        json mine = json::array();
        for (const auto& session : sessions_) {
            // Only sessions owned by user 1 are listed here. Those others have sent show up under
            // sign-requests.
            if (session["ownerUsername"] == username_of(kMe)) mine.push_back(without_marks(session));
        }
        reply_json(res, mine);
    });
    server.Get(std::string(kBase) + "/sign-requests", [this](const httplib::Request&, httplib::Response& res) {
        std::lock_guard lock(mutex_);
        json requests = json::array();
        for (const auto& session : sessions_) {
            for (const auto& participant : session["participants"]) {
                // Ownership plays no part: a session that user 1 owns and also takes part in
                // appears in both lists.
                if (participant["userId"] == kMe) requests.push_back(as_request(session));
            }
        }
        reply_json(res, requests);
    });
    // One handler serves details and documents. The groups are the kind, the id and an optional
    // tail, which is empty when the session itself is asked for.
    server.Get(std::string(kBase) + R"(/(sessions|sign-requests)/([^/]+)(/pdf|/signed-pdf|/document)?)",
               [this](const httplib::Request& req, httplib::Response& res) {
                   std::lock_guard lock(mutex_);
                   json* session = find(req.matches[2]);
                   std::string tail = req.matches[3];
                   if (session == nullptr) {
                       reply_json(res, {{"message", "No such session"}}, 404);
                   } else if (tail.empty()) {
                       // The same session in two shapes: the full record with marks for the
                       // owner's path, the signer's view without them for sign-requests.
                       reply_json(res, req.matches[1] == "sessions" ? *session : as_request(*session));
                   } else if (tail == "/signed-pdf" && !session->value("finalized", false)) {
                       // Only this tail depends on the state of the session; /pdf and /document
                       // are available from the start.
                       reply_json(res, {{"message", "The signed PDF is not ready"}}, 404);
                   } else {
                       res.set_content(documents_[req.matches[2]], "application/pdf");
                   }
               });
    server.Delete(std::string(kBase) + R"(/sessions/([^/]+))", [this](const httplib::Request& req, httplib::Response& res) {
        std::lock_guard lock(mutex_);
        std::string id = req.matches[1];
        auto before = sessions_.size();
        sessions_.erase(std::remove_if(sessions_.begin(), sessions_.end(),
                                       [&id](const json& session) { return session["sessionId"] == id; }),
                        sessions_.end());
        // An unchanged count means that the id was unknown.
        res.status = sessions_.size() == before ? 404 : 204;
    });
    server.Delete(std::string(kBase) + R"(/sessions/([^/]+)/participants/([^/]+))",
                  [this](const httplib::Request& req, httplib::Response& res) {
                      std::lock_guard lock(mutex_);
                      json* session = find(req.matches[1]);
                      if (session == nullptr) {
                          reply_json(res, {{"message", "No such session"}}, 404);
                          return;
                      }
                      auto& list = (*session)["participants"];
                      auto before = list.size();
                      // The segment is the participant id and not the user id. atoi gives 0 for
                      // text that does not start with a number.
                      int id = std::atoi(std::string(req.matches[2]).c_str());
                      list.erase(std::remove_if(list.begin(), list.end(),
                                                [id](const json& participant) { return participant["id"] == id; }),
                                 list.end());
                      res.status = list.size() == before ? 404 : 204;
                  });
}

// Expects a session that lives in sessions_ and a caller that holds mutex_, since it changes both
// the session and next_id_.
void SigningSessions::add_participants(json& session, const std::string& body, httplib::Response& res) {
    json added = json::parse(body, nullptr, false);
    if (!added.is_array() || added.empty()) {
        reply_json(res, {{"message", "Expected a list of participants"}}, 400);
        return;
    }
    for (const auto& entry : added) {
        // An entry that is no object and one without userId both become 0, which the next check
        // refuses.
        int user = entry.is_object() ? entry.value("userId", 0) : 0;
        if (user == 0) {
            reply_json(res, {{"message", "Each participant needs a userId"}}, 400);
            return;
        }
        // The number follows the current size and the counter: with 2 participants and next_id_ at
        // 4 the new id is 142, and the next one is 100 + 3 + 50 = 153.
        json participant = {{"id", 100 + static_cast<int>(session["participants"].size()) + next_id_ * 10},
                            {"userId", user},
                            {"username", username_of(user)},
                            {"status", "NOTIFIED"},
                            {"lastUpdated", now_text(next_id_)}};
        if (entry.contains("defaultReason")) participant["defaultReason"] = entry["defaultReason"];
        session["participants"].push_back(participant);
        next_id_ += 1;
    }
    reply_json(res, session);
}

bool SigningSessions::answer_post(const httplib::Request& req, const PostedRequest& posted, httplib::Response& res) {
    const std::string& path = req.path;
    const std::string base = kBase;
    const std::string test = kTest;
    // Taken once for the whole call, before the path is known. create, find and add_participants
    // take no lock of their own and depend on this one.
    std::lock_guard lock(mutex_);
    if (path == base + "/sessions") {
        create(posted, res, username_of(kMe));
        return true;
    }
    // Test-only: another user sends ada a request ({"documentName", optional "workflowMetadata"}), or signs as a
    // participant ({"sessionId", "userId", optional "wetSignatures": the marks placed, as a signature sends them}).
    if (path == test + "/invite" || path == test + "/sign-as") {
        json body = json::parse(posted.body, nullptr, false);
        if (!body.is_object()) {
            reply_json(res, {{"message", "Expected a JSON object"}}, 400);
            return true;
        }
        // An invitation is built as if it had been posted as a form and goes through create, so it
        // has the same shape as an ordinary session. Only the owner differs, with user 1 as the
        // single participant.
        if (path == test + "/invite") {
            PostedRequest made;
            made.multipart = true;
            made.parts.push_back({"file", "invite.pdf", "application/pdf", one_page_pdf(), true});
            made.parts.push_back({"documentName", "", "", body.value("documentName", "invite.pdf"), false});
            made.parts.push_back({"participantUserIds[0]", "", "", std::to_string(kMe), false});
            // Form fields are text, so the metadata is serialized first. Without the key the
            // session gets an empty string.
            if (body.contains("workflowMetadata"))
                made.parts.push_back({"workflowMetadata", "", "", body["workflowMetadata"].dump(), false});
            create(made, res, "bob");
            return true;
        }
        json* session = find(body.value("sessionId", ""));
        if (session == nullptr) {
            reply_json(res, {{"message", "No such session"}}, 404);
            return true;
        }
        for (auto& participant : (*session)["participants"]) {
            if (participant["userId"] == body.value("userId", 0)) {
                participant["status"] = "SIGNED";
                // Each signature uses up a number of the shared counter, so session ids can have
                // gaps: signing at 4 makes the next session "session-5".
                participant["lastUpdated"] = now_text(next_id_++);
                // Replaces earlier marks. Without the key an empty list is stored, so a
                // participant who has signed always has one.
                participant["wetSignatures"] = marks_from(body.value("wetSignatures", json::array()));
            }
        }
        reply_json(res, *session);
        return true;
    }
    const std::string sessions = base + "/sessions/";
    const std::string requests = base + "/sign-requests/";
    if (path.starts_with(sessions) && path.ends_with("/participants")) {
        // 13 is the length of "/participants". For "session-3/participants", 22 characters, 9
        // remain, which is the id "session-3".
        json* session = find(path.substr(sessions.size(), path.size() - sessions.size() - 13));
        if (session == nullptr) {
            reply_json(res, {{"message", "No such session"}}, 404);
        } else {
            add_participants(*session, posted.body, res);
        }
        return true;
    }
    if (path.starts_with(sessions) && path.ends_with("/finalize")) {
        // 9 is the length of "/finalize".
        json* session = find(path.substr(sessions.size(), path.size() - sessions.size() - 9));
        if (session == nullptr) {
            reply_json(res, {{"message", "No such session"}}, 404);
            return true;
        }
        // One signature is enough; participants who are still waiting or have declined do not hold
        // it up.
        bool any = std::any_of((*session)["participants"].begin(), (*session)["participants"].end(),
                               [](const json& participant) { return participant["status"] == "SIGNED"; });
        if (!any) {
            reply_json(res, {{"message", "Nobody has signed yet"}}, 400);
            return true;
        }
        (*session)["finalized"] = true;
        // The comment is added to this reply only. The stored document stays as uploaded, so
        // finalizing again gives the same bytes.
        res.set_content(documents_[(*session)["sessionId"]] + "\n% finalized by the stand-in\n", "application/pdf");
        return true;
    }
    if (path.starts_with(requests)) {
        std::string rest = path.substr(requests.size());
        auto slash = rest.find('/');
        // "session-4/sign" splits into the id "session-4" and the action "sign". Without a slash
        // the action is empty and ends in the 404 below.
        std::string action = slash == std::string::npos ? "" : rest.substr(slash + 1);
        json* session = find(rest.substr(0, slash));
        // Checked before the session and the action, so with this fixture set even an unknown
        // request gets 403. The reply is plain text, unlike the JSON errors elsewhere.
        if (access_expired(fixtures_())) {
            res.status = 403;
            res.set_content("Participant access expired", "text/plain");
            return true;
        }
        if (session == nullptr || (action != "sign" && action != "decline")) {
            reply_json(res, {{"message", "No such request"}}, 404);
            return true;
        }
        for (auto& participant : (*session)["participants"]) {
            // Only the entry of user 1 changes; the other participants keep their state.
            if (participant["userId"] == kMe) {
                participant["status"] = action == "sign" ? "SIGNED" : "DECLINED";
                participant["lastUpdated"] = now_text(next_id_++);
                // Declining leaves the marks alone. Signing without the field stores an empty
                // list, since empty text does not parse.
                if (action == "sign") participant["wetSignatures"] = marks_from(text_part(posted, "wetSignaturesData"));
            }
        }
        reply_json(res, as_request(*session));
        return true;
    }
    // None of the paths matched and res is untouched, so SigningStandin goes on to try its own.
    return false;
}

}  // namespace vq::standin
