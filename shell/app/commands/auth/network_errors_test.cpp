/*
 * Checks the wording of the messages and the choice between them for the three sign-in call sites,
 * and the cause lists made from curl failures. The first test runs a table of failures through
 * describe_network_error, once per call site. The last one checks that curl_failure_causes adds
 * "peer is incompatible" for TLS version refusals, a phrase describe_network_error looks for, so
 * the two functions have to agree on it.
 */
#include "app/commands/auth/network_errors.h"

#include <curl/curl.h>
#include <gtest/gtest.h>

#include <algorithm>

namespace vq::app::commands::auth {
namespace {

// Defined before the strings built from it, since globals in one source file are initialised in
// order of definition.
const std::string kUrl = "http://srv:8080/api/v1/auth/login";
// Holds none of the words the matching looks for, so with this display text the causes decide the
// result.
const std::string kD = "error sending request for url (" + kUrl + ")";

// This text and the others ending in "Technical details: " are prefixes; the table appends the
// display text to them.
const std::string kHostedT1 =
    "TLS version not supported: The Supabase server appears to require an unsupported TLS version. Please "
    "contact "
    "support. Technical details: ";
const std::string kSelfT1 =
    "TLS version not supported: The server appears to be using TLS 1.0 or TLS 1.1, which are not supported "
    "by this "
    "desktop app. Please upgrade your server to use TLS 1.2 or higher, or use the web version of Vasten "
    "Quire "
    "instead. Technical details: ";
const std::string kOAuthT1 =
    "TLS version not supported: The authentication server appears to require an unsupported TLS version. "
    "Please "
    "contact support. Technical details: ";
const std::string kT2 =
    "TLS/SSL connection error: This usually means the server has certificate issues. The desktop app accepts "
    "self-signed certificates, so this might be a TLS version issue. Technical details: ";
const std::string kT3 = "Connection refused: Server is not reachable at " + kUrl +
                        ". Check if the server is running and the URL is correct.";
const std::string kT4 =
    "Connection timeout: Server at " + kUrl + " is not responding. Check your network connection.";
const std::string kT5 = "DNS resolution failed: Cannot resolve hostname. Check if the server URL is correct.";

// display and causes make up the failure; the other three are the expected messages, one per call
// site.
struct Case {
    std::string display;
    std::vector<std::string> causes;
    std::string hosted;
    std::string self_hosted;
    std::string oauth;
};

TEST(DescribeNetworkError, ChoosesTheFirstTextWhoseWordsTheFailureHolds) {
    const std::string hosted_fallback = "Network error connecting to Supabase: ";
    const std::string self_fallback = "Network error: ";
    const std::string oauth_fallback = "Failed to exchange code for token: ";
    // The address itself carries "SSL" and "timeout". Matching covers the display text, so the
    // self-hosted login gives the TLS text although a cause says the connection was refused.
    const std::string ssl_url = "error sending request for url (http://srv/SSL/timeout/api/v1/auth/login)";
    // Here "dns" and "resolve" occur only in the address, yet they select the DNS text.
    const std::string dns_url =
        "error sending request for url (http://dns.example/resolve/api/v1/auth/login)";
    // The first four rows are version problems, where the three call sites have their own texts.
    // In the later rows the hosted and OAuth results are plain fallbacks, and the self-hosted one
    // depends on the words found. "CONNECTION REFUSED" in capitals shows that case does not
    // matter.
    for (const Case& c : std::vector<Case>{
             {kD,
              {"SSL connect error", "sslv3 alert handshake failure"},
              kHostedT1 + kD,
              kSelfT1 + kD,
              kOAuthT1 + kD},
             {kD, {"TLS alert, protocol version (582)"}, kHostedT1 + kD, kSelfT1 + kD, kOAuthT1 + kD},
             {kD, {"received fatal alert: PeerIncompatible"}, kHostedT1 + kD, kSelfT1 + kD, kOAuthT1 + kD},
             {kD,
              {"peer is incompatible: the TLS protocol version is not supported"},
              kHostedT1 + kD,
              kSelfT1 + kD,
              kOAuthT1 + kD},
             {kD, {"handshake interrupted"}, hosted_fallback + kD, self_fallback + kD, oauth_fallback + kD},
             {kD,
              {"SSL certificate problem: self-signed certificate"},
              hosted_fallback + kD,
              kT2 + kD,
              oauth_fallback + kD},
             {kD, {"bad record mac: decrypt failed"}, hosted_fallback + kD, kT2 + kD, oauth_fallback + kD},
             {ssl_url,
              {"Couldn't connect to server", "Connection refused (os error 111)"},
              hosted_fallback + ssl_url,
              kT2 + ssl_url,
              oauth_fallback + ssl_url},
             {kD,
              {"Couldn't connect to server", "CONNECTION REFUSED (os error 111)"},
              hosted_fallback + kD,
              kT3,
              oauth_fallback + kD},
             {kD, {"Timeout was reached"}, hosted_fallback + kD, kT4, oauth_fallback + kD},
             {kD, {"Couldn't resolve host name"}, hosted_fallback + kD, kT5, oauth_fallback + kD},
             {dns_url,
              {"Couldn't connect to server"},
              hosted_fallback + dns_url,
              kT5,
              oauth_fallback + dns_url},
             {kD, {}, hosted_fallback + kD, self_fallback + kD, oauth_fallback + kD},
             {"builder error",
              {"failed to parse header value"},
              hosted_fallback + "builder error",
              self_fallback + "builder error",
              oauth_fallback + "builder error"},
         }) {
        TransportFailure failure{c.display, c.causes};
        std::string what = c.display + " / " + (c.causes.empty() ? "" : c.causes.front());
        EXPECT_EQ(describe_network_error(SignInCallSite::HostedPasswordGrant, failure), c.hosted) << what;
        // Just this call passes the address; the other two leave it empty, as their texts do not
        // use it.
        EXPECT_EQ(describe_network_error(SignInCallSite::SelfHostedLogin, failure, kUrl), c.self_hosted)
            << what;
        EXPECT_EQ(describe_network_error(SignInCallSite::OAuthCodeExchange, failure), c.oauth) << what;
    }
}

TEST(DescribeNetworkError, DnsTextIsFixed) {
    EXPECT_EQ(dns_failure_message(), kT5);
    EXPECT_EQ(dns_failure_message().size(), 83u);
}

bool holds(const std::vector<std::string>& causes, std::string_view part) {
    return std::ranges::any_of(
        causes, [&](const std::string& cause) { return cause.find(part) != std::string::npos; });
}

TEST(CurlFailureCauses, NameTheCodeTheBufferTheSystemErrorAndATlsVersionRefusal) {
    // 111 is the Linux number for ECONNREFUSED, and the third check expects the system's text for
    // it.
    auto refused = curl_failure_causes(CURLE_COULDNT_CONNECT, "Failed to connect to 127.0.0.1 port 9", 111);
    EXPECT_TRUE(holds(refused, "Couldn't connect to server"));
    EXPECT_TRUE(holds(refused, "Failed to connect to 127.0.0.1 port 9"));
    EXPECT_TRUE(holds(refused, "Connection refused (os error 111)"));

    // Different OpenSSL reasons that must yield the same added cause. Without it, three of these
    // four would miss the version text, because only "alert protocol version" holds one of its
    // phrases by itself.
    for (std::string_view buffer : {"error:0A000102:SSL routines::unsupported protocol",
                                    "error:0A00018A:SSL routines::no protocols available",
                                    "error:0A00042E:SSL routines::tlsv1 alert protocol version",
                                    "error:0A00014D:SSL routines::legacy sigalg disallowed or unsupported"}) {
        EXPECT_TRUE(holds(curl_failure_causes(CURLE_SSL_CONNECT_ERROR, buffer, 0), "peer is incompatible"))
            << buffer;
    }
    // The curl code is the same as above, so the buffer text must make the difference.
    EXPECT_FALSE(
        holds(curl_failure_causes(CURLE_SSL_CONNECT_ERROR, "SSL certificate problem: self-signed", 0),
              "peer is incompatible"));
    // These words also occur in the first buffer above, but this curl code concerns the URL
    // scheme, not TLS, so the code counts as well as the text.
    EXPECT_FALSE(holds(curl_failure_causes(CURLE_UNSUPPORTED_PROTOCOL, "unsupported protocol", 0),
                       "peer is incompatible"));
}

}  // namespace
}  // namespace vq::app::commands::auth
