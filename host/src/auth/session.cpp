/*
 * Turns accounts and sessions into JSON and back. Reading goes through the USER and SESSION field
 * tables with a RecordReader, while writing names the same keys by hand in the to_json overloads,
 * so a new field has to be added in both places. session_reply builds on to_json and takes the
 * credentials out again.
 */
#include "auth/session.h"

#include "app/record_reader.h"

namespace orvi {
namespace {

using Reader = RecordReader;

constexpr Field<AuthUser> USER_FIELDS[] = {
    {"id", false, [](Reader& r, AuthUser& u) { return r.integer_or_null(u.id); }},
    {"username", false, [](Reader& r, AuthUser& u) { return r.text(u.username); }},
    {"display_name", false, [](Reader& r, AuthUser& u) { return r.text_or_null(u.display_name); }},
    {"role", false, [](Reader& r, AuthUser& u) { return r.text_or_null(u.role); }},
    {"avatar_url", false, [](Reader& r, AuthUser& u) { return r.text_or_null(u.avatar_url); }},
};
constexpr RecordShape<AuthUser> USER{"AuthUser", USER_FIELDS};

// The first five rows, server_url to expires_at_timestamp, are what SESSION_MIN_VALUES counts, so
// moving a row or putting one among them changes which array forms can be read.
constexpr Field<StoredAuthSession> SESSION_FIELDS[] = {
    {"server_url", true, [](Reader& r, StoredAuthSession& s) { return r.text(s.server_url); }},
    {"user", true, [](Reader& r, StoredAuthSession& s) { return read_auth_user(r, s.user); }},
    {"access_token", false, [](Reader& r, StoredAuthSession& s) { return r.text_or_null(s.access_token); }},
    {"refresh_token", false, [](Reader& r, StoredAuthSession& s) { return r.text_or_null(s.refresh_token); }},
    {"expires_at_timestamp", false,
     [](Reader& r, StoredAuthSession& s) { return r.integer_or_null(s.expires_at_timestamp); }},
    {"session_cookie", false, [](Reader& r, StoredAuthSession& s) { return r.text_or_null(s.session_cookie); }},
    {"theme", false, [](Reader& r, StoredAuthSession& s) { return r.text_or_null(s.theme); }},
};
constexpr RecordShape<StoredAuthSession> SESSION{"StoredAuthSession", SESSION_FIELDS};
// An array form names at least everything up to the expiry.
constexpr std::size_t SESSION_MIN_VALUES = 5;

// An unset optional becomes null, so the key is still written.
template <class T>
Json or_null(const std::optional<T>& value) {
  return value ? Json(*value) : Json();
}

}  // namespace

// The minimum of 0 lets an array form leave out any number of values, whereas a session needs
// five.
bool read_auth_user(RecordReader& reader, AuthUser& user) { return reader.record_or_values(user, USER, 0); }

Json to_json(const AuthUser& user) {
  Json out = Json::object();
  out["id"] = or_null(user.id);
  out["username"] = user.username;
  out["display_name"] = or_null(user.display_name);
  out["role"] = or_null(user.role);
  out["avatar_url"] = or_null(user.avatar_url);
  return out;
}

// Contains the tokens and the cookie as they are; a reply to the chrome goes through session_reply
// instead.
Json to_json(const StoredAuthSession& session) {
  Json out = Json::object();
  out["server_url"] = session.server_url;
  out["user"] = to_json(session.user);
  out["access_token"] = or_null(session.access_token);
  out["refresh_token"] = or_null(session.refresh_token);
  out["expires_at_timestamp"] = or_null(session.expires_at_timestamp);
  out["session_cookie"] = or_null(session.session_cookie);
  out["theme"] = or_null(session.theme);
  return out;
}

Json session_reply(const std::optional<StoredAuthSession>& session) {
  // No session is a plain null, not an error.
  if (!session) return Json();
  Json out = to_json(*session);
  // The credentials are overwritten rather than erased, so the reply has the same keys as to_json
  // gives. Server, user, expiry and theme keep their values.
  out["access_token"] = nullptr;
  out["refresh_token"] = nullptr;
  out["session_cookie"] = nullptr;
  return out;
}

Result<StoredAuthSession> parse_session(std::string_view text) {
  auto reader = RecordReader::parse(text);
  if (!reader) return Error{reader.error()};
  StoredAuthSession session;
  // On failure the local session is dropped and only the reader's error text goes out, so callers
  // do not see a half-read session.
  if (!reader->record_or_values(session, SESSION, SESSION_MIN_VALUES)) return error(reader->error());
  return session;
}

}  // namespace orvi
