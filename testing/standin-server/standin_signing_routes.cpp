/*
 * Answers the signing calls of a processing server with replies a test can predict: the signing
 * tools send the upload back with a marker comment, and keystores are opened for real through
 * OpenSSL. install registers the GET and DELETE routes, while POSTs come in through answer_post,
 * which offers the request to the session object first and then picks a helper by path. Fixtures
 * are read again for each request that needs them, so a test can change behaviour while the server
 * runs. The signature library is the only state changed here, and mutex_ guards it on each access.
 */
#include "standin_signing_routes.h"

#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pkcs12.h>
#include <openssl/x509.h>

#include <algorithm>
#include <memory>
#include <string>

#include "standin_replies.h"

namespace vq::standin {
namespace {

using nlohmann::json;

constexpr const char* kCertSign = "/api/v1/security/cert-sign";
constexpr const char* kHardware = "/api/v1/security/cert-sign/hardware";
constexpr const char* kLibrary = "/api/v1/proprietary/signatures";
// The one PIN token_list accepts. The tests send it as a literal, so both change together.
constexpr const char* kTokenPin = "1234";
// Only reported to clients as a detected library. Nothing here loads it, and token_list merely
// wants some path that is not empty.
constexpr const char* kDriverPath = "/usr/lib/x86_64-linux-gnu/opensc-pkcs11.so";

void reply_json(httplib::Response& res, const json& body, int status = 200) {
    res.status = status;
    res.set_content(body.dump(), "application/json");
}

// First value of a text field. A missing field and an empty one both come back as an empty string,
// so callers cannot tell them apart.
std::string text_part(const PostedRequest& posted, const std::string& name) {
    auto values = posted.values_of(name);
    return values.empty() ? std::string() : values.front();
}

// Returns a pointer into posted.parts, or null when no file part has that name. It is valid only
// as long as posted lives and its parts are unchanged.
const RequestPart* file_part(const PostedRequest& posted, const std::string& name) {
    for (const auto& part : posted.parts) {
        if (part.name == name && part.is_file) return &part;
    }
    return nullptr;
}

// The uploaded PDF with a trailing comment, so a test can tell the answer from the input.
void send_marked_pdf(const PostedRequest& posted, const std::string& mark, httplib::Response& res) {
    const RequestPart* input = file_part(posted, "fileInput");
    if (input == nullptr || !input->content.starts_with("%PDF")) {
        reply_json(res, {{"message", "Required request part 'fileInput' is not a PDF"}}, 400);
        return;
    }
    // An upload called contract.pdf with the mark "signed" is offered as contract_signed.pdf.
    res.set_header("Content-Disposition", attachment_header(base_name(input->file_name) + "_" + mark + ".pdf"));
    // The mark goes after the input, so the answer still starts with the uploaded bytes, which the
    // tests check.
    res.set_content(input->content + "\n% " + mark + " by the stand-in\n", "application/pdf");
}

// Only PKCS12 and PFX need a keystore that opens; the other known types pass on their name alone.
// The certificate is checked before the PDF, so a request with both wrong gets the certificate
// message.
void cert_sign(const PostedRequest& posted, httplib::Response& res) {
    std::string type = text_part(posted, "certType");
    if (type == "PKCS12" || type == "PFX") {
        const RequestPart* keystore = file_part(posted, "p12File");
        if (keystore == nullptr) {
            reply_json(res, {{"message", "A PKCS12 keystore is required"}}, 400);
            return;
        }
        if (!pkcs12_opens(keystore->content, text_part(posted, "password"))) {
            reply_json(res, {{"message", "Invalid password for the PKCS12 keystore"}}, 400);
            return;
        }
    } else if (type != "SERVER" && type != "PEM" && type != "JKS" && type != "PKCS11" && type != "WINDOWS_STORE") {
        reply_json(res, {{"message", "Unknown certificate type"}}, 400);
        return;
    }
    send_marked_pdf(posted, "signed", res);
}

// Covers three cases a client has to show: a current certificate, an expired one, and one whose
// common name is just its identifier. The token test counts these entries.
json token_certificates() {
    return json::array({
        {{"alias", "ada-signing"}, {"subjectCommonName", "Ada Lovelace"}, {"issuerCommonName", "Stand-in Token CA"},
         {"expired", false}, {"notYetValid", false}, {"notAfter", "2031-05-01T00:00:00Z"}},
        {{"alias", "old-key"}, {"subjectCommonName", "Ada Lovelace (2019)"}, {"issuerCommonName", "Stand-in Token CA"},
         {"expired", true}, {"notYetValid", false}, {"notAfter", "2021-01-01T00:00:00Z"}},
        {{"alias", "7d444840-9dc0-11d1-b245-5ffdce74fad2"},
         {"subjectCommonName", "7d444840-9dc0-11d1-b245-5ffdce74fad2"},
         {"issuerCommonName", "Stand-in Token CA"},
         {"expired", false},
         {"notYetValid", false},
         {"notAfter", "2030-01-01T00:00:00Z"}},
    });
}

void token_list(const PostedRequest& posted, httplib::Response& res) {
    // With exceptions turned off, text that is not JSON gives a discarded value. That is no
    // object, so it ends in the same 400 as a missing path.
    json body = json::parse(posted.body, nullptr, false);
    if (!body.is_object() || body.value("libraryPath", "").empty()) {
        reply_json(res, {{"message", "A PKCS#11 driver path is required"}}, 400);
        return;
    }
    if (body.value("pin", "") != kTokenPin) {
        reply_json(res, {{"message", "The token refused the PIN"}}, 400);
        return;
    }
    reply_json(res, token_certificates());
}

// The fixture's findings for a file of that name; a file without one has no signatures.
void validate(const PostedRequest& posted, const json& fixtures, httplib::Response& res) {
    const RequestPart* input = file_part(posted, "fileInput");
    if (input == nullptr) {
        reply_json(res, {{"message", "Required request part 'fileInput' is not present"}}, 400);
        return;
    }
    auto found = fixtures.find("signatureValidation");
    if (found != fixtures.end() && found->is_object()) {
        auto entry = found->find(input->file_name);
        if (entry != found->end()) {
            // A number in the fixture is a status to fail with, so {"broken.pdf": 500} answers
            // 500. Any other value is sent as the findings with status 200.
            if (entry->is_number_integer()) {
                reply_json(res, {{"message", "Stand-in could not read the signatures"}}, entry->get<int>());
            } else {
                reply_json(res, *entry);
            }
            return;
        }
    }
    reply_json(res, json::array());
}

// A wrong password is a finding and not a failed request: the status stays 200 and "valid" carries
// the verdict. The keystore type is spelled P12 here, unlike in cert_sign.
void validate_certificate(const PostedRequest& posted, httplib::Response& res) {
    std::string type = text_part(posted, "certType");
    const RequestPart* keystore = file_part(posted, "p12File");
    if (type == "P12" && keystore != nullptr && !pkcs12_opens(keystore->content, text_part(posted, "password"))) {
        reply_json(res, {{"valid", false}, {"error", "Invalid password for the PKCS12 keystore"}});
        return;
    }
    reply_json(res, {{"valid", true}, {"subjectName", "CN=Stand-in Signer"}, {"notAfter", "2031-05-01T00:00:00Z"}});
}

// Off unless the fixture turns it on. value() throws on anything but an object, so the fixture
// reader has to return one.
bool library_enabled(const json& fixtures) {
    return fixtures.value("signatureLibrary", false);
}

}  // namespace

bool pkcs12_opens(const std::string& keystore, const std::string& password) {
    const auto* data = reinterpret_cast<const unsigned char*>(keystore.data());
    // d2i_PKCS12 moves the pointer it is given past what it read, hence the separate variable
    // data. It returns null for bytes that are not a PKCS#12 structure.
    std::unique_ptr<PKCS12, decltype(&PKCS12_free)> p12(
        d2i_PKCS12(nullptr, &data, static_cast<long>(keystore.size())), &PKCS12_free);
    if (!p12) {
        ERR_clear_error();
        return false;
    }
    EVP_PKEY* key = nullptr;
    X509* cert = nullptr;
    // Parsing checks the password against the keystore and hands new key and certificate objects
    // to the caller. The last argument is null because further certificates are not wanted.
    bool opened = PKCS12_parse(p12.get(), password.c_str(), &key, &cert, nullptr) == 1;
    // Only the verdict matters, so both objects are released at once. Freeing null is allowed,
    // which covers a failed parse.
    EVP_PKEY_free(key);
    X509_free(cert);
    // OpenSSL keeps errors in a queue per thread. Left there, a refused password could show up as
    // the error of a later call on the same thread.
    ERR_clear_error();
    return opened;
}

// The handlers capture this, so the object has to outlive the server they are registered with.
void SigningStandin::install(httplib::Server& server) {
    sessions_.install(server);
    server.Get(std::string(kHardware) + "/capabilities", [](const httplib::Request&, httplib::Response& res) {
        reply_json(res, {{"windowsStoreSupported", false},
                         {"pkcs11Supported", true},
                         {"detectedLibraries", json::array({{{"path", kDriverPath}, {"name", "OpenSC"}}})}});
    });
    server.Get(std::string(kHardware) + "/windows-certificates", [](const httplib::Request&, httplib::Response& res) {
        reply_json(res, {{"message", "This server has no Windows certificate store"}}, 400);
    });
    server.Get(kLibrary, [this](const httplib::Request&, httplib::Response& res) {
        if (!library_enabled(fixtures_())) {
            reply_json(res, {{"message", "Sign in to keep signatures on the server"}}, 401);
            return;
        }
        std::lock_guard lock(mutex_);
        reply_json(res, library_);
    });
    // The pattern takes exactly one path segment as the id.
    server.Delete(std::string(kLibrary) + R"(/([^/]+))", [this](const httplib::Request& req, httplib::Response& res) {
        if (!library_enabled(fixtures_())) {
            reply_json(res, {{"message", "Sign in to keep signatures on the server"}}, 401);
            return;
        }
        std::lock_guard lock(mutex_);
        std::string id = req.matches[1];
        auto before = library_.size();
        // Removes every entry with the id, since posting does not refuse duplicates. An unchanged
        // size means nothing matched and gives 404.
        library_.erase(std::remove_if(library_.begin(), library_.end(),
                                      [&id](const json& entry) { return entry.value("id", "") == id; }),
                       library_.end());
        res.status = library_.size() == before ? 404 : 204;
    });
}

// Expects a path that starts with kLibrary, which answer_post has checked; substr relies on it.
// The body must be an object both for adding an entry and for changing a label.
void SigningStandin::answer_library_post(const httplib::Request& req, const PostedRequest& posted,
                                         httplib::Response& res) {
    if (!library_enabled(fixtures_())) {
        reply_json(res, {{"message", "Sign in to keep signatures on the server"}}, 401);
        return;
    }
    json body = json::parse(posted.body, nullptr, false);
    if (!body.is_object()) {
        reply_json(res, {{"message", "Expected a JSON object"}}, 400);
        return;
    }
    std::lock_guard lock(mutex_);
    std::string rest = req.path.substr(std::string(kLibrary).size());
    if (rest.empty()) {
        // The entry is kept exactly as sent, id included. No id is made up here, so an entry
        // posted without one cannot be relabelled later.
        library_.push_back(body);
        reply_json(res, body);
        return;
    }
    // "/{id}/label"
    const std::string suffix = "/label";
    if (rest.size() > suffix.size() && rest.ends_with(suffix)) {
        // Cuts the id out from between the leading slash and the suffix: "/s1/label" has 9
        // characters, and 9 - 1 - 6 leaves the 2 of "s1".
        std::string id = rest.substr(1, rest.size() - 1 - suffix.size());
        for (auto& entry : library_) {
            if (entry.value("id", "") == id) {
                // A body without "label" keeps the old one.
                entry["label"] = body.value("label", entry.value("label", ""));
                reply_json(res, entry);
                return;
            }
        }
    }
    reply_json(res, {{"message", "No such signature"}}, 404);
}

// False means that no path matched and res is untouched, so the caller can still answer the
// request itself.
bool SigningStandin::answer_post(const httplib::Request& req, const PostedRequest& posted, httplib::Response& res) {
    const std::string& path = req.path;
    if (sessions_.answer_post(req, posted, res)) return true;
    if (path == kCertSign) {
        cert_sign(posted, res);
    } else if (path == "/api/v1/security/timestamp-pdf") {
        // The address only has to be present; it is never contacted.
        if (text_part(posted, "tsaUrl").empty()) {
            reply_json(res, {{"message", "A TSA address is required"}}, 400);
        } else {
            send_marked_pdf(posted, "timestamped", res);
        }
    } else if (path == "/api/v1/security/remove-cert-sign") {
        send_marked_pdf(posted, "unsigned", res);
    } else if (path == "/api/v1/security/validate-signature") {
        validate(posted, fixtures_(), res);
    } else if (path == std::string(kHardware) + "/pkcs11-certificates") {
        token_list(posted, res);
    } else if (path == std::string(kCertSign) + "/validate-certificate" ||
               path == "/api/v1/workflow/participant/validate-certificate") {
        validate_certificate(posted, res);
    } else if (path.starts_with(kLibrary)) {
        // Matched by prefix, because the rest of the path decides between adding and relabelling.
        answer_library_post(req, posted, res);
    } else {
        return false;
    }
    return true;
}

}  // namespace vq::standin
