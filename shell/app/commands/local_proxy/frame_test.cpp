/*
 * Checks the frame codec in both directions, and the reason phrases that go with a status. Request
 * decoding runs through a table of frames with the expected head or error; the encoder is compared
 * with a frame assembled by hand, and round trips show that heads and binary bodies survive.
 * frame_of builds frames without the production encoder, so a mistake in the layout cannot cancel
 * itself out between encoder and decoder.
 */
#include "app/commands/local_proxy/frame.h"

#include <gtest/gtest.h>

#include <optional>

#include "app/commands/local_proxy/reason_phrase.h"

namespace vq::app::commands::local_proxy {
namespace {

// The length comes from the view, so zero bytes survive as long as the caller passes a sized
// string and not a bare literal.
std::vector<std::uint8_t> bytes(std::string_view text) {
    return {text.begin(), text.end()};
}

// Head "{}" with body "b" gives 00 00 00 02 7B 7D 62.
std::vector<std::uint8_t> frame_of(std::string_view head, std::string_view body) {
    auto size = static_cast<std::uint32_t>(head.size());
    std::vector<std::uint8_t> frame{static_cast<std::uint8_t>(size >> 24),
                                    static_cast<std::uint8_t>(size >> 16),
                                    static_cast<std::uint8_t>(size >> 8), static_cast<std::uint8_t>(size)};
    frame.insert(frame.end(), head.begin(), head.end());
    frame.insert(frame.end(), body.begin(), body.end());
    return frame;
}

// The one head that several differently written frames have to decode to: object form, array form,
// members in another order, white space at the end.
const ProxyRequestMeta kGetRoot{"GET", "http://127.0.0.1/", {}};

// A set meta means that decoding must succeed and body is compared as well; without it the decoder
// must fail, and error is compared whole or as a fragment.
struct DecodeCase {
    std::string name;
    std::vector<std::uint8_t> frame;
    std::optional<ProxyRequestMeta> meta;  // expected on success
    std::string body;
    std::string error{};  // expected error text, or a fragment of it when `partial_error`
    bool partial_error = false;
};

TEST(ProxyFrame, DecodesRequestFramesByTheReadingRules) {
    const std::string head = R"({"method":"GET","url":"http://127.0.0.1/","headers":[]})";
    // The largest length guards the size check against 32-bit arithmetic: 0xFFFFFFFF plus 4 would
    // wrap to 3, and the five-byte frame would seem long enough. The cases for malformed JSON ask
    // only for "parse error", since the rest of that message is the parser's own detail, whereas
    // the errors about members are fixed texts and compared in full.
    const std::vector<DecodeCase> cases = {
        {"empty", {}, {}, "", "proxy_local_pdf_request: frame too short"},
        {"three bytes", {0, 0, 0}, {}, "", "proxy_local_pdf_request: frame too short"},
        {"length 16 needs 20 bytes",
         {0, 0, 0, 0x10, '{', '}', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '},
         {},
         "",
         "proxy_local_pdf_request: frame truncated"},
        {"largest length on a short frame",
         {0xff, 0xff, 0xff, 0xff, '{'},
         {},
         "",
         "proxy_local_pdf_request: frame truncated"},
        {"exactly four plus N has an empty body", frame_of(head, ""), kGetRoot, ""},
        {"body follows the head", frame_of(head, "%PDF-1.7"), kGetRoot, "%PDF-1.7"},
        {"extra member ignored",
         frame_of(R"({"extra":[1],"headers":[],"url":"http://127.0.0.1/","method":"GET"})", ""), kGetRoot,
         ""},
        {"headers kept in order, a name twice",
         frame_of(R"({"method":"post","url":"u","headers":[["B","1"],["a","2"],["B","3"]]})", "x"),
         ProxyRequestMeta{"post", "u", {{"B", "1"}, {"a", "2"}, {"B", "3"}}}, "x"},
        {"trailing line feed", frame_of(head + "\n \t\r\n", ""), kGetRoot, ""},
        {"array form", frame_of(R"(["GET","http://127.0.0.1/",[]])", "b"), kGetRoot, "b"},
        {"missing headers",
         frame_of(R"({"method":"GET","url":"http://127.0.0.1/"})", ""),
         {},
         "",
         "missing field `headers`"},
        {"second JSON value", frame_of(head + " {}", ""), {}, "", "parse error", true},
        {"duplicate member",
         frame_of(R"({"method":"GET","url":"a","url":"b","headers":[]})", ""),
         {},
         "",
         "duplicate field `url`"},
        {"array of two",
         frame_of(R"(["GET","http://127.0.0.1/"])", ""),
         {},
         "",
         "invalid length 2, expected struct ProxyRequestMeta with 3 elements"},
        {"array of four",
         frame_of(R"(["GET","u",[],1])", ""),
         {},
         "",
         "invalid length 4, expected struct ProxyRequestMeta with 3 elements"},
        {"head of the wrong type",
         frame_of(R"("GET")", ""),
         {},
         "",
         R"(invalid type: string "GET", expected struct ProxyRequestMeta)"},
        {"method not a string",
         frame_of(R"({"method":1,"url":"u","headers":[]})", ""),
         {},
         "",
         "invalid type: integer `1`, expected a string"},
        {"header pair of three",
         frame_of(R"({"method":"GET","url":"u","headers":[["a","b","c"]]})", ""),
         {},
         "",
         "invalid length 3, expected a tuple of size 2"},
        {"header value not a string",
         frame_of(R"({"method":"GET","url":"u","headers":[["a",null]]})", ""),
         {},
         "",
         "invalid type: null, expected a string"},
        {"not JSON", frame_of("GET /", ""), {}, "", "parse error", true},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        auto decoded = decode_request_frame(test.frame);
        if (test.meta) {
            // The message is evaluated only when the assertion fails, which is the only time
            // error() may be read.
            ASSERT_TRUE(decoded.has_value()) << decoded.error();
            EXPECT_EQ(decoded->meta, *test.meta);
            // The decoded body is a view into test.frame, which the table keeps alive for the
            // whole loop.
            EXPECT_EQ(std::string(decoded->body.begin(), decoded->body.end()), test.body);
        } else if (test.partial_error) {
            ASSERT_FALSE(decoded.has_value());
            // Searches for the fragment anywhere in the message, so text before or after it does
            // not matter.
            EXPECT_NE(decoded.error().find(test.error), std::string::npos) << decoded.error();
        } else {
            ASSERT_FALSE(decoded.has_value());
            EXPECT_EQ(decoded.error(), test.error);
        }
    }
}

TEST(ProxyFrame, EncodesResponseHeadCompactInMemberOrder) {
    // The file name contains quotation marks, so the expected head below also proves that they are
    // escaped inside the JSON string.
    ProxyResponseMeta meta{204, "No Content", {{"content-disposition", R"(attachment; filename="a b.pdf")"}}};
    auto frame = encode_response_frame(meta, {});
    const std::string head =
        R"({"status":204,"statusText":"No Content","headers":[["content-disposition","attachment; filename=\"a b.pdf\""]]})";
    // Comparing whole frames covers the length field, the order of the members and the absence of
    // white space in one step.
    EXPECT_EQ(frame, frame_of(head, ""));

    // The explicit length of 6 is needed because the text starts with a zero byte, at which a
    // plain literal would end. 0xFF never occurs in valid UTF-8, so this also shows that the body
    // is not treated as text.
    auto body = bytes(std::string("\0\xff%PDF", 6));
    // The decoder copies the body, so the temporary frame may go at the end of this statement.
    auto decoded = decode_response_frame(encode_response_frame(meta, body));
    ASSERT_TRUE(decoded.has_value()) << decoded.error();
    EXPECT_EQ(decoded->meta, meta);
    EXPECT_EQ(decoded->body, body);
}

TEST(ProxyFrame, RequestFrameRoundTrips) {
    // The repeated name and the empty value would be lost if headers passed through a map or if
    // empty ones were dropped.
    ProxyRequestMeta meta{"PUT", "http://localhost:1/x", {{"a", "1"}, {"a", ""}}};
    auto body = bytes(std::string("\0\n\r", 3));
    auto decoded = decode_request_frame(encode_request_frame(meta, body));
    ASSERT_TRUE(decoded.has_value()) << decoded.error();
    EXPECT_EQ(decoded->meta, meta);
    EXPECT_EQ(std::vector<std::uint8_t>(decoded->body.begin(), decoded->body.end()), body);
}

TEST(ProxyFrame, ReasonPhraseIsTheRegisteredOneOrEmpty) {
    // Covers codes from several classes, then codes that must give an empty phrase: 299 and 418
    // lie inside the usual range, 0 and 999 outside it.
    const std::vector<std::pair<std::uint16_t, std::string_view>> cases = {
        {200, "OK"},
        {204, "No Content"},
        {302, "Found"},
        {404, "Not Found"},
        {413, "Content Too Large"},
        {511, "Network Authentication Required"},
        {299, ""},
        {418, ""},
        {0, ""},
        {999, ""},
    };
    for (const auto& [status, phrase] : cases) EXPECT_EQ(registered_reason_phrase(status), phrase) << status;
}

}  // namespace
}  // namespace vq::app::commands::local_proxy
