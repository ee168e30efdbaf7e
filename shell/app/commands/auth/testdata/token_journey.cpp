/*
 * Drives the token commands through one fixed sequence and records what each answered and what it
 * left on disk. A command runs while the arguments of step are evaluated, so the file's content
 * and mode are read after it has finished. Later steps build on the state left by earlier ones, so
 * their order is part of the result.
 */
#include "app/commands/auth/testdata/token_journey.h"

#include <sys/stat.h>

#include <fstream>
#include <sstream>

namespace vq::app::commands::auth::test_journey {
namespace {

nlohmann::json file_state(const std::filesystem::path& file) {
    std::ifstream in(file);
    if (!in) return nullptr;
    std::stringstream text;
    text << in.rdbuf();
    // With exceptions off, malformed text gives a discarded value instead of ending the journey.
    return nlohmann::json::parse(text.str(), nullptr, false);
}

nlohmann::json mode_of(const std::filesystem::path& file) {
    struct stat info {};
    if (::stat(file.c_str(), &info) != 0) return nullptr;
    // The bits go into the JSON as a plain number: mode 0600 appears as 384.
    return info.st_mode & 0777;
}

template <typename Answer>
nlohmann::json step(const char* command, const std::expected<Answer, std::string>& result,
                    const std::filesystem::path& file) {
    nlohmann::json record{
        {"command", command}, {"ok", result.has_value()}, {"answer", nullptr}, {"error", ""}};
    if (!result) {
        record["error"] = result.error();
    } else if constexpr (!std::is_void_v<Answer>) {
        // A read that succeeds without finding a token leaves the answer null, just as a command
        // without a result does.
        if (*result) record["answer"] = **result;
    }
    record["file"] = file_state(file);
    record["mode"] = mode_of(file);
    return record;
}

}  // namespace

nlohmann::json run_token_journey(TokenStorage storage, const std::filesystem::path& store_folder) {
    const auto file = store_folder / kTokensStoreFile;
    nlohmann::json steps = nlohmann::json::array();
    steps.push_back(step("save_auth_token", save_auth_token(storage, kJourneyAuthToken), file));
    steps.push_back(step("get_auth_token", get_auth_token(storage), file));
    steps.push_back(step("save_refresh_token", save_refresh_token(storage, kJourneyRefreshToken), file));
    steps.push_back(step("get_refresh_token", get_refresh_token(storage), file));
    // The refresh token is still stored here, so the file shows whether clearing one token leaves
    // the other alone.
    steps.push_back(step("clear_auth_token", clear_auth_token(storage), file));
    steps.push_back(step("get_auth_token", get_auth_token(storage), file));
    steps.push_back(step("clear_refresh_token", clear_refresh_token(storage), file));
    steps.push_back(step("get_refresh_token", get_refresh_token(storage), file));
    return steps;
}

}  // namespace vq::app::commands::auth::test_journey
