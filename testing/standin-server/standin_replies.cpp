/*
 * Builds the HTTP answers to tool calls. send_scripted_reply takes one JSON reply, waits if asked
 * to, offers the kind to the review and form handlers and then picks a sender here, falling back
 * to send_echo. The senders that reuse the upload get its base name and bytes from echoed_input,
 * and those that return a file finish in send_file, which sets status, disposition and content.
 * zip_archive builds archives in memory, and attachment_header cleans or encodes names before they
 * enter a header.
 */
#include "standin_replies.h"

#include <archive.h>
#include <archive_entry.h>
#include <openssl/evp.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <memory>
#include <stdexcept>
#include <thread>

#include "standin_pdf.h"
#include "standin_form_replies.h"
#include "standin_review_replies.h"

namespace vq::standin {
namespace {

using nlohmann::json;

struct EchoedInput {
    std::string base;
    std::string content;
};

// The base name loses its last extension, so "report.pdf" gives "report". Without a file part, the
// blank page stands in, and callers need no null check.
EchoedInput echoed_input(const PostedRequest& posted) {
    const RequestPart* file = posted.first_file();
    if (file == nullptr) return {"result", one_page_pdf()};
    return {base_name(file->file_name), file->content};
}

// Header values must not be able to end the header or open a new one.
std::string header_safe(std::string text) {
    // Each character is replaced by one underscore, so the length is kept: a quote, CR and LF in a
    // row become "___".
    for (char& c : text) {
        if (c == '"' || c == '\\' || c == '\r' || c == '\n') c = '_';
    }
    return text;
}

// Works byte by byte, so a UTF-8 "é" (C3 A9) becomes "%C3%A9". The loop variable is unsigned
// because std::isalnum is undefined for negative values, which bytes above 7F can be in a plain
// char.
std::string percent_encoded(const std::string& text) {
    std::string encoded;
    for (unsigned char c : text) {
        if (std::isalnum(c) != 0 || c == '.' || c == '-' || c == '_' || c == '~') {
            encoded += static_cast<char>(c);
        } else {
            // Four chars hold "%", two hex digits and the terminating null that snprintf writes.
            std::array<char, 4> escape{};
            std::snprintf(escape.data(), escape.size(), "%%%02X", c);
            encoded += escape.data();
        }
    }
    return encoded;
}

void send_file(httplib::Response& res, std::string content, const std::string& type, const std::string& disposition) {
    res.status = 200;
    if (!disposition.empty()) res.set_header("Content-Disposition", disposition);
    res.set_content(std::move(content), type);
}

void send_zip_of_copies(const json& reply, const std::string& segment, const EchoedInput& input,
                        httplib::Response& res) {
    // Without "copies" the archive holds two; a negative count becomes 0 and gives an archive
    // without entries, and 5000 becomes 1000.
    int copies = std::clamp(reply.value("copies", 2), 0, 1000);
    std::vector<std::pair<std::string, std::string>> entries;
    for (int i = 1; i <= copies; ++i) {
        entries.emplace_back(input.base + "_" + std::to_string(i) + ".pdf", input.content);
    }
    std::string name = reply.value("name", input.base + "_" + segment + ".zip");
    send_file(res, zip_archive(entries), "application/zip", attachment_header(name));
}

void send_zip_with_html(const json& reply, const std::string& segment, const EchoedInput& input,
                        httplib::Response& res) {
    std::string html = "<!DOCTYPE html><html><head><title>" + header_safe(input.base) +
                       "</title></head><body><p>Stand-in page</p></body></html>";
    std::string name = reply.value("name", input.base + "_" + segment + ".zip");
    send_file(res, zip_archive({{input.base + ".html", html}}), "application/zip", attachment_header(name));
}

void send_bytes(const json& reply, httplib::Response& res) {
    // "base64" wins when the reply has both it and "text".
    std::string content =
        reply.contains("base64") ? base64_decoded(reply.value("base64", "")) : reply.value("text", "");
    std::string disposition = reply.value("disposition", "");
    // A scripted "disposition" is sent as it stands and "name" and "nameStar" are then ignored.
    // With none of the three, no Content-Disposition header is set.
    if (disposition.empty() && (reply.contains("name") || reply.contains("nameStar"))) {
        disposition = attachment_header(reply.value("name", ""), reply.value("nameStar", ""));
    }
    send_file(res, std::move(content), reply.value("type", "application/octet-stream"), disposition);
}

void send_status(const json& reply, httplib::Response& res) {
    // A missing status means 500, and values are held to three digits in the HTTP range: 700 is
    // sent as 599.
    res.status = std::clamp(reply.value("status", 500), 100, 599);
    if (reply.contains("json")) {
        res.set_content(reply["json"].dump(), "application/json");
    } else {
        res.set_content(reply.value("text", ""), reply.value("type", "text/plain"));
    }
}

}  // namespace

std::string base64_decoded(const std::string& text) {
    // Every 4 characters decode to 3 bytes, and the 3 extra bytes leave room for the integer
    // division rounding down.
    std::string decoded(3 * text.size() / 4 + 3, '\0');
    int length = EVP_DecodeBlock(reinterpret_cast<unsigned char*>(decoded.data()),
                                 reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size()));
    if (length < 0) return {};
    std::size_t padding = 0;
    for (auto it = text.rbegin(); it != text.rend() && *it == '='; ++it) ++padding;
    // EVP_DecodeBlock counts padding as decoded zero bytes, so they are cut off here. "JVBERg=="
    // has 8 characters and decodes to 6 bytes; less 2 for the padding, the 4 bytes of "%PDF"
    // remain.
    decoded.resize(static_cast<std::size_t>(length) - std::min<std::size_t>(padding, 2));
    return decoded;
}

