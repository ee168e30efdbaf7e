#include "app/commands/local_proxy/proxy.h"

#include <algorithm>

#include "app/commands/local_proxy/field_rules.h"
#include "app/commands/local_proxy/frame.h"
#include "app/commands/local_proxy/loopback_host.h"
#include "app/commands/local_proxy/parsed_url.h"
#include "app/commands/local_proxy/proxy_client.h"
#include "app/commands/local_proxy/reason_phrase.h"

namespace vq::app::commands::local_proxy {
namespace {

// Other schemes would pass the host test yet reach something other than a web server.
bool is_relayed_scheme(const ParsedUrl& url) {
    auto scheme = url.scheme();
    return scheme == "http" || scheme == "https";
}

std::vector<HeaderPair> sendable_headers(const std::vector<HeaderPair>& headers) {
    std::vector<HeaderPair> kept;
    std::ranges::copy_if(headers, std::back_inserter(kept), [](const HeaderPair& header) {
        return is_http_token(header.first) && is_sendable_header_value(header.second);
    });
    return kept;
}

std::vector<HeaderPair> relayable_headers(std::vector<HeaderPair> headers) {
    std::erase_if(headers,
                  [](const HeaderPair& header) { return !is_relayable_header_value(header.second); });
    return headers;
}

}  // namespace

std::vector<std::uint8_t> copy_proxy_body(std::span<const std::uint8_t> body) {
    return {body.begin(), body.end()};
}

std::expected<std::vector<std::uint8_t>, std::string> proxy_local_pdf_request(
    std::span<const std::uint8_t> request_frame) {
    auto frame = decode_request_frame(request_frame);
    if (!frame) return std::unexpected(frame.error());
    OutgoingRequest request{frame->meta.method, {}, copy_proxy_body(frame->body)};

    auto url = ParsedUrl::parse(frame->meta.url);
    if (!url) return std::unexpected(url.error());
    if (!is_relayed_scheme(*url) || !is_loopback_host(*url)) {
        return std::unexpected(std::string(kRefusingNonLoopback) + frame->meta.url);
    }
    if (!is_http_token(request.method)) return std::unexpected(std::string(kInvalidMethod));

    auto client = local_proxy_client();
    if (!client) return std::unexpected(client.error());
    request.headers = sendable_headers(frame->meta.headers);
    auto response = (*client)->send(*url, request);
    if (!response) return std::unexpected(response.error());

    ProxyResponseMeta meta{response->status, std::string(registered_reason_phrase(response->status)),
                           relayable_headers(std::move(response->headers))};
    return encode_response_frame(meta, response->body);
}

}  // namespace vq::app::commands::local_proxy
