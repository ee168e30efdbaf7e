/*
 * Checks that multi-byte spaces go, while inner spaces and other characters stay, and empty text
 * is accepted.
 */
#include "app/utils/unicode_text.h"

#include <gtest/gtest.h>

namespace vq::app {
namespace {

TEST(TrimUnicodeWhitespace, TrimsOnlyTheEnds) {
    EXPECT_EQ(trim_unicode_white_space("\xC2\xA0 a b\xE2\x80\xA8"), "a b");
    EXPECT_EQ(trim_unicode_white_space("\xC3\xA9"), "\xC3\xA9");
    EXPECT_EQ(trim_unicode_white_space(""), "");
}

}  // namespace
}  // namespace vq::app
