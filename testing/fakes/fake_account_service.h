#pragma once

#include <map>
#include <optional>
#include <string>

#include "fake_http_service.h"

namespace vq::testing::fakes {

// The hosted account service: the password grant, the authorization page (which
// sends the browser straight back with a code, or with an error) and the PKCE
// token endpoint, which hands out tokens only for a known code whose verifier
// hashes to the challenge the authorization page was given.
class FakeAccountService : public FakeHttpService {
  public:
    FakeAccountService();

    void set_password_reply(CannedReply reply);
    // What a token request that passes the PKCE check answers.
    void set_token_reply(CannedReply reply);
    // The authorization page sends the browser back with this error instead of a code.
    void set_authorize_error(std::string error, std::optional<std::string> description);

    inline static const std::string kDefaultTokenBody =
        R"({"access_token":"fake-access","refresh_token":"fake-refresh","expires_in":3600,"token_type":"bearer"})";

  private:
    void authorize(const httplib::Request& request, httplib::Response& response);
    void token(const httplib::Request& request, httplib::Response& response);

    CannedReply password_reply_;
    CannedReply token_reply_{200, kDefaultTokenBody, "application/json"};
    std::optional<std::pair<std::string, std::optional<std::string>>> authorize_error_;
    std::map<std::string, std::string> challenge_by_code_;
    int codes_issued_ = 0;
};

}  // namespace vq::testing::fakes
