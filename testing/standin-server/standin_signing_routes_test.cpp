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

std::string keystore() {
    std::ifstream in(std::string(VQ_SIGNING_FIXTURES) + "/signer.p12", std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

httplib::MultipartFormDataItems with_pdf(httplib::MultipartFormDataItems fields) {
    fields.push_back({"fileInput", "%PDF-1.7 input", "contract.pdf", "application/pdf"});
    return fields;
}

TEST(StandinSigning, KeystoreOpensOnlyWithItsPassword) {
    std::string bytes = keystore();
    ASSERT_FALSE(bytes.empty());
    EXPECT_TRUE(pkcs12_opens(bytes, "standin"));
    EXPECT_FALSE(pkcs12_opens(bytes, "wrong"));
    EXPECT_FALSE(pkcs12_opens("not a keystore", "standin"));
}

TEST(StandinSigning, SigningToolsAnswerTheMarkedPdfOrAMessage) {
    test::ServedStandin standin;
    auto client = standin.client();
    struct Case {
        std::string path;
        httplib::MultipartFormDataItems fields;
        int status;
        std::string name_or_message;
    };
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
        ASSERT_TRUE(reply) << c.path;
        EXPECT_EQ(reply->status, c.status) << c.path;
        if (c.status == 200) {
            EXPECT_NE(reply->get_header_value("Content-Disposition").find(c.name_or_message), std::string::npos);
            EXPECT_TRUE(reply->body.starts_with("%PDF-1.7 input"));
            EXPECT_NE(reply->body.find("by the stand-in"), std::string::npos);
        } else {
            EXPECT_EQ(json::parse(reply->body)["message"], c.name_or_message);
        }
    }
}

TEST(StandinSigning, ValidationAnswersTheFixtureNamedAfterTheUpload) {
    test::ServedStandin standin;
    standin.write_fixtures({{"signatureValidation", {{"contract.pdf", json::array({{{"signerName", "Ada"}}})},
                                                     {"broken.pdf", 500}}}});
    auto client = standin.client();
    auto found = client.Post("/api/v1/security/validate-signature", with_pdf({}));
    ASSERT_TRUE(found);
    EXPECT_EQ(json::parse(found->body)[0]["signerName"], "Ada");

    httplib::MultipartFormDataItems other = {{"fileInput", "%PDF", "other.pdf", "application/pdf"}};
    EXPECT_EQ(json::parse(client.Post("/api/v1/security/validate-signature", other)->body), json::array());
    httplib::MultipartFormDataItems broken = {{"fileInput", "%PDF", "broken.pdf", "application/pdf"}};
    EXPECT_EQ(client.Post("/api/v1/security/validate-signature", broken)->status, 500);
}

TEST(StandinSigning, TokenListsCertificatesOnlyForTheRightPin) {
    test::ServedStandin standin;
    auto client = standin.client();
    auto capabilities = json::parse(client.Get("/api/v1/security/cert-sign/hardware/capabilities")->body);
    EXPECT_FALSE(capabilities["windowsStoreSupported"]);
    ASSERT_EQ(capabilities["detectedLibraries"].size(), 1U);
    std::string driver = capabilities["detectedLibraries"][0]["path"];
    EXPECT_TRUE(driver.ends_with(".so"));

    const std::string path = "/api/v1/security/cert-sign/hardware/pkcs11-certificates";
    auto listed = client.Post(path, json{{"libraryPath", driver}, {"slot", nullptr}, {"pin", "1234"}}.dump(),
                              "application/json");
    ASSERT_EQ(listed->status, 200);
    EXPECT_EQ(json::parse(listed->body).size(), 3U);
    auto refused = client.Post(path, json{{"libraryPath", driver}, {"pin", "0000"}}.dump(), "application/json");
    EXPECT_EQ(refused->status, 400);
}

TEST(StandinSigning, LibraryAnswers401UnlessTheFixtureOffersIt) {
    test::ServedStandin standin;
    auto client = standin.client();
    EXPECT_EQ(client.Get("/api/v1/proprietary/signatures")->status, 401);

    standin.write_fixtures({{"signatureLibrary", true}});
    json entry = {{"id", "s1"}, {"type", "text"}, {"label", "Mine"}};
    EXPECT_EQ(client.Post("/api/v1/proprietary/signatures", entry.dump(), "application/json")->status, 200);
    EXPECT_EQ(client.Post("/api/v1/proprietary/signatures/s1/label", json{{"label", "Ours"}}.dump(), "application/json")
                  ->status,
              200);
    EXPECT_EQ(json::parse(client.Get("/api/v1/proprietary/signatures")->body)[0]["label"], "Ours");
    EXPECT_EQ(client.Delete("/api/v1/proprietary/signatures/s1")->status, 204);
    EXPECT_EQ(client.Delete("/api/v1/proprietary/signatures/s1")->status, 404);
}

}  // namespace
}  // namespace vq::standin
