// Runs the token journey against the desktop's real credential store (whatever
// the session bus in this process's environment offers) and prints its record.
#include <chrono>
#include <iostream>

#include "app/commands/auth/testdata/token_journey.h"
#include "framework/plugins/store/store.h"
#include "platform/credential_store/secret_service_store.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: vq_token_probe <store folder>\n";
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    vq::fw::StoreRegistry stores(folder, {}, std::chrono::hours(1));
    vq::platform::SecretServiceStore credentials;
    std::cout
        << vq::app::commands::auth::test_journey::run_token_journey({stores, credentials}, folder).dump()
        << '\n';
    return 0;
}
