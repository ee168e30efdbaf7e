/*
 * Turns the text of an update manifest into an OfferedUpdate for one platform. Version, url and
 * signature are required strings, and the first one that is absent or mistyped ends the parse with
 * an error; notes and date are optional. Nothing here judges the version's syntax or the
 * signature.
 */
#include "framework/json/bounded_json.h"
#include "framework/updater/updater.h"

namespace vq::fw {

std::expected<OfferedUpdate, std::string> parse_update_manifest(const std::string& body,
                                                                const std::string& platform_key) {
    auto parsed = parse_json_bounded(body);
    // Text that fails to parse becomes a null value, so it gets the same error as valid JSON that
    // is no object.
    const nlohmann::json json = parsed ? std::move(*parsed) : nlohmann::json();
    if (!json.is_object()) return std::unexpected(std::string("the update manifest is not a JSON object"));
    OfferedUpdate update;
    auto version = json.find("version");
    if (version == json.end() || !version->is_string()) {
        return std::unexpected(std::string("the update manifest has no version"));
    }
    update.version = version->get<std::string>();
    // Drops one leading "v", so "v3.4.0" becomes "3.4.0" before the caller parses it as a semantic
    // version.
    if (!update.version.empty() && update.version.front() == 'v') update.version.erase(0, 1);
    if (auto notes = json.find("notes"); notes != json.end() && notes->is_string()) update.notes = notes->get<std::string>();
    if (auto date = json.find("pub_date"); date != json.end() && date->is_string()) update.date = date->get<std::string>();
    auto platforms = json.find("platforms");
    if (platforms == json.end() || !platforms->is_object() || !platforms->contains(platform_key)) {
        return std::unexpected("the update manifest offers no package for " + platform_key);
    }
    const auto& platform = (*platforms)[platform_key];
    // The const operator[] of nlohmann::json must not be given an absent key, so each contains()
    // test has to stand before its lookup.
    if (!platform.is_object() || !platform.contains("url") || !platform["url"].is_string() ||
        !platform.contains("signature") || !platform["signature"].is_string()) {
        return std::unexpected("the update manifest's entry for " + platform_key + " needs a url and a signature");
    }
    update.url = platform["url"].get<std::string>();
    update.signature = platform["signature"].get<std::string>();
    return update;
}

}  // namespace vq::fw
