// A stand-in for the user's browser: registered as the default handler for
// http URLs, it loads the address it is given and follows redirects the way a
// browser would, staying on 127.0.0.1. Each visited address and its status go
// to the log file named with --log, one line each.
#include <curl/curl.h>

#include <fstream>
#include <string>

#include "loopback_client.h"

int main(int argc, char** argv) {
    std::string log_path;
    std::string address;
    for (int i = 1; i < argc; ++i) {
        std::string argument = argv[i];
        if (argument == "--log" && i + 1 < argc) {
            log_path = argv[++i];
        } else {
            address = argument;
        }
    }
    curl_global_init(CURL_GLOBAL_DEFAULT);
    std::ofstream log(log_path, std::ios::app);
    log << "open " << address << "\n";
    for (const auto& page : vq::testing::fakes::browse(address)) {
        log << page.status << " " << (page.error.empty() ? page.location : page.error) << "\n";
    }
    return 0;
}
