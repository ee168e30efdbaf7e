#include "app/commands/local_proxy/proxy_client.h"

#include <sys/socket.h>

#include <algorithm>
#include <cctype>

#include "app/commands/local_proxy/loopback_host.h"

namespace vq::app::commands::local_proxy {
namespace {

struct EasyRelease {
    void operator()(CURL* easy) const { curl_easy_cleanup(easy); }
};
struct ListRelease {
    void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};
using EasyHandle = std::unique_ptr<CURL, EasyRelease>;
using HeaderList = std::unique_ptr<curl_slist, ListRelease>;

// The last line of defence: a name that resolves elsewhere gets no socket at all.
curl_socket_t open_loopback_socket(void*, curlsocktype, curl_sockaddr* target) {
    if (!is_loopback_address(&target->addr)) return CURL_SOCKET_BAD;
    // Close-on-exec keeps the connection out of child processes such as the processing server.
    return socket(target->family, target->socktype | SOCK_CLOEXEC, target->protocol);
}

std::size_t collect_body(char* data, std::size_t size, std::size_t count, void* sink) {
    auto* body = static_cast<std::vector<std::uint8_t>*>(sink);
    body->insert(body->end(), data, data + size * count);
    return size * count;
}

bool is_blank(std::string_view value) {
    return value.find_first_not_of(" \t") == std::string_view::npos;
}

bool has_header(const std::vector<HeaderPair>& headers, std::string_view wanted) {
    return std::ranges::any_of(headers, [wanted](const HeaderPair& header) {
        return std::ranges::equal(header.first, wanted, [](char a, char b) {
            return std::tolower(static_cast<unsigned char>(a)) == b;
        });
    });
}

std::expected<HeaderList, std::string> build_header_list(const OutgoingRequest& request) {
    HeaderList list;
    auto append = [&list](const std::string& line) {
        curl_slist* grown = curl_slist_append(list.get(), line.c_str());
        if (grown == nullptr) return false;
        static_cast<void>(list.release());
        list.reset(grown);
        return true;
    };
    for (const auto& [name, value] : request.headers) {
        // "name:" with nothing after it tells libcurl to drop a header; "name;" sends it empty.
        if (!append(is_blank(value) ? name + ";" : name + ": " + value)) {
            return std::unexpected(std::string(curl_easy_strerror(CURLE_OUT_OF_MEMORY)));
        }
    }
    // libcurl would otherwise label a body as a form and ask for 100-continue; the page's own
    // headers are all that describe the body.
    if (!request.body.empty()) {
        for (const char* name : {"content-type", "expect"}) {
            if (!has_header(request.headers, name) && !append(std::string(name) + ":")) {
                return std::unexpected(std::string(curl_easy_strerror(CURLE_OUT_OF_MEMORY)));
            }
        }
    }
    return list;
}

std::string lower_case(std::string_view text) {
    std::string lower(text);
    std::ranges::transform(lower, lower.begin(), [](unsigned char c) { return std::tolower(c); });
    return lower;
}

std::vector<HeaderPair> group_by_name(std::vector<HeaderPair> arrived) {
    std::vector<HeaderPair> grouped;
    grouped.reserve(arrived.size());
    std::vector<bool> taken(arrived.size(), false);
    for (std::size_t first = 0; first < arrived.size(); ++first) {
        if (taken[first]) continue;
        for (std::size_t other = first; other < arrived.size(); ++other) {
            if (!taken[other] && arrived[other].first == arrived[first].first) {
                taken[other] = true;
                grouped.push_back(std::move(arrived[other]));
            }
        }
    }
    return grouped;
}

std::vector<HeaderPair> response_headers(CURL* easy) {
    std::vector<HeaderPair> arrived;
    curl_header* previous = nullptr;
    while (curl_header* header = curl_easy_nextheader(easy, CURLH_HEADER, -1, previous)) {
        arrived.emplace_back(lower_case(header->name), header->value);
        previous = header;
    }
    return group_by_name(std::move(arrived));
}

std::string transfer_error(CURLcode code, const char* detail) {
    return detail[0] != '\0' ? std::string(detail) : std::string(curl_easy_strerror(code));
}

}  // namespace

std::expected<std::unique_ptr<LocalProxyClient>, std::string> LocalProxyClient::create() {
    if (auto code = curl_global_init(CURL_GLOBAL_DEFAULT); code != CURLE_OK) {
        return std::unexpected(std::string(curl_easy_strerror(code)));
    }
    std::unique_ptr<LocalProxyClient> client(new LocalProxyClient());
    client->share_ = curl_share_init();
    if (client->share_ == nullptr) return std::unexpected(std::string(curl_share_strerror(CURLSHE_NOMEM)));
    CURLSHcode code = curl_share_setopt(client->share_, CURLSHOPT_LOCKFUNC, &LocalProxyClient::lock);
    if (code == CURLSHE_OK)
        code = curl_share_setopt(client->share_, CURLSHOPT_UNLOCKFUNC, &LocalProxyClient::unlock);
    if (code == CURLSHE_OK) code = curl_share_setopt(client->share_, CURLSHOPT_USERDATA, client.get());
    if (code == CURLSHE_OK) code = curl_share_setopt(client->share_, CURLSHOPT_SHARE, CURL_LOCK_DATA_CONNECT);
    if (code == CURLSHE_OK) code = curl_share_setopt(client->share_, CURLSHOPT_SHARE, CURL_LOCK_DATA_DNS);
    if (code != CURLSHE_OK) return std::unexpected(std::string(curl_share_strerror(code)));
    return client;
}

LocalProxyClient::~LocalProxyClient() {
    if (share_ != nullptr) curl_share_cleanup(share_);
}

void LocalProxyClient::lock(CURL*, curl_lock_data data, curl_lock_access, void* self) {
    static_cast<LocalProxyClient*>(self)->share_locks_.at(data).lock();
}

void LocalProxyClient::unlock(CURL*, curl_lock_data data, void* self) {
    static_cast<LocalProxyClient*>(self)->share_locks_.at(data).unlock();
}

std::expected<ReceivedResponse, std::string> LocalProxyClient::send(const ParsedUrl& url,
                                                                    const OutgoingRequest& request) const {
    EasyHandle easy(curl_easy_init());
    if (!easy) return std::unexpected(std::string(curl_easy_strerror(CURLE_FAILED_INIT)));
    auto headers = build_header_list(request);
    if (!headers) return std::unexpected(headers.error());

    ReceivedResponse response;
    char detail[CURL_ERROR_SIZE] = {};
    CURL* handle = easy.get();
    curl_easy_setopt(handle, CURLOPT_ERRORBUFFER, detail);
    curl_easy_setopt(handle, CURLOPT_SHARE, share_);
    curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(handle, CURLOPT_CURLU, url.handle());
    curl_easy_setopt(handle, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(handle, CURLOPT_NOPROXY, "*");
    curl_easy_setopt(handle, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(handle, CURLOPT_OPENSOCKETFUNCTION, &open_loopback_socket);
    curl_easy_setopt(handle, CURLOPT_HTTPHEADER, headers->get());
    curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, &collect_body);
    curl_easy_setopt(handle, CURLOPT_WRITEDATA, &response.body);
    if (!request.body.empty()) {
        curl_easy_setopt(handle, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
        curl_easy_setopt(handle, CURLOPT_POSTFIELDS, request.body.data());
    }
    // The method goes out exactly as written ("get" is not "GET"); HEAD must also tell libcurl
    // not to wait for a body.
    if (request.method == "HEAD") {
        curl_easy_setopt(handle, CURLOPT_NOBODY, 1L);
    } else if (request.method != "GET" || !request.body.empty()) {
        curl_easy_setopt(handle, CURLOPT_CUSTOMREQUEST, request.method.c_str());
    }

    if (auto code = curl_easy_perform(handle); code != CURLE_OK) {
        return std::unexpected(transfer_error(code, detail));
    }
    long status = 0;
    curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &status);
    response.status = static_cast<std::uint16_t>(status);
    response.headers = response_headers(handle);
    return response;
}

LocalProxyClientSlot& LOCAL_PROXY_CLIENT() {
    static LocalProxyClientSlot slot;
    return slot;
}

std::expected<const LocalProxyClient*, std::string> local_proxy_client() {
    auto& slot = LOCAL_PROXY_CLIENT();
    std::lock_guard lock(slot.mutex);
    if (!slot.client) {
        auto created = LocalProxyClient::create();
        if (!created) return std::unexpected(created.error());
        slot.client = std::move(*created);
    }
    return slot.client.get();
}

}  // namespace vq::app::commands::local_proxy
