// A stand-in for the user's browser: registered as the default handler for
// http URLs, it loads the address it is given and follows redirects the way a
// browser would, staying on 127.0.0.1. Each visited address and its status go
// to the log file named with --log, one line each.
#include <curl/curl.h>

#include <fstream>
#include <memory>
#include <string>

namespace {

struct UrlDeleter {
    void operator()(CURLU* url) const { curl_url_cleanup(url); }
};

std::string part_of(CURLU* url, CURLUPart part) {
    char* text = nullptr;
    if (curl_url_get(url, part, &text, 0) != CURLUE_OK) return {};
    std::string result(text);
    curl_free(text);
    return result;
}

std::size_t discard(char*, std::size_t size, std::size_t count, void*) {
    return size * count;
}

}  // namespace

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
    std::ofstream log(log_path, std::ios::app);
    curl_global_init(CURL_GLOBAL_DEFAULT);
    std::unique_ptr<CURLU, UrlDeleter> url(curl_url());
    if (curl_url_set(url.get(), CURLUPART_URL, address.c_str(), 0) != CURLUE_OK) {
        log << "unusable address " << address << "\n";
        return 1;
    }
    for (int hop = 0; hop < 10; ++hop) {
        std::string host = part_of(url.get(), CURLUPART_HOST);
        std::string current = part_of(url.get(), CURLUPART_URL);
        if (host != "127.0.0.1" && host != "localhost") {
            log << "refused to leave the machine for " << current << "\n";
            return 1;
        }
        CURL* curl = curl_easy_init();
        curl_easy_setopt(curl, CURLOPT_URL, current.c_str());
        curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &discard);
        curl_easy_setopt(curl, CURLOPT_TIMEOUT, 20L);
        CURLcode code = curl_easy_perform(curl);
        long status = 0;
        curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
        char* location = nullptr;
        curl_easy_getinfo(curl, CURLINFO_REDIRECT_URL, &location);
        std::string next = location != nullptr ? location : "";
        curl_easy_cleanup(curl);
        log << current << " " << (code == CURLE_OK ? std::to_string(status) : curl_easy_strerror(code))
            << "\n";
        log.flush();
        if (code != CURLE_OK || next.empty()) return 0;
        curl_url_set(url.get(), CURLUPART_URL, next.c_str(), 0);
    }
    return 0;
}