std::string attachment_header(const std::string& name, const std::string& extended_name) {
    std::string header = "attachment";
    if (!name.empty()) header += "; filename=\"" + header_safe(name) + "\"";
    if (!extended_name.empty()) header += "; filename*=UTF-8''" + percent_encoded(extended_name);
    return header;
}

std::string zip_archive(const std::vector<std::pair<std::string, std::string>>& entries) {
    std::string zip;
    // Declared after zip, so the writer is freed first, on a throw as well; its callback holds a
    // pointer to zip.
    std::unique_ptr<archive, decltype(&archive_write_free)> writer(archive_write_new(), archive_write_free);
    archive_write_set_format_zip(writer.get());
    // Without this, libarchive pads the last block to the full block size, leaving extra bytes
    // after the archive.
    archive_write_set_bytes_in_last_block(writer.get(), 1);
    // Takes what libarchive writes and appends it to zip, passed in as data. Returning the full
    // length tells libarchive that nothing is left to write again.
    auto append = [](archive*, void* data, const void* buffer, std::size_t length) -> la_ssize_t {
        static_cast<std::string*>(data)->append(static_cast<const char*>(buffer), length);
        return static_cast<la_ssize_t>(length);
    };
    if (archive_write_open(writer.get(), &zip, nullptr, append, nullptr) != ARCHIVE_OK) {
        throw std::runtime_error(archive_error_string(writer.get()));
    }
    for (const auto& [name, content] : entries) {
        std::unique_ptr<archive_entry, decltype(&archive_entry_free)> entry(archive_entry_new(), archive_entry_free);
        archive_entry_set_pathname(entry.get(), name.c_str());
        archive_entry_set_filetype(entry.get(), AE_IFREG);
        archive_entry_set_perm(entry.get(), 0644);
        // Path, type, permissions and size must be set before the header is written, and the
        // content follows its header.
        archive_entry_set_size(entry.get(), static_cast<la_int64_t>(content.size()));
        archive_write_header(writer.get(), entry.get());
        archive_write_data(writer.get(), content.data(), content.size());
    }
    // Closing writes the ZIP central directory, so it has to come before zip is returned.
    archive_write_close(writer.get());
    return zip;
}

void send_echo(const std::string& path, const PostedRequest& posted, httplib::Response& res) {
    EchoedInput input = echoed_input(posted);
    send_file(res, input.content, "application/pdf",
              attachment_header(input.base + "_" + last_path_segment(path) + ".pdf"));
}

void send_scripted_reply(const json& reply, const std::string& path, const PostedRequest& posted,
                         httplib::Response& res) {
    // A reply that is not an object, such as null, means nothing is scripted: the default echo
    // goes out at once.
    if (!reply.is_object()) {
        send_echo(path, posted, res);
        return;
    }
    // A negative delay becomes 0, and anything above kMaxReplyDelayMs is cut to it. The sleep
    // holds up the thread that handles this request.
    int delay = std::clamp(reply.value("delayMs", 0), 0, kMaxReplyDelayMs);
    if (delay > 0) std::this_thread::sleep_for(std::chrono::milliseconds(delay));

    std::string kind = reply.value("kind", "echo");
    std::string segment = last_path_segment(path);
    // These handlers come first and return true once they have answered, so a kind they take never
    // reaches the chain below.
    if (send_review_reply(kind, reply, path, posted, res)) return;
    if (send_form_reply(kind, reply, path, posted, res)) return;
    if (kind == "zip") {
        send_zip_of_copies(reply, segment, echoed_input(posted), res);
    } else if (kind == "zipWithHtml") {
        send_zip_with_html(reply, segment, echoed_input(posted), res);
    } else if (kind == "bytes") {
        send_bytes(reply, res);
    } else if (kind == "empty") {
        res.status = 200;
    } else if (kind == "status") {
        send_status(reply, res);
    } else {
        // Both "echo" and a kind that nothing above recognises end here.
        send_echo(path, posted, res);
    }
}

}  // namespace vq::standin
