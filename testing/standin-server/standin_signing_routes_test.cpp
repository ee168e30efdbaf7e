// The signing routes: certificate signing with a real keystore check, time
// stamps, removal, validation findings, token certificates and the library.
#include "standin_signing_routes.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "standin_test_server.h"

namespace vq::standin {
namespace {

using nlohmann::json;

// VQ_SIGNING_FIXTURES has to be defined by the build as the directory holding signer.p12. A file
// that cannot be opened yields an empty string, not an error. Binary mode keeps the bytes
// unchanged on every platform.
std::string keystore() {
    std::ifstream in(std::string(VQ_SIGNING_FIXTURES) + "/signer.p12", std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Works on its own copy of the fields, so the case tables stay as written. The file name
// contract.pdf matters: reply names and fixture lookups in the tests derive from it.
httplib::MultipartFormDataItems with_pdf(httplib::MultipartFormDataItems fields) {
    fields.push_back({"fileInput", "%PDF-1.7 input", "contract.pdf", "application/pdf"});
    return fields;
}

// Tells the two ways of failing apart: a real keystore with a wrong password, and bytes that are
// no keystore at all.
TEST(StandinSigning, KeystoreOpensOnlyWithItsPassword) {
    std::string bytes = keystore();
    // Without this check a missing fixture file would look like a refused password.
    ASSERT_FALSE(bytes.empty());
    EXPECT_TRUE(pkcs12_opens(bytes, "standin"));
    EXPECT_FALSE(pkcs12_opens(bytes, "wrong"));
    EXPECT_FALSE(pkcs12_opens("not a keystore", "standin"));
}

// Runs the signing tools through one table, since they share the same answer: a marked PDF under a
// new name, or a JSON message with status 400.
TEST(StandinSigning, SigningToolsAnswerTheMarkedPdfOrAMessage) {
    test::ServedStandin standin;
    auto client = standin.client();
    // The last field is read according to status: for 200 it is the file name expected in
    // Content-Disposition, otherwise the exact text of "message".
    struct Case {
        std::string path;
        httplib::MultipartFormDataItems fields;
        int status;
        std::string name_or_message;
    };
    // The two PKCS12 rows differ only in the password, so the second proves that the keystore is
    // really opened. SERVER needs no key material. The time stamp row without tsaUrl still carries
    // a PDF, so its 400 can only come from the missing address.
    const std::vector<Case> cases = {
        {"/api/v1/security/cert-sign",
         {{"certType", "PKCS12", "", ""}, {"password", "standin", "", ""}, {"p12File", keystore(), "me.p12", ""}},
         200,
         "contract_signed.pdf"},
        {"/api/v1/security/cert-sign",
         {{"certType", "PKCS12", "", ""}, {"password", "nope", "", ""}, {"p12File", keystore(), "me.p12", ""}},
         400,
         "Invalid password for the PKCS12 keystore"},
        {"/api/v1/security/cert-sign", {{"certType", "SERVER", "", ""}}, 200, "contract_signed.pdf"},
        {"/api/v1/security/timestamp-pdf", {{"tsaUrl", "http://tsa.invalid", "", ""}}, 200, "contract_timestamped.pdf"},
        {"/api/v1/security/timestamp-pdf", {}, 400, "A TSA address is required"},
        {"/api/v1/security/remove-cert-sign", {}, 200, "contract_unsigned.pdf"},
    };
    for (const auto& c : cases) {
        auto reply = client.Post(c.path, with_pdf(c.fields));
        // Stops here when no reply arrived, because the next lines dereference it. The path in the
        // message names the failing row.
        ASSERT_TRUE(reply) << c.path;
        EXPECT_EQ(reply->status, c.status) << c.path;
        if (c.status == 200) {
            EXPECT_NE(reply->get_header_value("Content-Disposition").find(c.name_or_message), std::string::npos);
            // The input must come first and unchanged, with the marker behind it.
            EXPECT_TRUE(reply->body.starts_with("%PDF-1.7 input"));
            EXPECT_NE(reply->body.find("by the stand-in"), std::string::npos);
        } else {
            EXPECT_EQ(json::parse(reply->body)["message"], c.name_or_message);
        }
    }
}

// Covers the three outcomes of the lookup by file name: a list of findings, no entry, and a number
// that stands for a status.
TEST(StandinSigning, ValidationAnswersTheFixtureNamedAfterTheUpload) {
    test::ServedStandin standin;
    // Keys are the full upload names with extension. The list is served as it is, while 500
    // becomes the status of the reply.
    standin.write_fixtures({{"signatureValidation", {{"contract.pdf", json::array({{{"signerName", "Ada"}}})},
                                                     {"broken.pdf", 500}}}});
    auto client = standin.client();
    auto found = client.Post("/api/v1/security/validate-signature", with_pdf({}));
    ASSERT_TRUE(found);
    EXPECT_EQ(json::parse(found->body)[0]["signerName"], "Ada");

    // No fixture entry has this name, which means a document without signatures: an empty list and
    // not an error.
    httplib::MultipartFormDataItems other = {{"fileInput", "%PDF", "other.pdf", "application/pdf"}};
    EXPECT_EQ(json::parse(client.Post("/api/v1/security/validate-signature", other)->body), json::array());
    httplib::MultipartFormDataItems broken = {{"fileInput", "%PDF", "broken.pdf", "application/pdf"}};
    EXPECT_EQ(client.Post("/api/v1/security/validate-signature", broken)->status, 500);
}

// Takes the driver path from the capabilities reply and sends it back with the PIN, as a client
// would.
TEST(StandinSigning, TokenListsCertificatesOnlyForTheRightPin) {
    test::ServedStandin standin;
    auto client = standin.client();
    auto capabilities = json::parse(client.Get("/api/v1/security/cert-sign/hardware/capabilities")->body);
    EXPECT_FALSE(capabilities["windowsStoreSupported"]);
    // Has to hold before the first element is read below.
    ASSERT_EQ(capabilities["detectedLibraries"].size(), 1U);
    std::string driver = capabilities["detectedLibraries"][0]["path"];
    EXPECT_TRUE(driver.ends_with(".so"));

    const std::string path = "/api/v1/security/cert-sign/hardware/pkcs11-certificates";
    // "slot" is not read by the server; sending null shows that an extra key does no harm.
    auto listed = client.Post(path, json{{"libraryPath", driver}, {"slot", nullptr}, {"pin", "1234"}}.dump(),
                              "application/json");
    ASSERT_EQ(listed->status, 200);
    // One for each entry in token_certificates.
    EXPECT_EQ(json::parse(listed->body).size(), 3U);
    // The path is valid here, so the refusal comes from the PIN.
    auto refused = client.Post(path, json{{"libraryPath", driver}, {"pin", "0000"}}.dump(), "application/json");
    EXPECT_EQ(refused->status, 400);
}

// Walks one entry through its whole life: refused, added, relabelled, listed and removed.
TEST(StandinSigning, LibraryAnswers401UnlessTheFixtureOffersIt) {
    test::ServedStandin standin;
    auto client = standin.client();
    EXPECT_EQ(client.Get("/api/v1/proprietary/signatures")->status, 401);

    // Takes effect without a restart, because the fixture is read on each library request.
    standin.write_fixtures({{"signatureLibrary", true}});
    // The client chooses the id, and the label and delete paths below use it.
    json entry = {{"id", "s1"}, {"type", "text"}, {"label", "Mine"}};
    EXPECT_EQ(client.Post("/api/v1/proprietary/signatures", entry.dump(), "application/json")->status, 200);
    EXPECT_EQ(client.Post("/api/v1/proprietary/signatures/s1/label", json{{"label", "Ours"}}.dump(), "application/json")
                  ->status,
              200);
    EXPECT_EQ(json::parse(client.Get("/api/v1/proprietary/signatures")->body)[0]["label"], "Ours");
    EXPECT_EQ(client.Delete("/api/v1/proprietary/signatures/s1")->status, 204);
    // The second delete finds nothing left, so it answers 404 instead of repeating the 204.
    EXPECT_EQ(client.Delete("/api/v1/proprietary/signatures/s1")->status, 404);
}

// Follows both sides of group signing: a session that user 1 owns, up to its finished PDF, and
// then a request that bob sends to user 1.
TEST(StandinSigning, GroupSigningSessionsLiveInMemoryForOneUser) {
    test::ServedStandin standin;
    auto client = standin.client();
    const std::string base = "/api/v1/security/cert-sign";
    auto users = json::parse(client.Get("/api/v1/user/users")->body);
    EXPECT_EQ(users.size(), 4U);

    // The participants are users 2 and 3, in the order of their parts. The fields workflowType and
    // notifyOnCreate are not read by the server.
    httplib::MultipartFormDataItems form = {{"file", "%PDF-1.7 lease", "lease.pdf", "application/pdf"},
                                            {"workflowType", "SIGNING", "", ""},
                                            {"documentName", "lease.pdf", "", ""},
                                            {"participantUserIds[0]", "2", "", ""},
                                            {"participantUserIds[1]", "3", "", ""},
                                            {"notifyOnCreate", "true", "", ""}};
    auto created = json::parse(client.Post(base + "/sessions", form)->body);
    std::string id = created["sessionId"];
    EXPECT_EQ(created["participants"].size(), 2U);
    // Both participants are still NOTIFIED, and finalizing needs at least one signature.
    EXPECT_EQ(client.Post(base + "/sessions/" + id + "/finalize")->status, 400);

    // Signs in the name of user 2 through the test-only route. User 3 never signs, so the finalize
    // below also shows that one signature is enough.
    client.Post("/api/v1/standin/signing/sign-as", json{{"sessionId", id}, {"userId", 2}}.dump(), "application/json");
    auto sessions = json::parse(client.Get(base + "/sessions")->body);
    ASSERT_EQ(sessions.size(), 1U);
    EXPECT_EQ(sessions[0]["participants"][0]["status"], "SIGNED");
    // Signing alone does not release the PDF; the session has to be finalized first.
    EXPECT_EQ(client.Get(base + "/sessions/" + id + "/signed-pdf")->status, 404);
    auto finalized = client.Post(base + "/sessions/" + id + "/finalize");
    EXPECT_EQ(finalized->status, 200);
    EXPECT_TRUE(finalized->body.starts_with("%PDF-1.7 lease"));
    EXPECT_FALSE(finalized->has_header("Content-Disposition"));

    // The invitation belongs to bob. The list of requests then holds one entry, since the session
    // above has no part for user 1.
    auto invite = json::parse(
        client.Post("/api/v1/standin/signing/invite", json{{"documentName", "nda.pdf"}}.dump(), "application/json")->body);
    auto requests = json::parse(client.Get(base + "/sign-requests")->body);
    ASSERT_EQ(requests.size(), 1U);
    EXPECT_EQ(requests[0]["myStatus"], "NOTIFIED");
    EXPECT_EQ(requests[0]["ownerUsername"], "bob");
    httplib::MultipartFormDataItems sign = {{"certType", "USER_CERT", "", ""}};
    EXPECT_EQ(client.Post(base + "/sign-requests/" + std::string(invite["sessionId"]) + "/sign", sign)->status, 200);
    EXPECT_EQ(json::parse(client.Get(base + "/sign-requests")->body)[0]["myStatus"], "SIGNED");

    // Expiry is checked before anything else about the request, so even one that is already signed
    // gets 403. The reply is plain text, hence the search in the body instead of parsing it.
    standin.write_fixtures({{"signingAccessExpired", true}});
    auto expired = client.Post(base + "/sign-requests/" + std::string(invite["sessionId"]) + "/decline");
    EXPECT_EQ(expired->status, 403);
    EXPECT_NE(expired->body.find("Participant access expired"), std::string::npos);
}

// Marks can arrive in two forms, as a JSON list in sign-as and as text in a form field. Both must
// end up in the session detail and stay out of the lists.
TEST(StandinSigning, PlacedMarksShowInTheSessionDetailOnly) {
    test::ServedStandin standin;
    auto client = standin.client();
    const std::string base = "/api/v1/security/cert-sign";
    httplib::MultipartFormDataItems form = {{"file", "%PDF-1.7 x", "x.pdf", "application/pdf"},
                                            {"documentName", "x.pdf", "", ""},
                                            {"participantUserIds[0]", "2", "", ""},
                                            {"participantUserIds[1]", "3", "", ""}};
    std::string id = json::parse(client.Post(base + "/sessions", form)->body)["sessionId"];
    const json mark = {{"type", "image"}, {"data", "data:image/png;base64,AA"}, {"page", 0},
                       {"x", 10}, {"y", 20}, {"width", 150}, {"height", 75}};
    client.Post("/api/v1/standin/signing/sign-as",
                json{{"sessionId", id}, {"userId", 2}, {"wetSignatures", json::array({mark})}}.dump(), "application/json");
    // Signs without any marks, which stores an empty list and not a missing key. The second check
    // on detail relies on that.
    client.Post("/api/v1/standin/signing/sign-as", json{{"sessionId", id}, {"userId", 3}}.dump(), "application/json");

    auto detail = json::parse(client.Get(base + "/sessions/" + id)->body)["participants"];
    EXPECT_EQ(detail[0]["wetSignatures"], json::array({mark}));
    EXPECT_EQ(detail[1]["wetSignatures"], json::array());
    auto listed = json::parse(client.Get(base + "/sessions")->body)[0]["participants"];
    EXPECT_FALSE(listed[0].contains("wetSignatures"));

    // Ada's own marks, sent with her signature as the form's JSON text, join the session she was asked to sign;
    // a text that is not a list places none.
    auto invite = json::parse(
        client.Post("/api/v1/standin/signing/invite", json{{"documentName", "nda.pdf"}}.dump(), "application/json")->body);
    std::string asked = invite["sessionId"];
    // The same request is signed twice. The second round sends text that does not parse and must
    // replace the marks of the first round with an empty list.
    for (const auto& [sent, kept] : std::vector<std::pair<std::string, json>>{
             {json::array({mark}).dump(), json::array({mark})}, {"not json", json::array()}}) {
        httplib::MultipartFormDataItems sign = {{"certType", "USER_CERT", "", ""}, {"wetSignaturesData", sent, "", ""}};
        ASSERT_EQ(client.Post(base + "/sign-requests/" + asked + "/sign", sign)->status, 200);
        // The detail is found by id whoever owns the session, so bob's session can be read here
        // too.
        EXPECT_EQ(json::parse(client.Get(base + "/sessions/" + asked)->body)["participants"][0]["wetSignatures"], kept);
        EXPECT_FALSE(json::parse(client.Get(base + "/sign-requests")->body)[0]["participants"][0].contains("wetSignatures"));
    }
}

// Starts with one participant, adds a second and then removes the first, so the check at the end
// shows that the right one stayed.
TEST(StandinSigning, OwnersAddAndRemoveParticipants) {
    test::ServedStandin standin;
    auto client = standin.client();
    const std::string base = "/api/v1/security/cert-sign";
    httplib::MultipartFormDataItems form = {{"file", "%PDF-1.7 x", "x.pdf", "application/pdf"},
                                            {"documentName", "x.pdf", "", ""},
                                            {"participantUserIds[0]", "2", "", ""}};
    std::string id = json::parse(client.Post(base + "/sessions", form)->body)["sessionId"];
    const std::string participants = base + "/sessions/" + id + "/participants";

    // An object is valid JSON but not a list, so it is refused.
    EXPECT_EQ(client.Post(participants, "{}", "application/json")->status, 400);
    // The optional defaultReason is carried over to the participant, while sendNotification is
    // ignored.
    auto added = client.Post(participants,
                             json::array({{{"userId", 3}, {"defaultReason", "Witness"}, {"sendNotification", true}}}).dump(),
                             "application/json");
    ASSERT_EQ(added->status, 200);
    auto list = json::parse(added->body)["participants"];
    ASSERT_EQ(list.size(), 2U);
    EXPECT_EQ(list[1]["userId"], 3);
    EXPECT_EQ(list[1]["defaultReason"], "Witness");

    // Removal goes by the participant's own id within the session and not by the userId.
    std::string first = std::to_string(int(list[0]["id"]));
    EXPECT_EQ(client.Delete(participants + "/" + first)->status, 204);
    // The participant is gone by now, so the same call answers 404.
    EXPECT_EQ(client.Delete(participants + "/" + first)->status, 404);
    auto left = json::parse(client.Get(base + "/sessions/" + id)->body)["participants"];
    ASSERT_EQ(left.size(), 1U);
    EXPECT_EQ(left[0]["userId"], 3);
}

}  // namespace
}  // namespace vq::standin
