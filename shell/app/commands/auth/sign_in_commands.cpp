/*
 * Turns the JSON arguments of the two sign-in commands into structs, runs the sign-in and turns
 * its result back into JSON. Each command parses first, so a bad argument ends it before
 * login_impl or oauth_login_impl is called. Failure texts of either stage go to the caller as they
 * are. The OAuth command can also run on a detached thread, which answers through a callback
 * instead of a return value.
 */
#include "app/commands/auth/sign_in_commands.h"

#include <system_error>
#include <thread>

#include "app/commands/args.h"

namespace vq::app::commands::auth {
namespace {

// Reads the arguments of one command in order and keeps the first fault.
class ArgumentReader {
  public:
    ArgumentReader(const nlohmann::json& args, std::string_view command) : args_(command, args) {}

    std::optional<std::string> required_text(std::string_view key) {
        // Once a fault is kept, later keys are not looked up, so the fault reported is the first
        // in call order.
        if (error_) return std::nullopt;
        return kept(args_.string(key));
    }

    std::optional<std::string> optional_text(std::string_view key) {
        if (error_) return std::nullopt;
        auto text = args_.optional_string(key);
        if (!text) error_ = text.error();
        // A fault and an absent value both come out as nullopt here; only error() tells them
        // apart.
        return text.value_or(std::nullopt);
    }

    [[nodiscard]] const std::optional<std::string>& error() const { return error_; }

  private:
    std::optional<std::string> kept(std::expected<std::string, std::string> read) {
        if (read) return std::move(*read);
        error_ = read.error();
        return std::nullopt;
    }

    CommandArgs args_;
    std::optional<std::string> error_;
};

}  // namespace

std::expected<LoginArgs, std::string> login_args_from_json(const nlohmann::json& args) {
    ArgumentReader reader(args, "login");
    LoginArgs login;
    // The order of these reads decides which fault is reported. The "" only fills the field after
    // a fault, when the whole struct is dropped below.
    login.server_url = reader.required_text("serverUrl").value_or("");
    login.username = reader.required_text("username").value_or("");
    login.password = reader.required_text("password").value_or("");
    login.mfa_code = reader.optional_text("mfaCode");
    login.supabase_key = reader.required_text("supabaseKey").value_or("");
    login.saas_server_url = reader.required_text("saasServerUrl").value_or("");
    if (reader.error()) return std::unexpected(*reader.error());
    return login;
}

std::expected<OAuthLoginArgs, std::string> oauth_login_args_from_json(const nlohmann::json& args) {
    ArgumentReader reader(args, "start_oauth_login");
    OAuthLoginArgs oauth;
    oauth.provider = reader.required_text("provider").value_or("");
    oauth.auth_server_url = reader.required_text("authServerUrl").value_or("");
    oauth.supabase_key = reader.required_text("supabaseKey").value_or("");
    oauth.success_html = reader.required_text("successHtml").value_or("");
    oauth.error_html = reader.required_text("errorHtml").value_or("");
    if (reader.error()) return std::unexpected(*reader.error());
    return oauth;
}

CommandAnswer login_command(const nlohmann::json& args, const LoginOptions& options) {
    auto login = login_args_from_json(args);
    if (!login) return std::unexpected(login.error());
    auto result = login_impl(*login, options);
    if (!result) return std::unexpected(result.error());
    return to_json(*result);
}

CommandAnswer start_oauth_login_command(const nlohmann::json& args, const OAuthOptions& options) {
    auto oauth = oauth_login_args_from_json(args);
    if (!oauth) return std::unexpected(oauth.error());
    auto tokens = oauth_login_impl(*oauth, options);
    if (!tokens) return std::unexpected(tokens.error());
    return to_json(*tokens);
}

void start_oauth_login_on_own_thread(nlohmann::json args, std::function<void(CommandAnswer)> done,
                                     OAuthOptions options) {
    try {
        // done is copied, not moved, because the catch block still needs it when no thread can be
        // started. The thread is detached, so whatever done refers to must last until it has been
        // called.
        std::thread([args = std::move(args), done, options = std::move(options)]() {
            done(start_oauth_login_command(args, options));
        }).detach();
    } catch (const std::system_error& error) {
        // On this path done runs on the caller's thread, before this function returns.
        done(std::unexpected(std::string("Failed to start OAuth sign-in: ") + error.what()));
    }
}

}  // namespace vq::app::commands::auth
