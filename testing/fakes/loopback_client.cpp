/*
 * Fetches pages with libcurl and follows redirects by hand, so that each hop can be inspected.
 * http_get() loads one address and reports where it redirects to; browse() feeds that location
 * back in until there is none, it leaves loopback or the limit is reached. A separate probe uses a
 * bare socket to test whether a port is open.
 */
#include "loopback_client.h"

#include <arpa/inet.h>
#include <curl/curl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace vq::testing::fakes {
namespace {

std::size_t append(char* data, std::size_t size, std::size_t count, void* user) {
    static_cast<std::string*>(user)->append(data, size * count);
    // libcurl stops the transfer with an error if the count returned differs from what it passed
    // in.
    return size * count;
}

}  // namespace

FetchedPage http_get(const std::string& url) {
    FetchedPage page;
    CURL* curl = curl_easy_init();
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &append);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &page.body);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, 10L);
    // The star turns proxies off for all hosts, so proxy variables in the environment cannot
    // divert a loopback request.
    curl_easy_setopt(curl, CURLOPT_NOPROXY, "*");
    CURLcode code = curl_easy_perform(curl);
    // An HTTP error such as 404 still counts as CURLE_OK and goes through this branch. After a
    // transport failure status stays 0 and error is set, though body may hold what arrived before
    // it.
    if (code == CURLE_OK) {
        curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &page.status);
        char* type = nullptr;
        curl_easy_getinfo(curl, CURLINFO_CONTENT_TYPE, &type);
        if (type != nullptr) page.content_type = type;
        char* location = nullptr;
        // Filled in because following is off, and already resolved to an absolute address. The
        // strings belong to the handle, so they are copied before the cleanup.
        curl_easy_getinfo(curl, CURLINFO_REDIRECT_URL, &location);
        if (location != nullptr) page.location = location;
    } else {
        page.error = curl_easy_strerror(code);
    }
    curl_easy_cleanup(curl);
    return page;
}

std::vector<FetchedPage> browse(std::string url) {
    std::vector<FetchedPage> pages;
    for (int hop = 0; hop < 10; ++hop) {
        // A redirect to another host or scheme is not loaded, but it remains visible as the
        // location of the last page. If the first address is elsewhere, the result is empty.
        if (!url.starts_with("http://127.0.0.1:")) break;  // tests never leave the machine
        pages.push_back(http_get(url));
        if (pages.back().location.empty()) break;
        url = pages.back().location;
    }
    return pages;
}

// A completed connection is enough, so a server that never answers counts as accepting too.
bool port_accepts_connections(int port) {
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    bool connected = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    ::close(fd);
    return connected;
}

}  // namespace vq::testing::fakes
