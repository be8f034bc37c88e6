#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "common/json.h"
#include "common/result.h"

namespace orvi {

class RecordReader;

// The signed-in user. Members are in their fixed written order.
struct AuthUser {
  std::optional<std::int64_t> id;
  std::string username;  // empty: the chrome treats the session as signed out
  std::optional<std::string> display_name;
  std::optional<std::string> role;
  std::optional<std::string> avatar_url;
  bool operator==(const AuthUser&) const = default;
};

// One signed-in session, as auth_session.json keeps it.
struct StoredAuthSession {
  std::string server_url;
  AuthUser user;
  std::optional<std::string> access_token;
  std::optional<std::string> refresh_token;  // kept, never used
  std::optional<std::int64_t> expires_at_timestamp;
  std::optional<std::string> session_cookie;  // the bare value of the cookie `session`
  std::optional<std::string> theme;
  bool operator==(const StoredAuthSession&) const = default;
};

// Every member written, null where a value is absent, in the fixed order.
Json to_json(const AuthUser& user);
Json to_json(const StoredAuthSession& session);

// A session as the chrome receives it: the record with its access token,
// refresh token and session cookie written as null, or null for none.
Json session_reply(const std::optional<StoredAuthSession>& session);

// Strict reading of a session's JSON text: an object (keys in any order,
// unknown keys skipped, none twice) or an array of at least the first five
// values; the user likewise, as an object or an array of up to five values.
Result<StoredAuthSession> parse_session(std::string_view text);

// Reads an AuthUser by the same rules, for records that hold one.
bool read_auth_user(RecordReader& reader, AuthUser& user);

}  // namespace orvi
