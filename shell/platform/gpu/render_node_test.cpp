#include "platform/gpu/render_node.h"

#include <gtest/gtest.h>

#include "test_support.h"

namespace vq::platform {
namespace {

using vq::testing::TempDir;
using vq::testing::write_text_file;

// A firmware framebuffer (simpledrm, efifb) shows up as card0 with no render node:
// such a machine still renders in software.
TEST(RenderNode, DisplayOnlyDeviceIsNoGpu) {
    TempDir dri;
    write_text_file(dri.path() / "card0", "");
    std::filesystem::create_directory(dri.path() / "by-path");
    EXPECT_FALSE(has_render_node(dri.path()));
}

TEST(RenderNode, RenderNodeBesideCardIsGpu) {
    TempDir dri;
    write_text_file(dri.path() / "card1", "");
    write_text_file(dri.path() / "renderD128", "");
    EXPECT_TRUE(has_render_node(dri.path()));
}

TEST(RenderNode, NoDriFolderIsNoGpu) {
    TempDir root;
    EXPECT_FALSE(has_render_node(root.path() / "dri"));
}

}  // namespace
}  // namespace vq::platform
