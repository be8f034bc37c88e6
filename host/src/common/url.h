#pragma once

// Absolute URLs, split by GLib's GUri and normalised the way a browser writes
// web addresses, so that what the history records and the chrome shows is the
// address the page really has.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "common/result.h"

namespace orvi {

struct Url {
  std::string scheme;  // lower case
  // Web schemes (http, https, ws, wss, ftp, file): lower case, international
  // names in their ASCII form, IPv6 in brackets. Other schemes: as written.
  // Absent when the address names none (or an empty one).
  std::optional<std::string> host;
  std::optional<std::uint16_t> port;  // absent when not written or the scheme's default
  std::string path;                   // "/" for a web address that names none
  std::optional<std::string> query;   // without the "?"
  std::optional<std::string> fragment;
  std::string href;  // the whole address in its normalised form
};

// Parses an absolute URL. Errors read like the url crate's ("relative URL
// without a base", "empty host", "invalid port number", ...). Surrounding
// spaces and control characters, and every tab and line break, are dropped.
Result<Url> parse_url(std::string_view text);

// Resolves `reference` against the web address `base` as a browser resolves
// a link on a page: an absolute URL stands for itself; a scheme-relative,
// path-absolute, path-relative, query or fragment reference takes what it
// does not name from the base. Fails as parse_url does.
Result<Url> join_url(const Url& base, std::string_view reference);

// http or https: the addresses a tab shows and the history keeps.
inline bool is_web_scheme(std::string_view scheme) { return scheme == "http" || scheme == "https"; }

// A text that parses as an address of a web scheme.
inline bool is_web_address(std::string_view text) {
  auto url = parse_url(text);
  return url && is_web_scheme(url->scheme);
}

// "scheme://host", followed by ":port" when the port is not the scheme's
// default; none for an address without a host.
std::optional<std::string> url_origin(const Url& url);

}  // namespace orvi
