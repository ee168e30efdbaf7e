/*
 * Fills a resource folder with a copied server binary and a small text file in place of the
 * archive.
 */
#include "install_standin.h"

#include "test_support.h"

namespace vq::testing {

void install_standin_server(const std::filesystem::path& resource_dir, const std::string& jar_version) {
    std::filesystem::path bin = resource_dir / "runtime" / "jre" / "bin";
    std::filesystem::create_directories(bin);
    // Without overwrite_existing the copy would fail on a folder that already has the binary.
    std::filesystem::copy_file(VQ_STANDIN_SERVER_BINARY, bin / "java",
                               std::filesystem::copy_options::overwrite_existing);
    write_text_file(resource_dir / "libs" / ("tarnwell-pdf-" + jar_version + ".jar"), "stand-in archive\n");
}

}  // namespace vq::testing
