/*
 * Checks that encoding followed by decoding restores a hand-over, and that decoding refuses
 * malformed text.
 */
#include "platform/single_instance/handover.h"

#include <gtest/gtest.h>

namespace vq::platform::single_instance {
namespace {

TEST(HandOverCodec, RoundTripsArgumentsAndWorkingDirectory) {
    // Space, quotes and an empty argument each have to survive JSON escaping.
    const HandOver original{{"/opt/vq/vasten-quire", "a b.pdf", "vastenquire://open?x=\"1\"", ""},
                            "/home/u/Docs"};
    const auto decoded = decode_handover(encode_handover(original));
    ASSERT_TRUE(decoded) << decoded.error();
    EXPECT_EQ(*decoded, original);
}

TEST(HandOverCodec, RejectsMalformedMessages) {
    // The first text fails to parse; the others are valid JSON of the wrong shape.
    const char* cases[] = {
        "",
        "[]",
        "{\"cwd\": \"/\"}",
        "{\"args\": [], \"cwd\": 3}",
        "{\"args\": [1], \"cwd\": \"/\"}",
        "{\"args\": \"x\", \"cwd\": \"/\"}",
    };
    for (const char* text : cases) EXPECT_FALSE(decode_handover(text)) << text;
}

}  // namespace
}  // namespace vq::platform::single_instance
