/*
 * Turns the body of a successful sign-in answer into typed structs for the two kinds of server.
 * Static schemas list the fields of each record; read_streamed_record checks the body against them
 * and returns a generic record, which the parse functions copy into the public structs by
 * position. The order of fields in a schema and the indexes used to read them must therefore
 * change together.
 */
#include "app/commands/auth/login_response.h"

#include "app/json/streamed_record.h"

namespace vq::app::commands::auth {
namespace {

using json::FieldKind;
using json::RecordSchema;
using json::StreamedRecord;

// Nested schemas come before the records that take their address.
const RecordSchema kSupabaseUserMetadata{"SupabaseUserMetadata", {{"full_name", FieldKind::OptionalText}}};
const RecordSchema kSupabaseUser{"SupabaseUser",
                                 {{"email", FieldKind::OptionalText},
                                  {"user_metadata", FieldKind::OptionalRecord, &kSupabaseUserMetadata}}};
// The order is also that of the array form: ["a","r",["e",{"full_name":"F"}]] fills access_token,
// refresh_token and user in turn.
const RecordSchema kSupabaseLoginResponse{"SupabaseLoginResponse",
                                          {{"access_token", FieldKind::Text},
                                           {"refresh_token", FieldKind::OptionalText},
                                           {"user", FieldKind::Record, &kSupabaseUser}}};

const RecordSchema kSpringBootSession{"SpringBootSession", {{"access_token", FieldKind::Text}}};
const RecordSchema kSpringBootUser{"SpringBootUser",
                                   {{"username", FieldKind::Text}, {"email", FieldKind::OptionalText}}};
const RecordSchema kSpringBootLoginResponse{
    "SpringBootLoginResponse",
    {{"session", FieldKind::Record, &kSpringBootSession}, {"user", FieldKind::Record, &kSpringBootUser}}};

// Required fields are present once the reader succeeded; these read them out.
std::string required_text(const StreamedRecord& record, std::size_t field) {
    return *record.fields[field].text;
}
// The reference points into the record passed in, so it must not outlive that record.
const StreamedRecord& required_record(const StreamedRecord& record, std::size_t field) {
    return *record.fields[field].record;
}

}  // namespace

std::expected<SupabaseLoginResponse, std::string> parse_supabase_login_response(std::string_view body) {
    auto read = json::read_streamed_record(body, kSupabaseLoginResponse);
    if (!read) return std::unexpected(read.error());
    const StreamedRecord& user = required_record(*read, 2);
    SupabaseLoginResponse response{required_text(*read, 0), read->fields[1].text,
                                   SupabaseUser{user.fields[0].text, {}}};
    // A null or absent user_metadata leaves the optional empty, whereas {} sets it with no
    // full_name inside.
    if (const auto& metadata = user.fields[1].record) {
        response.user.user_metadata = SupabaseUserMetadata{metadata->fields[0].text};
    }
    return response;
}

std::expected<SpringBootLoginResponse, std::string> parse_spring_boot_login_response(std::string_view body) {
    // On success index 0 is the session and index 1 the user, as listed in
    // kSpringBootLoginResponse.
    auto read = json::read_streamed_record(body, kSpringBootLoginResponse);
    if (!read) return std::unexpected(read.error());
    const StreamedRecord& session = required_record(*read, 0);
    const StreamedRecord& user = required_record(*read, 1);
    return SpringBootLoginResponse{SpringBootSession{required_text(session, 0)},
                                   SpringBootUser{required_text(user, 0), user.fields[1].text}};
}

}  // namespace vq::app::commands::auth
