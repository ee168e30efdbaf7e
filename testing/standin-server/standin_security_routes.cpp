/*
 * Answers the remove-password route by really decrypting the uploaded PDF with qpdf. The handler
 * journals the request, checks the parts, and turns the Outcome of decrypt into a status and
 * message or into the unlocked file. A scenario option changes the status used for a wrong
 * password, so clients can be tested against both forms.
 */
#include "standin_security_routes.h"

#include <nlohmann/json.hpp>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFExc.hh>
#include <qpdf/QPDFWriter.hh>
#include <string>

namespace vq::standin {
namespace {

using nlohmann::json;

void reply_message(httplib::Response& res, int status, const std::string& message) {
    res.status = status;
    res.set_content(json{{"message", message}}.dump(), "application/json");
}

// The part's own file name, safe inside a quoted header value.
std::string header_file_name(std::string name) {
    if (name.empty()) name = "document.pdf";
    // A quote would end the quoted value early, a backslash would escape the next character and a
    // line break would end the header. Each becomes an underscore, so a"b.pdf is sent as a_b.pdf.
    for (char& c : name) {
        if (c == '"' || c == '\\' || c == '\r' || c == '\n') c = '_';
    }
    return name;
}

enum class Outcome { Decrypted, WrongPassword, NotPdf };

// The meaning of bytes depends on outcome: the PDF for Decrypted, the error text for NotPdf, and
// empty for WrongPassword.
struct Decryption {
    Outcome outcome;
    std::string bytes;
};

Decryption decrypt(const std::string& input, const std::string& password) {
    try {
        QPDF pdf;
        pdf.setSuppressWarnings(true);
        pdf.processMemoryFile("upload.pdf", input.data(), input.size(), password.c_str());
        // A file without encryption is a success and comes back byte for byte, whatever password
        // was sent.
        if (!pdf.isEncrypted()) return {Outcome::Decrypted, input};
        QPDFWriter writer(pdf);
        writer.setOutputMemory();
        // QPDFWriter keeps the source's encryption by default, so without this call the result
        // would still be locked.
        writer.setPreserveEncryption(false);
        writer.write();
        auto buffer = writer.getBufferSharedPointer();
        return {Outcome::Decrypted,
                std::string(reinterpret_cast<const char*>(buffer->getBuffer()), buffer->getSize())};
    } catch (const QPDFExc& error) {
        // QPDFExc derives from std::exception, so this handler must stay ahead of the general one;
        // otherwise a wrong password would be reported as an unreadable file.
        if (error.getErrorCode() == qpdf_e_password) return {Outcome::WrongPassword, {}};
        return {Outcome::NotPdf, error.what()};
    } catch (const std::exception& error) {
        return {Outcome::NotPdf, error.what()};
    }
}

void remove_password(const httplib::Request& req, httplib::Response& res, const StandinOptions& options) {
    if (!req.is_multipart_form_data() || !req.has_file("fileInput")) {
        reply_message(res, 400, "Required request part 'fileInput' is not present");
        return;
    }
    const auto file = req.get_file_value("fileInput");
    // httplib keeps plain form fields among the files, hence has_file for a text value. A missing
    // password is tried as an empty one, which opens PDFs that have only an owner password.
    const std::string password = req.has_file("password") ? req.get_file_value("password").content : "";
    // The marker must be the very first bytes; a file with anything in front of it is refused
    // before qpdf sees it.
    if (!file.content.starts_with("%PDF")) {
        reply_message(res, 400, "The uploaded file is not a PDF");
        return;
    }
    Decryption result = decrypt(file.content, password);
    switch (result.outcome) {
        case Outcome::WrongPassword:
            // The same mistake is a 500 by default and a 400 with an error code in the text under
            // password-400.
            if (options.scenarios.contains("password-400")) {
                reply_message(res, 400, "error.pdf-password: the password is incorrect");
            } else {
                reply_message(res, 500, "Password is incorrect or the PDF cannot be decrypted");
            }
            return;
        case Outcome::NotPdf:
            reply_message(res, 400, "The uploaded file is not a readable PDF: " + result.bytes);
            return;
        case Outcome::Decrypted:
            res.set_header("Content-Disposition",
                           "attachment; filename=\"" + header_file_name(file.filename) + "\"");
            res.set_content(std::move(result.bytes), "application/pdf");
            return;
    }
}

// The parsed parts as the journal lists them (by name, as the parser keeps them).
PostedRequest posted_parts(const httplib::Request& req) {
    PostedRequest posted;
    posted.multipart = req.is_multipart_form_data();
    // httplib stores the parts in a multimap, so they come out sorted by name and not in the order
    // sent. A part counts as a file when it carries a file name.
    for (const auto& [name, part] : req.files) {
        posted.parts.push_back(
            {name, part.filename, part.content_type, part.content, !part.filename.empty()});
    }
    if (!posted.multipart) posted.body = req.body;
    return posted;
}

}  // namespace

void install_security_routes(httplib::Server& server, const StandinOptions& options,
                             SecurityJournal journal) {
    server.Post("/api/v1/security/remove-password", [&options, journal = std::move(journal)](
                                                        const httplib::Request& req, httplib::Response& res) {
        // Journaled before any check, so refused uploads appear too. Only a reference to options
        // is kept, so it must outlive the server's handlers.
        journal(req, posted_parts(req));
        remove_password(req, res, options);
    });
}

}  // namespace vq::standin
