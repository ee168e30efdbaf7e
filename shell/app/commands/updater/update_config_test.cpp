/*
 * Checks which values the configuration takes from the manifest, the executable path and the
 * environment. Both environment variables are set explicitly in each test, so the expected values
 * differ only with VQ_ENABLE_TEST_SEAMS.
 */
#include "app/commands/updater/update_config.h"

#include <gtest/gtest.h>

#include "app/manifest/manifest.h"
#include "test_support.h"

namespace vq::app::commands::updater {
namespace {

using vq::testing::ScopedEnv;

TEST(UpdaterConfig, ComesFromTheManifestAndTheProgramsFolder) {
    // In a build with test seams, values left in the environment would otherwise replace the
    // manifest's.
    ScopedEnv endpoint("VQ_TEST_UPDATE_ENDPOINT", std::nullopt);
    ScopedEnv key("VQ_TEST_UPDATE_PUBKEY", std::nullopt);
    auto config = updater_config_from_manifest("/opt/vasten-quire/vasten-quire");
    EXPECT_EQ(config.endpoint, manifest::kUpdaterEndpoint);
    EXPECT_EQ(config.public_key, manifest::kUpdaterPublicKey);
    EXPECT_EQ(config.current_version, "3.3.0");
    EXPECT_EQ(config.install_dir, "/opt/vasten-quire");
    EXPECT_EQ(config.main_binary, "vasten-quire");
    // The builder does not set this field, so the value is the default of fw::UpdaterConfig.
    EXPECT_EQ(config.platform_key, "linux-x86_64");
    EXPECT_TRUE(fw::Updater::create(config).has_value()) << "the built-in key and version are usable";

    auto unknown = updater_config_from_manifest(std::nullopt);
    EXPECT_TRUE(unknown.install_dir.empty());
    EXPECT_EQ(updater_config_for_this_process().install_dir,
              std::filesystem::read_symlink("/proc/self/exe").parent_path());
}

TEST(UpdaterConfig, TestEndpointAndKeyOnlyInBuildsWithTestSeams) {
    ScopedEnv endpoint("VQ_TEST_UPDATE_ENDPOINT", "http://127.0.0.1:9/latest.json");
    ScopedEnv key("VQ_TEST_UPDATE_PUBKEY", "test key");
    auto config = updater_config_from_manifest("/opt/vasten-quire/vasten-quire");
#ifdef VQ_ENABLE_TEST_SEAMS
    EXPECT_EQ(config.endpoint, "http://127.0.0.1:9/latest.json");
    EXPECT_EQ(config.public_key, "test key");
#else
    EXPECT_EQ(config.endpoint, manifest::kUpdaterEndpoint);
    EXPECT_EQ(config.public_key, manifest::kUpdaterPublicKey);
#endif
    // An empty value counts as unset, so the manifest's endpoint is expected with and without test
    // seams.
    ScopedEnv empty_endpoint("VQ_TEST_UPDATE_ENDPOINT", "");
    EXPECT_EQ(updater_config_from_manifest(std::nullopt).endpoint, manifest::kUpdaterEndpoint);
}

}  // namespace
}  // namespace vq::app::commands::updater
